// The controls of the walking player: smoothed axes, the walking rig on a character
// controller, and procedural animation states switched by Animator parameters.
#include <gtest/gtest.h>

#include "platform/audio/null_audio_output.hpp"
#include "player/walking_rig.hpp"
#include "platform/ui/animator.hpp"
#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// The rows run in order on a single Input, so each expected value starts from the one before. A
// 0.1 s frame moves the value by at most 3 * 0.1 = 0.3 towards the raw reading: 0.9 stops at 1,
// and 1 falls to 0.7 once the raw reading is 0. From 0.4, a raw -1 gives -0.3 and not 0.1, because
// the change of sign drops the 0.4 first.
TEST(InputTest, SmoothedAxisRisesFallsAndSnapsAtThreePerSecond) {
  struct Step {
    float raw;        // written before the frame
    float expected;   // smoothed after a 0.1 s frame
  };
  const Step steps[] = {
      {1, 0.3f}, {1, 0.6f}, {1, 0.9f}, {1, 1},      // sensitivity 3/s, clamped at the target
      {0, 0.7f}, {0, 0.4f},                        // gravity 3/s back towards 0
      {-1, -0.3f},                                 // the other sign snaps to 0 first
      {-0.5f, -0.5f}, {-0.5f, -0.5f},              // reaches a partial target and stays
      {0, -0.2f}, {0, 0}, {0, 0},
  };
  Input in;
  for (const Step& s : steps) {
    in.setAxis("Vertical", s.raw);
    in.advance(0.1);
    EXPECT_NEAR(in.smoothedAxis("Vertical"), s.expected, 1e-5) << "raw " << s.raw;
    EXPECT_FLOAT_EQ(in.axis("Vertical"), s.raw) << "the raw reading is what was written";
  }
}

// Held keys pull an axis towards +1 or -1 at the same 3 per second as a written value, so 0.2 s
// gives 0.6.
TEST(InputTest, KeyboardKeysDriveTheTwoAxesAndCancelOut) {
  Input in;
  in.setKey("W", true);
  in.setKey("LeftArrow", true);
  in.advance(0.2);
  EXPECT_NEAR(in.smoothedAxis("Vertical"), 0.6f, 1e-5);
  EXPECT_NEAR(in.smoothedAxis("Horizontal"), -0.6f, 1e-5);
  in.setKey("S", true);
  in.advance(0.1);
  EXPECT_NEAR(in.smoothedAxis("Vertical"), 0.3f, 1e-5) << "W and S together: back towards 0";
  // LeftArrow is still held, so the target becomes 1 - 1 = 0. The value stands at -0.9 by now and
  // needs 0.3 s to get back, well within the second that follows.
  in.setAxis("Horizontal", 1);
  in.advance(1);
  EXPECT_FLOAT_EQ(in.smoothedAxis("Horizontal"), 0) << "raw +1 and the left key cancel";
  EXPECT_FLOAT_EQ(in.axis("Unknown"), 0);
  EXPECT_FLOAT_EQ(in.smoothedAxis("Unknown"), 0);
}

// Writes a scene into a temporary overlay folder and loads it into a fresh harness for each test.
// The player starts 1 m above the ground, so a test that measures walking has to let it land
// first.
class RigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir.file("scenes/R.json"), R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"name": "Pad", "components": [{"type": "TouchPad", "horizontalAxisSpeed": 2, "verticalAxisSpeed": 1}]},
      {"name": "Stick", "components": [{"type": "Joystick"}]},
      {"name": "PlayerArmature", "position": [0, 1, 0],
       "components": [{"type": "CharacterController", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
                      {"type": "WalkingRig", "moveSpeed": 2, "degreesPerLook": 0.5,
                       "joystick": {"ref": "Stick"}, "touchPad": {"ref": "Pad"}, "cameraPivot": {"ref": "Eyes"}},
                      {"type": "Animator", "parameters": ["IsWalking"]}],
       "children": [{"name": "Eyes", "position": [0, 1.6, 0]},
                    {"name": "Body", "components": [{"type": "AnimatorMotion", "animator": {"ref": "PlayerArmature"},
                                                    "parameter": "IsWalking", "bobHeight": 0.05, "frequency": 2}]}]}]})");
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    ASSERT_TRUE(h->load("R"));
  }
  Transform& player() { return h->object("PlayerArmature")->transform(); }

  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

