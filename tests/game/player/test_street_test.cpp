// The test street end to end, with the runner script tests/data/test_street/walkthrough.json:
// walk through the action trigger and collect "Angkot Key", carry and drop the crate, try
// the locked door, board, drive 20 m, toggle the head light, leave, go through the house
// and back, and find the car at its saved pose, dropped from 2 units above.
#include <fstream>
#include <sstream>

#include "platform/colliders.hpp"
#include "player/car_controller.hpp"
#include "player/car_pose.hpp"
#include "player/player_car_rig.hpp"
#include "story/jumpscare_detector.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace kb::test {
namespace {

// Plays a timed script of player input through the street and checks the game at chosen moments,
// then drives the car at the ghost in a second, unscripted run. Checks come in pairs just before
// and just after an event, and time only moves forward, so their order follows the script. Later
// checks build on earlier ones: the pose stored on leaving the car is what the street is compared
// with after the visit to the house. The script file must exist and parse, since its parsed value
// is dereferenced at once.
Json walkthrough() {
  std::ifstream in(testData("test_street/walkthrough.json"));
  std::stringstream text;
  text << in.rdbuf();
  return *parseJson(text.str());
}

TEST(TestStreetTest, WalkthroughCollectsBoardsDrivesLeavesAndFindsTheCarAgain) {
  SceneHarness h;
  ASSERT_TRUE(h.load("TestBoot"));
  h.script(walkthrough());
  // Looked up at each use, because the street entered again after the house has its own car; a
  // pointer kept from the first visit would be stale.
  auto car = [&] { return h.engine().find("Car"); };
  auto notification = [] { return GameManager::instance->notificationText; };

  // 4.9 and 5.1 lie on either side of the pick-up: first the trigger's action is current, then the
  // key's collection has put the next one in its place.
  h.runUntil(4.9);
  EXPECT_EQ(GameManager::instance->currentAction, "TestStreet-Action1") << "walked through the action trigger";
  h.runUntil(5.1);
  // The item is stored with a leading @, the same string the second test sets to begin with the
  // key in hand.
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame"), "@Angkot Key");
  EXPECT_EQ(notification(), "You've found the Angkot Key");
  EXPECT_EQ(GameManager::instance->currentAction, "KamarKosan-Action2");

  h.runUntil(5.7);
  // One pointer serves both checks, as picking up and dropping change the crate's parent and not
  // the object.
  GameObject* crate = h.engine().find("Crate");
  ASSERT_TRUE(crate);
  EXPECT_EQ(crate->parent(), h.engine().find("PlayerRightHand")) << "carried";
  h.runUntil(7);
  EXPECT_EQ(crate->parent(), nullptr) << "dropped";
  EXPECT_NEAR(crate->transform().position().y, -0.5, 0.03) << "and it fell onto the street";
  EXPECT_EQ(notification(), "You need to get the Silver Key to enter this door.");

  h.runUntil(7.7);
  ASSERT_TRUE(car());
  EXPECT_TRUE(car()->getComponent<CarController>()->controllable);
  EXPECT_TRUE(car()->getComponent<JumpscareDetector>()->detectionActive);
  // find returns nothing for a hidden object, so an empty result shows the rig is inactive. The
  // head lamp checks further down use the same rule the other way round.
  EXPECT_FALSE(h.engine().find("PlayerRig")) << "the walking rig is hidden";
  // The start of the measured drive; the distance is taken against this value and not against a
  // fixed position.
  const float parkedZ = car()->transform().position().z;

  h.runUntil(14.4);
  const glm::vec3 stopped = car()->transform().position();
  EXPECT_GT(stopped.z - parkedZ, 20) << "drove forward 20 m";
  EXPECT_NEAR(stopped.x, 0, 0.2);
  h.runUntil(14.6);
  EXPECT_TRUE(h.engine().find("HeadLamp"));
  EXPECT_EQ(h.engine().prefs().getInt("KumbaringGame-headLightOn"), 1);

  h.runUntil(15.1);
  EXPECT_FALSE(car()->getComponent<CarController>()->controllable);
  GameObject* player = h.engine().find("PlayerArmature");
  // The asserts on pointers stop the test here, since the next lines dereference them.
  ASSERT_TRUE(player);
  const glm::vec3 out = h.engine().find("GetOutPoint")->transform().position();
  // Only x and z are compared with the exit point, because y is still changing while the player
  // drops.
  EXPECT_NEAR(player->transform().position().x, out.x, 1e-3) << "beside the car (and dropping to the street)";
  EXPECT_NEAR(player->transform().position().z, out.z, 1e-3);
  // The pose is kept as text in the preferences. It is parsed once here and stays the reference
  // for the comparisons after the house.
  const auto pose = CarPose::parse(h.engine().prefs().getString("KumbaringGame-angkotPos"));
  ASSERT_TRUE(pose);
  EXPECT_LT(glm::distance(pose->position, car()->transform().position()), 0.01f) << "the pose saved on leaving";

  h.runUntil(16.4);
  EXPECT_EQ(h.engine().activeSceneName(), "TestHouse");
  // From here the test steps single frames to catch the one in which the street becomes active, as
  // the times below count from it. The 19 s limit ends the loop if the street does not return, and
  // the assert then fails.
  h.runUntil(18.4);
  while (h.engine().activeSceneName() != "TestStreet" && h.engine().time() < 19) h.runFrames(1);
  ASSERT_EQ(h.engine().activeSceneName(), "TestStreet");
  const double entered = h.engine().time();  // the re-entered street starts in this frame
  // The saved pose is applied 3.5 s after entry, so the checks sit 0.05 s before it and 0.02 s
  // after it. The second must come that soon, while the car has hardly begun to fall from its 2
  // units.
  h.runUntil(entered + 3.45);
  EXPECT_NEAR(car()->transform().position().z, 0.1504904, 0.05) << "where the scene puts it, until 3.5 s";
  h.runUntil(entered + 3.52);
  EXPECT_NEAR(car()->transform().position().y, pose->position.y + 2, 0.02) << "2 units above the saved height";
  EXPECT_NEAR(car()->transform().position().z, pose->position.z, 0.01);
  // About 2.5 s after the placing, which leaves the drop time to end; the tolerance on z is wider
  // than before the fall for the same reason.
  h.runUntil(entered + 6);
  const glm::vec3 restored = car()->transform().position();
  EXPECT_NEAR(restored.x, pose->position.x, 0.05);
  EXPECT_NEAR(restored.y, pose->position.y, 0.05) << "it dropped back onto the street";
  EXPECT_NEAR(restored.z, pose->position.z, 0.1);
  EXPECT_TRUE(h.engine().find("HeadLamp")) << "the head light came back on";
  EXPECT_FALSE(car()->getComponent<CarController>()->controllable);
  // The player starts at the scene's entry point and not beside the restored car, which also stays
  // uncontrollable until it is boarded.
  EXPECT_EQ(h.engine().find("PlayerArmature")->transform().position(), h.engine().find("StartPoint2")->transform().position());
}

// Makes two identical runs at the ghost. Setting controllable alone lets the car drive but leaves
// its detector disarmed, while ActivateCar arms it, so only the second run changes the scene.
TEST(TestStreetTest, OnlyTheBoardedAngkotMeetsTheGhostWithTheJumpscare) {
  SceneHarness h;
  // Stored before the load, so the key is already held when the game starts.
  h.engine().prefs().setString("KumbaringGame", "@Angkot Key");
  ASSERT_TRUE(h.load("TestBoot"));
  // Waits beyond the 3.5 s mark at which the street places a saved pose, before the test moves the
  // car itself.
  h.runUntil(4);
  GameObject* car = h.engine().find("Car");
  ASSERT_TRUE(car);
  // Starts from z 60 with full throttle and stops early when the scene changes. The limit of 300
  // frames ends the first run, in which no change comes.
  auto driveIntoTheGhost = [&] {
    car->transform().setPosition({0, -0.7f, 60});
    h.engine().input().setAxis("Vertical", 1);
    for (int i = 0; i < 300 && h.engine().activeSceneName() == "TestStreet"; ++i) h.runFrames(1);
    // Released after each run so the throttle does not carry over into what follows.
    h.engine().input().setAxis("Vertical", 0);
  };
  car->getComponent<CarController>()->controllable = true;  // driven, but not boarded: disarmed
  driveIntoTheGhost();
  EXPECT_EQ(h.engine().activeSceneName(), "TestStreet");
  EXPECT_GT(car->transform().position().z, 72) << "it drove through the ghost";
  h.engine().find("CarEntry")->getComponent<PlayerCarRig>()->ActivateCar();
  driveIntoTheGhost();
  EXPECT_EQ(h.engine().activeSceneName(), "TestJumpscare");
}

}  // namespace
}  // namespace kb::test
