/*
 * Checks the rotation conventions of Transform and how poses pass from parent to child. The first
 * tests call the static conversions directly with hand-worked angles and directions, with no scene
 * involved. The last one loads a small scene and moves one child between parents; its steps build
 * on each other, since each expected position follows from the pose the step before left behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Compares component by component with an absolute tolerance of 1e-4, so one component that is off
// fails the match. For angles it knows no wrap-around: 0 and 360 do not match.
MATCHER_P(Near, expected, "") {
  return glm::all(glm::epsilonEqual(arg, expected, 1e-4f));
}

TEST(TransformTest, EulerAnglesReadBackInTheEngineOrder) {
  struct Case {
    glm::vec3 set;
    glm::vec3 read;
  };
  // Angles read back without a sign: -90 comes back as 270, and 350 stays 350 instead of turning
  // into -10.
  const Case cases[] = {
      {{0, 90, 0}, {0, 90, 0}},     {{0, 270, 0}, {0, 270, 0}},  {{0, -90, 0}, {0, 270, 0}},
      {{30, 45, 10}, {30, 45, 10}}, {{0, 0, 0}, {0, 0, 0}},      {{350, 0, 0}, {350, 0, 0}},
      {{10, 200, 300}, {10, 200, 300}},
  };
  for (const auto& c : cases)
    EXPECT_THAT(Transform::toEuler(Transform::fromEuler(c.set)), Near(c.read)) << c.set.x << "," << c.set.y << "," << c.set.z;
}

TEST(TransformTest, YawTurnsForwardFromPlusZTowardsPlusX) {
  EXPECT_THAT(Transform::fromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), Near(glm::vec3(1, 0, 0)));
  EXPECT_THAT(Transform::fromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), Near(glm::vec3(0, -1, 0))) << "pitch down";
  // Z is applied first: roll then pitch then yaw.
  glm::quat q = Transform::fromEuler({90, 90, 0});
  // Pitch takes +Y to +Z, then yaw takes +Z to +X. With yaw first, +Y would be left unchanged by
  // it and end at +Z, so this line tells the two orders apart.
  EXPECT_THAT(q * glm::vec3(0, 1, 0), Near(glm::vec3(1, 0, 0)));
}

TEST(TransformTest, LookRotationFacesTheTargetKeepingUp) {
  glm::quat q = Transform::lookRotation({1, 0, 1});
  EXPECT_THAT(q * glm::vec3(0, 0, 1), Near(glm::normalize(glm::vec3(1, 0, 1))));
  EXPECT_NEAR(Transform::toEuler(q).y, 45, 1e-4);
  // Straight up is parallel to up: still a valid rotation, no NaN.
  glm::quat up = Transform::lookRotation({0, 1, 0});
  // The cross product of two parallel vectors is zero, and normalizing that would give NaN, which
  // then spreads to every point the rotation touches.
  EXPECT_FALSE(glm::any(glm::isnan(glm::vec4(up.x, up.y, up.z, up.w))));
}

TEST(TransformTest, ChildrenFollowParentsAndReparentingKeepsTheWorldPose) {
  TempDir dir;
  writeFile(dir.file("scenes/S.json"), R"({"objects": [
      {"name": "Parent", "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "children": [{"name": "Child", "position": [0, 0, 1]}]},
      {"name": "Other", "position": [0, 5, 0]}]})");
  HarnessOptions o;
  o.overlays = {dir.path().string()};
  SceneHarness h(o);
  ASSERT_TRUE(h.load("S"));
  GameObject* child = h.object("Child");
  // Worked from the scene: the child's (0, 0, 1) is scaled to (0, 0, 2), turned by the parent's
  // yaw to (2, 0, 0) and shifted by (1, 0, 0), giving (3, 0, 0).
  EXPECT_THAT(child->transform().position(), Near(glm::vec3(3, 0, 0)));
  EXPECT_NEAR(child->transform().eulerAngles().y, 90, 1e-4);

  // Passing true keeps the world pose and recomputes the local one: (3, 0, 0) less Other's (0, 5,
  // 0) is (3, -5, 0).
  child->setParent(h.object("Other"), true);
  EXPECT_THAT(child->transform().position(), Near(glm::vec3(3, 0, 0)));
  EXPECT_THAT(child->transform().localPosition(), Near(glm::vec3(3, -5, 0)));
  EXPECT_THAT(child->transform().lossyScale(), Near(glm::vec3(2))) << "world scale kept";

  // Passing false does the reverse: the local values stay, so without a parent (3, -5, 0) becomes
  // the world position. The object must also be listed among the roots once, not twice.
  child->setParent(nullptr, false);
  EXPECT_THAT(child->transform().position(), Near(glm::vec3(3, -5, 0)));
  EXPECT_EQ(std::count(h.engine().roots().begin(), h.engine().roots().end(), child), 1);

  child->transform().lookAt({3, -5, 10});
  EXPECT_THAT(child->transform().forward(), Near(glm::vec3(0, 0, 1)));
}

}  // namespace
}  // namespace kb::test
