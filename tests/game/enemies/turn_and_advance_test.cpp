// The steering step shared by walkers and chasers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "enemies/turn_and_advance.hpp"
#include "platform/engine.hpp"

namespace kb::test {
namespace {

// Degrees in the range from 0 to 360, so a turn to the left of +Z reads as a large angle: -90
// comes back as 270.
float yaw(const Transform& t) { return t.eulerAngles().y; }

TEST(TurnAndAdvance, EachStepTakesItsFractionOfTheRemainingTurnThenMovesAlongTheNewFacing) {
  Engine e;
  Transform& t = e.createObject("Walker")->transform();
  // Rate 3 with a 0.02 s step: 6 % of the remaining 90 degrees, then 6 % of what is left.
  turnAndAdvance(t, {10, 0, 0}, 3, 0, true, 0.02f);
  EXPECT_NEAR(yaw(t), 5.4f, 1e-3f);
  turnAndAdvance(t, {10, 0, 0}, 3, 0, true, 0.02f);
  // After the first step 90 - 5.4 = 84.6 degrees remain, and 6 % of that is 5.076, giving a yaw of
  // about 10.48.
  EXPECT_NEAR(yaw(t), 5.4f + 84.6f * 0.06f, 1e-3f);
  EXPECT_EQ(t.position(), glm::vec3(0)) << "speed 0 only turns";

  // The move uses the new facing, not the direction to the target: an arc.
  Transform& arc = e.createObject("Arc")->transform();
  turnAndAdvance(arc, {10, 0, 0}, 3, 1, true, 0.02f);
  const float a = glm::radians(5.4f);
  // One step covers 0.02 units along a heading of 5.4 degrees: about 0.0019 in x and 0.0199 in z.
  // Moving before turning would leave x at 0.
  EXPECT_NEAR(arc.position().x, 0.02f * std::sin(a), 1e-6f);
  EXPECT_NEAR(arc.position().z, 0.02f * std::cos(a), 1e-6f);

  // A fraction of 1 or more turns fully in one step.
  Transform& snap = e.createObject("Snap")->transform();
  // 50 x 0.02 = 1, so the full 90 degrees to the left are taken before the move.
  turnAndAdvance(snap, {-10, 0, 0}, 50, 1, true, 0.02f);
  EXPECT_NEAR(yaw(snap), 270, 1e-3f);
  EXPECT_NEAR(snap.position().x, -0.02f, 1e-6f);
}

TEST(TurnAndAdvance, FlattenedOnlyYawsWhileThreeDimensionalClimbs) {
  Engine e;
  Transform& flat = e.createObject("Flat")->transform();
  Transform& free = e.createObject("Free")->transform();
  // Fifty steps of 0.02 s make one second, so each object travels one unit and neither reaches the
  // target 5 units up.
  for (int i = 0; i < 50; ++i) {
    turnAndAdvance(flat, {2, 5, 10}, 3, 1, true, 0.02f);
    turnAndAdvance(free, {2, 5, 10}, 3, 1, false, 0.02f);
  }
  EXPECT_EQ(flat.position().y, 0);
  EXPECT_EQ(flat.eulerAngles().x, 0);
  EXPECT_EQ(flat.eulerAngles().z, 0);
  EXPECT_GT(free.position().y, 0.1f);
  EXPECT_GT(free.eulerAngles().x, 270) << "pitched up (negative pitch reads from 360 down)";
}

TEST(TurnAndAdvance, NoDirectionKeepsTheFacingAndNeverWritesNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    glm::vec3 target;
    bool flattened;
  };
  // The target straight above has no direction only when flattened: (1, 7, 1) - (1, 0, 1) leaves
  // (0, 7, 0), and dropping y leaves a zero vector, which cannot be normalised.
  for (const Case& c : {Case{"on_the_target", {1, 0, 1}, false}, Case{"on_the_target_flat", {1, 0, 1}, true},
                        Case{"straight_above_flat", {1, 7, 1}, true}, Case{"nan_target", {nan, 0, 0}, false}}) {
    SCOPED_TRACE(c.name);
    Engine e;
    Transform& t = e.createObject("Walker")->transform();
    t.setPosition({1, 0, 1});
    // A yaw of 90 differs from the default facing, so a step that reset the rotation would be
    // noticed.
    t.setEulerAngles({0, 90, 0});
    // The turn fraction is 3 x 0.5 = 1.5, a complete turn, so any direction wrongly derived from
    // these targets would show in full.
    turnAndAdvance(t, c.target, 3, 2, c.flattened, 0.5f);
    EXPECT_NEAR(yaw(t), 90, 1e-3f);
    const glm::vec3 p = t.position();
    EXPECT_NEAR(p.x, 2, 1e-5f) << "advanced 0.5 s x 2 u/s along +X";
    EXPECT_NEAR(p.y, 0, 1e-5f);
    EXPECT_NEAR(p.z, 1, 1e-5f);
  }
}

}  // namespace
}  // namespace kb::test
