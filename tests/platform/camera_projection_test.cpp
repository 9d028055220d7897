// The main camera and the perspective projection of world points to screen pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.hpp"
#include "platform/ui/camera.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Tangent of half a 60 degree vertical field of view. At depth 10 the view reaches 10 * 0.577 =
// 5.77 units above and below the centre, and the expected pixels follow from that.
constexpr float kTan30 = 0.57735027f;

// The tag defaults to the one Camera::main looks for, so a test that wants an ineligible camera
// has to pass another.
Camera* addCamera(Engine& e, const std::string& name, const std::string& tag = "MainCamera") {
  GameObject* o = e.createObject(name);
  o->setTag(tag);
  return e.addComponent<Camera>(*o);
}

TEST(MainCameraTest, IsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  LogCapture log;
  Engine e;
  EXPECT_EQ(Camera::main(e), nullptr);
  // Two near misses, a camera without the tag and a tag without a camera, show that both
  // conditions are needed.
  addCamera(e, "Untagged camera", "Untagged");
  e.createObject("Tagged, no camera")->setTag("MainCamera");
  EXPECT_EQ(Camera::main(e), nullptr);
  Camera* hidden = addCamera(e, "Hidden");
  Camera* off = addCamera(e, "Off");
  // Created last, yet chosen while the two before it are ruled out, one by its inactive object and
  // one by its own enabled flag.
  Camera* on = addCamera(e, "On");
  hidden->gameObject().setActive(false);
  off->setEnabled(false);
  EXPECT_EQ(Camera::main(e), on);
  hidden->gameObject().setActive(true);
  EXPECT_EQ(Camera::main(e), hidden) << "creation order decides among the eligible";
}

struct ProjectionCase {
  const char* name;
  glm::vec3 cameraPosition;
  glm::vec3 cameraEuler;
  glm::vec3 world;
  glm::vec3 expected;  // x, y pixels on a 1920 x 1080 screen, depth
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be printed
// as raw bytes.
void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.name; }

class ProjectionTest : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(ProjectionTest, MapsToScreenPixelsWithDepth) {
  const ProjectionCase& c = GetParam();
  Engine e;
  Camera* cam = addCamera(e, "Cam");
  cam->transform().setPosition(c.cameraPosition);
  cam->transform().setEulerAngles(c.cameraEuler);
  const glm::vec3 s = cam->worldToScreenPoint(c.world, {1920, 1080});
  // Pixels get a wider tolerance than depth because rounding in the tangent is scaled up by
  // hundreds of pixels.
  EXPECT_NEAR(s.x, c.expected.x, 0.05f);
  EXPECT_NEAR(s.y, c.expected.y, 0.05f);
  EXPECT_NEAR(s.z, c.expected.z, 1e-4f);
}

// The view is wider than it is high by this factor, so horizontal edges are at depth * kTan30 *
// kAspect.
const float kAspect = 1920.0f / 1080.0f;
// Pixel y counts up from the bottom edge. In looking_down the point is 5 * kTan30 above the centre
// at depth 10, half of the visible half-height, so y = 540 + 270 = 810. Case names become part of
// the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectionTest,
    ::testing::Values(
        ProjectionCase{"ahead_is_the_centre", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {960, 540, 10}},
        ProjectionCase{"top_edge", {0, 0, 0}, {0, 0, 0}, {0, 10 * kTan30, 10}, {960, 1080, 10}},
        ProjectionCase{"right_edge", {0, 0, 0}, {0, 0, 0}, {10 * kTan30 * kAspect, 0, 10}, {1920, 540, 10}},
        ProjectionCase{"lower_left_quarter", {0, 0, 0}, {0, 0, 0}, {-5 * kTan30 * kAspect, -5 * kTan30, 10}, {480, 270, 10}},
        // Yaw 90 faces +X; its right hand is -Z.
        ProjectionCase{"yawed_right_edge", {1, 2, 3}, {0, 90, 0}, {11, 2, 3 - 10 * kTan30 * kAspect}, {1920, 540, 10}},
        // Pitch 90 looks straight down; the screen's up is then +Z.
        ProjectionCase{"looking_down", {0, 10, 0}, {90, 0, 0}, {0, 0, 5 * kTan30}, {960, 810, 10}},
        ProjectionCase{"behind_has_negative_depth", {0, 0, 0}, {0, 0, 0}, {0, 0, -10}, {960, 540, -10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectionTest, FollowsTheRenderResolutionAndStaysFiniteInTheCameraPlane) {
  Engine e;
  Camera* cam = addCamera(e, "Cam");
  // Built for a 2340 x 1080 screen, which the call without a size takes from the device. Half of
  // each half-extent to the left and down gives a quarter of the width and height, 585 and 270.
  const glm::vec3 p{-5 * kTan30 * (2340.0f / 1080), -5 * kTan30, 10};  // lower-left quarter point
  glm::vec3 full = cam->worldToScreenPoint(p);
  EXPECT_NEAR(full.x, 2340 / 4.0f, 0.05f);
  EXPECT_NEAR(full.y, 1080 / 4.0f, 0.05f);
  // The smaller size has the same aspect ratio, so the point stays at a quarter of each side, now
  // 146.25 and 67.5.
  e.device().setResolution(585, 270, true);  // a quarter, as the lowest graphics setting gives
  glm::vec3 quarter = cam->worldToScreenPoint(p);
  EXPECT_NEAR(quarter.x, 585 / 4.0f, 0.05f);
  EXPECT_NEAR(quarter.y, 270 / 4.0f, 0.05f);

  // Depth is zero here, so a plain perspective divide would give infinity. The result has to stay
  // finite for callers that use x and y before looking at the depth.
  const glm::vec3 inPlane = cam->worldToScreenPoint({3, 1, 0});
  EXPECT_EQ(inPlane.z, 0);
  EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
}

}  // namespace
}  // namespace kb::test