TEST_F(RigTest, FallsOntoTheGroundThenWalksWithTheStickOrTheKeysWhereItFaces) {
  h->runUntil(1);
  EXPECT_NEAR(player().position().y, 0, 0.03) << "gravity brought it down";
  h->object("Stick")->getComponent<Joystick>()->value = {0, 1};
  h->runUntil(2);
  EXPECT_NEAR(player().position().z, 2, 0.1) << "full stick: moveSpeed forward";
  // The stick is released so that only the keys drive the next second.
  h->object("Stick")->getComponent<Joystick>()->value = {0, 0};

  player().setEulerAngles({0, 90, 0});  // facing +X
  const glm::vec3 before = player().position();
  h->engine().input().setKey("W", true);
  h->runUntil(3);
  const glm::vec3 moved = player().position() - before;
  // At 3 per second the axis is full after 1/3 s, which costs 2 * (1/3) / 2 = 0.33 m of the 2 m:
  // about 1.67 m remain, between the two bounds.
  EXPECT_GT(moved.x, 1.3) << "the keys ramp up over a third of a second";
  EXPECT_LT(moved.x, 2);
  EXPECT_NEAR(moved.z, 0, 0.01);
}

TEST_F(RigTest, TouchPadTurnsTheBodyAndPitchesTheCameraWithinLimits) {
  h->runFrames(2);
  TouchPad* pad = h->object("Pad")->getComponent<TouchPad>();
  // The drag stays set from frame to frame, so nine frames add up to 90 degrees.
  pad->drag = {10, 0};  // 10 x speed 2 x 0.5 degrees: 10 degrees a frame
  h->runFrames(9);
  EXPECT_NEAR(player().eulerAngles().y, 90, 0.01);
  // Three frames would make 150 degrees without the clamp, and the second already reaches it. The
  // horizontal part is now 0, which ends the turning.
  pad->drag = {0, -100};  // looking up 50 degrees a frame, clamped at 60
  h->runFrames(3);
  EXPECT_NEAR(player().eulerAngles().y, 90, 0.01) << "pitch leaves the body's yaw alone";
  EXPECT_FLOAT_EQ(h->object("PlayerArmature")->getComponent<WalkingRig>()->pitch(), 60);
  EXPECT_NEAR(h->object("Eyes")->transform().localEulerAngles().x, 60, 0.01);
}

TEST_F(RigTest, AStepIsHeardEveryStepLengthWalkedOnTheGround) {
  // The cast to a reference throws std::bad_cast if the engine runs another audio output, so the
  // test fails there instead of miscounting.
  auto& out = dynamic_cast<NullAudioOutput&>(h->engine().audio());
  // Counts from the start of the run, so an unchanged total later on means that no step was added.
  auto steps = [&] {
    int n = 0;
    for (const auto& e : out.events()) n += e.clip == WalkingRig::kFootstepClip;
    return n;
  };
  h->runUntil(1);
  EXPECT_EQ(steps(), 0) << "falling and standing make no steps";
  h->object("Stick")->getComponent<Joystick>()->value = {0, 1};
  h->runUntil(3);  // 4 m at 2 m/s
  EXPECT_EQ(steps(), 5);
  h->object("Stick")->getComponent<Joystick>()->value = {0, 0};
  h->runUntil(4);
  EXPECT_EQ(steps(), 5) << "standing still again";
}

TEST_F(RigTest, AnimatorParameterSwitchesTheProceduralStateOnAndBackToRest) {
  h->runFrames(2);
  // Only the local position is checked, since the player's own fall from y = 1 would show up in
  // the world position.
  Transform& body = h->object("Body")->transform();
  Animator* animator = h->object("PlayerArmature")->getComponent<Animator>();
  h->runFrames(10);
  EXPECT_FLOAT_EQ(body.localPosition().y, 0) << "at rest while IsWalking is false";
  animator->SetBool("IsWalking", true);
  // The bob rises and falls, so a single frame could catch it at any height; the peak over 30
  // frames is what bobHeight sets.
  float highest = 0;
  for (int i = 0; i < 30; ++i) {
    h->runFrames(1);
    highest = std::max(highest, body.localPosition().y);
  }
  EXPECT_NEAR(highest, 0.05, 0.005);
  animator->SetBool("IsWalking", false);
  // One frame is enough: the body returns to rest at once, without easing out.
  h->runFrames(1);
  EXPECT_FLOAT_EQ(body.localPosition().y, 0);
}

}  // namespace
}  // namespace kb::test
