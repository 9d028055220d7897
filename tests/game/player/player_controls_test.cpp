// The player's controls in play, placed by one template line in a street scene: the hand
// button appears with a prompt for what is in reach and presses the pickup (tapped, or
// with E); the car's on-screen pedals hold the keys the car reads; the pause menu stops
// the game clock and brings it back.
#include "core/pause_menu.hpp"
#include "items/object_pickup.hpp"
#include "player/walking_rig.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "player/car_controller.hpp"
#include "story/game_language.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace kb::test {
namespace {

// Plays the ControlsBoot scene with the player_controls overlay, acts on it through pointer taps,
// key presses and direct placement of the player, and reads the outcome from components, prefs and
// the log. A new harness is built for each test, and the constructor has already run it to 2
// seconds when the test body starts. The helpers that act also run frames, so a check can follow
// them at once. The usual path is goTo to bring something within reach, prompt to see what the
// hand offers, then tap or pressKey to use it.
class PlayerControlsTest : public ::testing::Test {
 protected:
  // EXPECT is used because the fatal ASSERT macros cannot return from a constructor; after a
  // failed load the test body still runs.
  PlayerControlsTest() : h(options()) {
    EXPECT_TRUE(h.load("ControlsBoot"));
    h.runUntil(2.0);  // the street is loaded and the player placed
  }
  // Static, because it is called in the initialiser list while the fixture is still being built.
  static HarnessOptions options() {
    HarnessOptions o;
    o.overlays = {"player_controls"};
    return o;
  }
  // An object that does not exist counts as not shown.
  bool shown(const char* name) {
    GameObject* o = h.object(name);
    return o && o->activeInHierarchy();
  }
  // Reads the text whether or not the hand is on screen, so visibility has to be checked
  // separately with shown.
  std::string prompt() { return h.object("InteractPrompt")->getComponent<Text>()->text; }
  // The centre of an object's rectangle, in screen pixels from the top left.
  glm::vec2 centre(const char* name) {
    // The rectangle comes back as x, y, width, height in window pixels, the units the pointer
    // calls take. For example (100, 40, 60, 20) has its centre at (130, 50).
    const glm::vec4 r = h.ui().windowRect(h.engine(), h.object(name)->getComponent<RectTransform>()->screenRect());
    return {r.x + r.z / 2, r.y + r.w / 2};
  }
  void tap(const char* name) {
    h.tap(centre(name));
    h.runFrames(2);
  }
  void goTo(const glm::vec3& p) {
    // The player is put in place without walking there; the frames afterwards let the reach and
    // the prompt catch up with the new position.
    h.object("PlayerArmature")->transform().setPosition(p);
    h.runFrames(3);
  }
  void pressKey(const char* key) {
    // One frame with the key down and one with it up make a complete press. Without the second
    // frame, pressing Escape twice in a row would look like one long hold.
    h.engine().input().setKey(key, true);
    h.runFrames(1);
    h.engine().input().setKey(key, false);
    h.runFrames(1);
  }
  ObjectPickup& pickup() { return *h.object("PlayerSensor")->getComponent<ObjectPickup>(); }
  CarController& car() { return *h.object("Car")->getComponent<CarController>(); }

