// Scripted triggers and slideshows: the jumpscare detector and its arming, the killer and
// scene-jumper detector, the walker that goes idle at its finish, and the laptop slides.
#include "platform/ui/animator.hpp"
#include "story/jumpscare_detector.hpp"
#include "story/laptop_slideshow.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace kb::test {
namespace {

// A kinematic body with a collider, moved into trigger volumes tagged as the case needs.
constexpr const char* kMover = R"({"name": "Mover", "position": [0, 0, -20],
  "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}, COMPONENTS]})";

// Puts one movable body into a small level and jumps it from one trigger volume to another, so
// each test sees what a volume's tag makes the components on the body do. A test calls level to
// write the scene files, start to play them, then touch and leave to move the body and run frames.
// The order is fixed: level writes files and needs no engine, while touch and leave look objects
// up in the running scene. Results are read from the active scene name, the log, the saved
// preferences or the component itself.
class TriggersTest : public PlayerFixture {
 protected:
  // Replaces the ten characters of COMPONENTS in kMover, so the given list lands behind the
  // Rigidbody and the BoxCollider. The list must hold at least one component, because the comma
  // before the placeholder stays.
  void level(const std::string& components, const std::string& volumes) {
    std::string mover = kMover;
    mover.replace(mover.find("COMPONENTS"), 10, components);
    scene("Level", mover + ", " + volumes);
    // Empty scenes under the names the detectors load here, so a scene change brings up nothing
    // that could add its own triggers or log lines.
    for (const char* s : {"Scare", "Jumpscare", "Candi"}) writeText(std::string("scenes/") + s + ".json", R"({"objects": []})");
  }
  void touch(const std::string& volume) {
    // A jump to the volume's centre, with no path in between that could cross another volume.
    object("Mover").transform().setPosition(object(volume).transform().position());
    // Frames have to run after the move before a test can look at what the trigger did.
    h->runFrames(3);
  }
  // Returns to the start position given in kMover, well away from the volumes at x 5 and 10, so
  // the next touch is a fresh entry.
  void leave() {
    object("Mover").transform().setPosition({0, 0, -20});
    h->runFrames(3);
  }
};

TEST_F(TriggersTest, JumpscareDetectorLoadsItsSceneOnlyWhileArmedAndOnlyForItsTag) {
  level(R"({"type": "JumpscareDetector", "targetScene": "Scare", "detectionActive": false})",
        R"({"name": "Ghost", "tag": "Enemy2", "position": [5, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]},
           {"name": "Bush", "tag": "Untagged", "position": [10, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]})");
  start("Level");
  touch("Ghost");
  EXPECT_EQ(h->engine().activeSceneName(), "Level") << "disarmed";
  leave();
  // Armed while the mover stands clear of the ghost, so the second visit is a new entry with the
  // detector on.
  component<JumpscareDetector>("Mover").detectionActive = true;
  // The bush comes before the ghost because the ghost's visit replaces the scene, and the mover
  // with it.
  touch("Bush");
  EXPECT_EQ(h->engine().activeSceneName(), "Level") << "another tag";
  touch("Ghost");
  EXPECT_EQ(h->engine().activeSceneName(), "Scare");
}

// Candi appears under two tags: as SceneJumper it loads the scene of its own name, as WalkWp it
// loads nothing. So the tag decides whether a scene loads, and for a jumper the name decides
// which. Pocong as PlayerKiller leads to Jumpscare, whatever its name.
TEST_F(TriggersTest, TriggerDetectorLoadsJumpscareForKillersAndTheJumpersSceneWithoutRecordingIt) {
  struct Case {
    const char* tag;
    const char* name;
    const char* loads;
  };
  for (const Case& c : {Case{"PlayerKiller", "Pocong", "Jumpscare"}, Case{"SceneJumper", "Candi", "Candi"},
                        Case{"WalkWp", "Candi", "Level"}}) {
    // Ends the previous case's harness first; start would otherwise build the new one while the
    // old one is still alive.
    h.reset();
    level(R"({"type": "TriggerDetector"})", std::string(R"({"name": ")") + c.name + R"(", "tag": ")" + c.tag +
                                                R"(", "position": [5, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    start("Level");
    // Read after the start, so whatever the start itself stores belongs to the baseline and a
    // difference can come from the touch alone.
    const std::string savedScene = h->engine().prefs().getString("KumbaringGame-scene");
    touch(c.name);
    EXPECT_EQ(h->engine().activeSceneName(), c.loads) << c.tag;
    EXPECT_EQ(gm().currentScene, "IntroScene") << c.tag;
    EXPECT_EQ(h->engine().prefs().getString("KumbaringGame-scene"), savedScene) << c.tag;
  }
}

TEST_F(TriggersTest, WalkerGoesIdleAtTheFinishMarkerOnlyAndStaysIdle) {
  level(R"({"type": "Animator", "parameters": ["IsIdle"]}, {"type": "AnimTriggerIdleOnFinish"})",
        R"({"name": "Wp", "tag": "WalkWp", "position": [5, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]},
           {"name": "Finish", "tag": "WalkWpFinish", "position": [10, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]})");
  start("Level");
  Animator& animator = component<Animator>("Mover");
  touch("Wp");
  EXPECT_FALSE(animator.getBool("IsIdle"));
  EXPECT_FALSE(h->log().contains("Supir angkot nyampe!"));
  touch("Finish");
  EXPECT_TRUE(animator.getBool("IsIdle"));
  EXPECT_EQ(h->log().count("Supir angkot nyampe!"), 1);
  leave();
  // A second visit to the plain waypoint, now after the finish, shows that it does not clear the
  // flag either.
  touch("Wp");
  EXPECT_TRUE(animator.getBool("IsIdle")) << "nothing sets it back";
}

TEST_F(TriggersTest, WalkerWithoutAnAnimatorLogsAndCarriesOn) {
  level(R"({"type": "AnimTriggerIdleOnFinish"})",
        R"({"name": "Finish", "tag": "WalkWpFinish", "position": [10, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]})");
  start("Level");
  h->allowProblems();
  touch("Finish");
  EXPECT_EQ(h->log().count("Supir angkot nyampe!"), 1);
  // touch runs three frames, so a count of one also shows that the message comes once per entry
  // and not once per frame.
  EXPECT_EQ(h->log().count("AnimTriggerIdleOnFinish on 'Mover': no Animator to set idle"), 1);
}

// Pages through a laptop screen with a chosen number of slides. play writes and starts the scene,
// press advances it, and visible tells which slides are active.
class SlideshowTest : public PlayerFixture {
 protected:
  void play(int slides, const std::string& next = "Desk") {
    std::string children;
    // Two slides give Slide0 and Slide1 with a comma between them; zero slides leave the children
    // array empty.
    for (int i = 0; i < slides; ++i) children += (i ? ", " : "") + std::string(R"({"name": "Slide)") + std::to_string(i) + "\"}";
    scene("Laptop", R"({"name": "Screen", "children": [)" + children + R"(]},
                       {"name": "Show", "components": [{"type": "LaptopSlideshow", "laptopSlideshow": {"ref": "Screen"},
                                                       "nextScene": ")" + next + R"("}]})");
    writeText("scenes/Desk.json", R"({"objects": []})");
    start("Laptop");
  }
  // Joins the active slides' names without a separator, so two shown at once would read
  // Slide0Slide1 and match no single name.
  std::string visible() {
    std::string out;
    for (GameObject* c : object("Screen").children()) out += c->activeSelf() ? c->name() : "";
    return out;
  }
  // Needs the Laptop scene to be active still: after the change to Desk there is no Show object
  // and the lookup throws.
  void press() {
    component<LaptopSlideshow>("Show").NextSlide();
    h->runFrames(1);
  }
};

TEST_F(SlideshowTest, PagesThroughTheSlidesThenLoadsTheNextScene) {
  play(3);
  EXPECT_EQ(visible(), "Slide0");
  EXPECT_EQ(component<LaptopSlideshow>("Show").slideCount, 3);
  press();
  EXPECT_EQ(visible(), "Slide1");
  press();
  EXPECT_EQ(visible(), "Slide2");
  EXPECT_EQ(h->engine().activeSceneName(), "Laptop");
  press();
  EXPECT_EQ(h->engine().activeSceneName(), "Desk");
}

// One slide has no successor and an empty screen has no slide at all, so both take the branch that
// loads the next scene.
TEST_F(SlideshowTest, OneOrNoSlidesLoadTheNextSceneOnTheFirstPress) {
  for (int slides : {1, 0}) {
    h.reset();
    play(slides);
    press();
    EXPECT_EQ(h->engine().activeSceneName(), "Desk") << slides << " slides";
  }
}

// The first press moves to Slide1; the other two are past the end and, with an empty scene name,
// change nothing.
TEST_F(SlideshowTest, WithoutANextSceneTheLastPressKeepsTheLastSlide) {
  play(2, "");
  press();
  press();
  press();
  EXPECT_EQ(h->engine().activeSceneName(), "Laptop");
  EXPECT_EQ(visible(), "Slide1");
}

}  // namespace
}  // namespace kb::test
