// The player's interaction: carrying and dropping, collecting items, open and locked doors,
// the car's entry and action triggers, all from trigger contacts and the press.
#include "items/object_pickup.hpp"
#include "items/simple_inventory.hpp"
#include "platform/audio/null_audio_output.hpp"
#include "platform/colliders.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace kb::test {
namespace {

// Sits at height 0.5, level with the player's sensor. Its half width of 0.2 and the sensor's
// radius of 0.6 mean contact begins 0.8 from centre to centre along an axis.
std::string trigger(const char* name, const char* tag, float x, float z) {
  return std::string(R"({"name": ")") + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) +
         ", 0.5, " + std::to_string(z) + R"(], "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4], "isTrigger": true}]})";
}

// With its centre at 0.25 the half-unit cube rests exactly on the ground. Its body is dynamic, so
// it falls when let go.
std::string crate(const char* name, float x) {
  return std::string(R"({"name": ")") + name + R"(", "tag": "PickableObject", "position": [)" + std::to_string(x) +
         R"(, 0.25, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
}

// Moves the player from one touchable object to the next and presses. Contacts come from real
// physics steps, so what a press does depends on where goTo left the player.
class PickupTest : public PlayerFixture {
 protected:
  // The pieces stand about five units apart so that the sensor meets one at a time; Silver Key and
  // Golden Coin are a single unit apart on purpose. The player starts at z = -20, out of reach of
  // everything.
  void play(const std::string& collected = "", const std::string& language = "en") {
    std::string objects = R"({"name": "Inventory", "components": [{"type": "SimpleInventory"}]},
      {"name": "SceneInit", "components": [{"type": "SceneInit", "sceneLoadingOverlay": {"ref": "Cover"}}]},
      {"name": "Cover", "active": false},
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"name": "PlayerArmature", "position": [0, 0, -20],
       "components": [{"type": "Rigidbody", "isKinematic": true}],
       "children": [{"name": "PlayerSensor", "position": [0, 0.5, 0],
                     "components": [{"type": "SphereCollider", "radius": 0.6, "isTrigger": true},
                                    {"type": "ObjectPickup", "playerRightHand": {"ref": "Hand"}, "dropOffPoint": {"ref": "DropOff"}}]},
                    {"name": "Hand", "position": [0.3, 1, 0.4]},
                    {"name": "DropOff", "position": [0, 0.5, 1.5]}]},
      {"name": "CarHint", "active": false},
      {"name": "Angkot Key-Collected", "components": [{"type": "ShowIfCollected", "collectedObjects": [{"ref": "CarHint"}]}]},
      {"name": "CarEntry", "tag": "Car", "position": [30, 0.5, 0],
       "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "PlayerCarRig"}]}, )" +
                          crate("CrateA", 5) + ", " + crate("CrateB", 10) + ", " + trigger("Angkot Key", "CollectibleItem", 15, 0) + ", " +
                          trigger("Silver Key", "CollectibleItem", 20, 0) + ", " + trigger("Golden Coin", "CollectibleItem", 21, 0) + ", " +
                          trigger("Level-Action7", "ActionTrigger", 25, 0);
    // Doors stand in a row at z = 10, from x = 0 in steps of 5.
    int i = 0;
    for (const char* door : {"CarDriving", "RumahTambalBan-StartPoint1", "Candi-StartPoint1", "Dialog17-StartPoint1",
                             "Rumah-StartPoint3", "Gudang"})
      objects += ", " + trigger(door, "Door", 5.0f * i++, 10);
    scene("Level", objects);
    // Each scene a door can lead to needs a file to load, and an empty one is enough to see the
    // active scene change.
    for (const char* s : {"CarDriving", "RumahTambalBan", "Candi", "Dialog17", "Rumah", "Gudang"})
      writeText(std::string("scenes/") + s + ".json", R"({"objects": []})");
    start("Level", [&](Engine& e) {
      e.prefs().setString("KumbaringGame", collected);
      e.prefs().setString("GameLanguage", language);
    });
  }
  ObjectPickup& pickup() { return component<ObjectPickup>("PlayerSensor"); }
  // Teleports the player and then runs three frames, so that the physics can report the contacts
  // that ended and those that began before the test goes on.
  void goTo(float x, float z) {
    object("PlayerArmature").transform().setPosition({x, 0, z});
    h->runFrames(3);
  }
  // Uses where the object is now, not where the scene put it, and ignores its height.
  void goTo(const char* name) {
    const glm::vec3 p = object(name).transform().position();
    goTo(p.x, p.z);
  }
  void press() { pickup().PickUpObject(); }
  std::string active() { return h->engine().activeSceneName(); }
  // Reads the stored preference, so an item counts only once it has been saved.
  std::string inventory() { return h->engine().prefs().getString("KumbaringGame"); }
};

TEST_F(PickupTest, PressingWithNothingToDoOnlyLogs) {
  play();
  press();
  EXPECT_EQ(h->log().count("I can't pick up anything."), 1);
  EXPECT_FALSE(pickup().iHaveSomething);
  h->runFrames(1);
  EXPECT_EQ(active(), "Level");
  EXPECT_EQ(gm().notificationText, "");
}

// Walks through a carry with two crates: the hand decides before the touched object does, so a
// press while carrying drops and never swaps.
TEST_F(PickupTest, CarriesInTheHandAndTheNextPressDropsItAtTheDropOffPointWhateverIsTouched) {
  play();
  goTo("CrateA");
  EXPECT_TRUE(h->log().contains("It's pickable: CrateA"));
  press();
  GameObject& a = object("CrateA");
  EXPECT_TRUE(pickup().iHaveSomething);
  EXPECT_EQ(a.parent(), h->object("Hand"));
  EXPECT_EQ(a.transform().localPosition(), glm::vec3(0));
  EXPECT_EQ(a.transform().localScale(), glm::vec3(1));
  // While carried the body is kinematic and its collider is off, so it follows the hand and cannot
  // push other things. Both must be undone by the drop.
  EXPECT_TRUE(a.getComponent<Rigidbody>()->isKinematic);
  EXPECT_FALSE(a.getComponent<BoxCollider>()->colliderEnabled());

  goTo("CrateB");  // carried along, and now touching another crate
  EXPECT_LT(glm::distance(a.transform().position(), object("Hand").transform().position()), 1e-4f);
  // The touched object has changed to CrateB while CrateA is still in the hand. A drop that went
  // by this reference would release the wrong crate.
  EXPECT_EQ(pickup().whatCanIPickup.get(), h->object("CrateB"));
  press();
  EXPECT_FALSE(pickup().iHaveSomething);
  EXPECT_EQ(a.parent(), nullptr);
  // Compared before another frame runs, because from then on the crate is dynamic and falls.
  EXPECT_EQ(a.transform().position(), object("DropOff").transform().position());
  EXPECT_FALSE(a.getComponent<Rigidbody>()->isKinematic);
  EXPECT_TRUE(a.getComponent<BoxCollider>()->colliderEnabled());
  EXPECT_EQ(object("CrateB").parent(), nullptr) << "the other crate is not taken by the same press";
  h->runUntil(h->engine().time() + 1.5);
  // From the drop-off height of 0.5 the centre comes down to half the crate's edge, 0.25.
  EXPECT_NEAR(a.transform().position().y, 0.25, 0.03) << "it fell onto the ground";

  goTo("CrateB");
  press();
  EXPECT_EQ(object("CrateB").parent(), h->object("Hand")) << "a second press carries the other one";
}

// The contact reference and the carried object are separate state. Ending CrateB's contact empties
// the first, yet the press must still find CrateA in the hand.
TEST_F(PickupTest, ADropAfterTheContactsClearedTheReferenceStillDropsWhatIsInTheHand) {
  play();
  goTo("CrateA");
  press();
  goTo("CrateB");
  goTo(0, -20);  // CrateB's contact ends: the reference is cleared
  EXPECT_TRUE(h->log().contains("I'm far away from pickable object."));
  EXPECT_FALSE(pickup().whatCanIPickup);
  press();
  EXPECT_FALSE(pickup().iHaveSomething);
  EXPECT_EQ(object("CrateA").parent(), nullptr);
  EXPECT_EQ(object("CrateA").transform().position(), object("DropOff").transform().position());
  EXPECT_FALSE(h->log().contains("I can't pick up anything."));
  // Lets the dropped crate's contacts settle. It lies 1.5 ahead of the sensor with its near face
  // at 1.25, well beyond the radius of 0.6, so it is not picked up again.
  h->runFrames(3);
  press();  // it lies out of reach: nothing to carry
  EXPECT_FALSE(pickup().iHaveSomething);
  EXPECT_EQ(object("CrateA").parent(), nullptr);
  // Still a single message in the whole run: the drop logged none, and only the last press did.
  EXPECT_EQ(h->log().count("I can't pick up anything."), 1);
}

// One press does several things at once: the item is stored, the player is told in their language,
// the next action is saved, and the object that waits for this item is refreshed.
TEST_F(PickupTest, CollectingTheAngkotKeyTellsThePlayerRecordsTheNextActionAndRefreshesWhatDependsOnIt) {
  struct Case {
    const char* language;
    const char* message;
  };
  for (const Case& c : {Case{"en", "You've found the Angkot Key"}, Case{"id", "Kamu telah menemukan Kunci Angkot"}}) {
    h.reset();
    play("", c.language);
    goTo("Angkot Key");
    press();
    EXPECT_EQ(inventory(), "@Angkot Key");
    EXPECT_EQ(gm().notificationText, c.message);
    EXPECT_EQ(gm().currentAction, "KamarKosan-Action2");
    EXPECT_EQ(h->engine().prefs().getString("KumbaringGame-currentAction"), "KamarKosan-Action2");
    EXPECT_TRUE(object("CarHint").activeSelf()) << "its -Collected object was refreshed at once";
    // Pressed before any frame has run, when the collected object may still exist. The inventory
    // must not change.
    press();  // the reference counts as unset: no second copy
    EXPECT_EQ(inventory(), "@Angkot Key");
    h->runFrames(1);
    EXPECT_FALSE(h->object("Angkot Key"));
  }
}

// The scene has no "Silver Key-Collected" object, and collecting must manage without one. The
// empty action shows that the step recorded for the Angkot Key belongs to that item alone.
TEST_F(PickupTest, CollectingAnotherItemRecordsNoActionAndNeedsNoCollectedObject) {
  play();
  goTo("Silver Key");
  press();
  EXPECT_EQ(inventory(), "@Silver Key");
  EXPECT_EQ(gm().notificationText, "You've found the Silver Key");
  EXPECT_EQ(gm().currentAction, "");
}

// There is one reference per kind, not a list of contacts. It takes the newest contact and is
// emptied by any contact of that kind that ends, even when another object is still touched.
TEST_F(PickupTest, EachKindHoldsTheLastTouchedAndLeavingEitherClearsIt) {
  play();
  goTo(20, 0);
  // The key's box ends at 20.2 and the coin's begins at 20.8, so both are 0.3 from the sensor's
  // centre. From x = 20 the coin was 0.8 away and out of reach, which makes it the later contact.
  goTo(20.5f, 0);  // now touching both keys
  EXPECT_EQ(pickup().whatCanICollect.get(), h->object("Golden Coin"));
  // The coin is now 0.1 away and the key 1.1, so only the key's contact ends, and that empties the
  // reference to the coin.
  goTo(21.3f, 0);  // only the coin: the silver key's contact ended
  EXPECT_FALSE(pickup().whatCanICollect);
  press();
  EXPECT_EQ(inventory(), "");
}

// Each door is tried twice in fresh engines, first with nothing and then with its item. The names
// carry StartPoint1, yet the start point recorded beforehand must survive the passage.
TEST_F(PickupTest, LockedDoorsOpenOnlyWithTheirItemAndKeepTheStartPoint) {
  struct Case {
    const char* door;
    const char* item;
    const char* scene;
  };
  const Case cases[] = {{"CarDriving", "Important Key 2", "CarDriving"},
                        {"RumahTambalBan-StartPoint1", "Crowbar", "RumahTambalBan"},
                        {"Candi-StartPoint1", "Silver Key", "Candi"},
                        {"Dialog17-StartPoint1", "Golden Coin", "Dialog17"}};
  for (const Case& c : cases) {
    h.reset();
    play();
    goTo(c.door);
    press();
    EXPECT_EQ(gm().notificationText, std::string("You need to get the ") + c.item + " to enter this door.") << c.door;
    h->runFrames(1);
    EXPECT_EQ(active(), "Level") << c.door;

    h.reset();
    play(std::string("@") + c.item);
    gm().currentStartPoint = "StartPoint9";
    goTo(c.door);
    press();
    EXPECT_EQ(gm().currentScene, c.scene);
    EXPECT_EQ(gm().currentStartPoint, "StartPoint9") << c.door;
    EXPECT_FALSE(object("Cover").activeSelf()) << "no loading overlay";
    // The preference may exist with another scene's name in it; what must not appear is the scene
    // this door leads to.
    EXPECT_FALSE(h->engine().prefs().hasKey("KumbaringGame-scene") &&
                 h->engine().prefs().getString("KumbaringGame-scene") == c.scene)
        << "nothing saved";
    // The game manager knows the new scene right after the press, but the engine makes it active
    // only after a frame.
    h->runFrames(1);
    EXPECT_EQ(active(), c.scene);
  }
}

// The name is split at the dash: "Rumah-StartPoint3" gives the scene Rumah and the start point
// StartPoint3. "Gudang" has no dash, so the recorded StartPoint9 stays.
TEST_F(PickupTest, OpenDoorsShowTheOverlayAndTakeSceneAndStartPointFromTheirName) {
  struct Case {
    const char* door;
    const char* scene;
    const char* startPoint;
  };
  // A bare name takes the player to that scene at the start point already recorded.
  for (const Case& c : {Case{"Rumah-StartPoint3", "Rumah", "StartPoint3"}, Case{"Gudang", "Gudang", "StartPoint9"}}) {
    h.reset();
    play();
    gm().currentStartPoint = "StartPoint9";
    // Noted before the press, so the check does not depend on what the preference holds at the
    // start.
    const std::string saved = h->engine().prefs().getString("KumbaringGame-startPoint");
    goTo(c.door);
    press();
    EXPECT_TRUE(object("Cover").activeSelf()) << c.door;
    EXPECT_EQ(gm().currentScene, c.scene);
    EXPECT_EQ(gm().currentStartPoint, c.startPoint);
    EXPECT_EQ(h->engine().prefs().getString("KumbaringGame-startPoint"), saved) << "not saved here";
    h->runFrames(1);
    EXPECT_EQ(active(), c.scene);
  }
}

TEST_F(PickupTest, EachInteractionIsHeardAndAPressWithNothingToDoIsSilent) {
  struct Case {
    const char* place;  // nullptr: where nothing is touched
    const char* collected;
    std::vector<std::string> heard;
  };
  // The same door appears with and without its item, which tells the locked sound from the opening
  // one. The last row expects an empty list, so silence is checked as well.
  const Case cases[] = {{"CrateA", "", {ObjectPickup::kPickupClip}},
                        {"Golden Coin", "", {ObjectPickup::kPickupClip}},
                        {"CarDriving", "", {ObjectPickup::kDoorLockedClip}},
                        {"CarDriving", "@Important Key 2", {ObjectPickup::kDoorOpenClip}},
                        {"Rumah-StartPoint3", "", {ObjectPickup::kDoorOpenClip}},
                        {nullptr, "", {}}};
  for (const Case& c : cases) {
    h.reset();
    play(c.collected);
    if (c.place) goTo(c.place);
    auto& out = dynamic_cast<NullAudioOutput&>(h->engine().audio());
    // Cleared after the walk, so that only sounds caused by the press are compared.
    out.clear();
    press();
    EXPECT_EQ(out.played(), c.heard) << (c.place ? c.place : "nothing") << " with '" << c.collected << "'";
  }
}

// The door's name is kept while it is touched and must be emptied on leaving, or a press anywhere
// later would still change the scene.
TEST_F(PickupTest, LeavingADoorClearsItSoALaterPressDoesNothingThere) {
  play();
  goTo("Rumah-StartPoint3");
  EXPECT_EQ(pickup().sceneToGo, "Rumah-StartPoint3");
  goTo(0, -20);
  EXPECT_EQ(pickup().sceneToGo, "");
  press();
  h->runFrames(1);
  EXPECT_EQ(active(), "Level");
  EXPECT_EQ(h->log().count("I can't pick up anything."), 1);
}

// Contact alone is enough here, and the action is saved at once. Unlike a door or an item, it is
// not taken back when the contact ends.
TEST_F(PickupTest, ActionTriggersSaveTheActionOnContactWithoutAPress) {
  play();
  goTo("Level-Action7");
  EXPECT_EQ(gm().currentAction, "Level-Action7");
  EXPECT_EQ(h->engine().prefs().getString("KumbaringGame-currentAction"), "Level-Action7");
  goTo(0, -20);
  EXPECT_EQ(gm().currentAction, "Level-Action7") << "leaving changes nothing";
}

// The pickup only passes the press on to the rig it touches. With an empty inventory the rig
// refuses, and its own message shows that the call arrived.
TEST_F(PickupTest, TheCarEntryBoardsThroughItsRig) {
  play();
  goTo("CarEntry");
  press();
  EXPECT_TRUE(h->log().contains("I'm entering this car."));
  EXPECT_EQ(gm().notificationText, "You need Angkot Key to enter the car.") << "the rig checks the key itself";
  goTo(0, -20);
  // Leaving the trigger clears the reference, so the car cannot be boarded from a distance.
  EXPECT_FALSE(pickup().enterableCar);
}

}  // namespace
}  // namespace kb::test