  SceneHarness h;
};

TEST_F(PlayerControlsTest, TheWalkingRigTakesTheTemplatesStickAndPad) {
  const WalkingRig* rig = h.object("PlayerArmature")->getComponent<WalkingRig>();
  EXPECT_EQ(rig->joystick.object(), h.object("ControlsStick"));
  EXPECT_EQ(rig->touchPad.object(), h.object("ControlsLookPad"));
}

TEST_F(PlayerControlsTest, TheHandShowsWhatIsInReachAndTheTapOrEPressesIt) {
  EXPECT_FALSE(shown("InteractButton")) << "nothing in reach at the start point";

  goTo({-3, -0.75f, -4});  // the key on the ground
  ASSERT_TRUE(shown("InteractButton"));
  EXPECT_EQ(prompt(), "Pick up");
  tap("InteractButton");
  // The pickup is checked in the stored prefs, not only on screen.
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame"), "@Angkot Key");

  goTo({-6, -0.75f, -6.8f});  // the crate
  EXPECT_EQ(prompt(), "Pick up");
  pressKey("E");
  // The crate is carried in the hand, so the same button now offers to drop it, and the next
  // press, here from the gamepad, lets it go.
  EXPECT_TRUE(pickup().iHaveSomething);
  EXPECT_EQ(prompt(), "Drop");
  pressKey("GamepadX");
  EXPECT_FALSE(pickup().iHaveSomething);

  goTo({-7.6f, -0.75f, 30});  // nothing near
  EXPECT_FALSE(shown("InteractButton"));
  // Emptied first, so that the message found below can only come from this press.
  h.log().clear();
  pressKey("E");
  EXPECT_TRUE(h.log().contains("I can't pick up anything.")) << "E presses even with the hand hidden";
}

TEST_F(PlayerControlsTest, IndonesianPromptsComeFromTheDictionary) {
  goTo({-2.2f, -0.75f, 0.15f});
  EXPECT_EQ(prompt(), "Get in the car");
  // The player stays where they are: the prompt has to change without leaving and re-entering the
  // reach.
  GameLanguage::gl->Setlanguage("id");
  h.runFrames(1);
  EXPECT_EQ(prompt(), "Naik mobil") << "a language chosen meanwhile shows at once";
}

TEST_F(PlayerControlsTest, InTheCarThePedalsHoldTheKeysAndGetOutLeaves) {
  goTo({-3, -0.75f, -4});
  tap("InteractButton");  // the key first: the car needs it
  // The found-it notification covers the screen (and catches taps) until it is closed.
  h.engine().find("CloseButton")->getComponent<Button>()->click();
  goTo({-2.2f, -0.75f, 0.15f});
  EXPECT_EQ(prompt(), "Get in the car");
  tap("InteractButton");
  ASSERT_TRUE(car().controllable);
  EXPECT_TRUE(shown("CarControls"));
  EXPECT_FALSE(shown("WalkControls"));

  // Taken before the pedal goes down, so that the check below measures only the driving, which
  // runs towards larger z.
  const float z0 = h.object("Car")->transform().position().z;
  h.pointer(centre("GasButton"), true);
  h.runFrames(60);
  EXPECT_TRUE(h.engine().input().key("UpArrow"));
  EXPECT_GT(car().verticalInput, 0.9f) << "the gas holds the Vertical axis as the up key does";
  EXPECT_GT(h.object("Car")->transform().position().z, z0 + 0.2f);
  h.pointer(centre("GasButton"), false);
  // The test runs no frame between letting go and this check: the key must already be up.
  EXPECT_FALSE(h.engine().input().key("UpArrow"));

  h.pointer(centre("BrakeButton"), true);
  h.runFrames(2);
  EXPECT_TRUE(car().isBreaking);
  h.pointer({5, 5}, false);  // let go anywhere: the key is released all the same
  h.runFrames(2);
  EXPECT_FALSE(car().isBreaking);

  tap("GetOutButton");
  EXPECT_FALSE(car().controllable);
  EXPECT_TRUE(shown("WalkControls"));
  EXPECT_FALSE(shown("CarControls"));
}

TEST_F(PlayerControlsTest, TheDoorPromptOpensTheDoor) {
  goTo({-7.5f, -0.75f, 6});
  EXPECT_EQ(prompt(), "Open the door");
  tap("InteractButton");
  // Two frames on top of the two in tap, to let the scene change take place.
  h.runFrames(2);
  EXPECT_EQ(h.engine().activeSceneName(), "TestHouse");
}

TEST_F(PlayerControlsTest, PauseStopsTheGameClockUntilContinue) {
  const PauseMenu& menu = *h.object("PauseMenu")->getComponent<PauseMenu>();
  // Remembered before the first pause and compared after the last one, because pausing must work
  // through the time scale and not through this flag.
  const bool running = GameManager::instance->isrunning;
  struct Way {
    const char* label;
    std::function<void()> open, close;
  };
  const std::vector<Way> ways = {
      {"Escape", [&] { pressKey("Escape"); }, [&] { pressKey("Escape"); }},
      {"Android back", [&] { pressKey("Back"); }, [&] { pressKey("Back"); }},
      {"gamepad Start", [&] { pressKey("GamepadStart"); }, [&] { pressKey("GamepadStart"); }},
      {"buttons", [&] { tap("PauseButton"); }, [&] { tap("ContinueButton"); }},
  };
  // The four ways run one after another in the same scene, so each also depends on the one before
  // having closed the menu properly.
  for (const Way& way : ways) {
    SCOPED_TRACE(way.label);
    way.open();
    ASSERT_TRUE(menu.paused());
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_FALSE(shown("PauseButton"));
    const double t = h.engine().time();
    h.runFrames(30);
    // Compared for exact equality: frames keep running during the pause, but not even a
    // rounding-sized step may be added to the clock.
    EXPECT_EQ(h.engine().time(), t) << "the game clock stands still";
    way.close();
    EXPECT_FALSE(menu.paused());
    EXPECT_EQ(h.engine().timeScale(), 1);
    EXPECT_FALSE(shown("PausePanel"));
    h.runFrames(1);
    EXPECT_GT(h.engine().time(), t);
  }
  EXPECT_EQ(GameManager::instance->isrunning, running) << "pausing leaves the alerts' flag alone";
}

TEST_F(PlayerControlsTest, MainMenuLeavesThePauseAndTheScene) {
  tap("PauseButton");
  // Asserted first, so that the 1 at the end shows the scale was put back and not that it never
  // changed.
  ASSERT_EQ(h.engine().timeScale(), 0);
  tap("MainMenuButton");
  h.runFrames(2);
  EXPECT_EQ(h.engine().activeSceneName(), "MainMenu");
  EXPECT_EQ(h.engine().timeScale(), 1);
}

TEST_F(PlayerControlsTest, WhilePausedTheHandDoesNothing) {
  // The key is already within reach before the pause. The second E, after it, proves that the
  // place was right and that only the pause held back the first.
  goTo({-3, -0.75f, -4});
  pressKey("Escape");
  pressKey("E");
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame"), "") << "E does not press while paused";
  pressKey("Escape");
  pressKey("E");
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame"), "@Angkot Key");
}

}  // namespace
}  // namespace kb::test
