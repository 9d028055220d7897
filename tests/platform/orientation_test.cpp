// Look rotations with a fallback and clamped spherical interpolation: never NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/orientation.hpp"
#include "platform/transform.hpp"

namespace kb::test {
namespace {

// For unit quaternions the dot product is the cosine of half the turn, hence the factor 2. The
// absolute value makes q and -q count as one rotation, and the cap at 1 keeps a rounding overshoot
// from making acos return NaN.
float angleBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

bool finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

TEST(OrientationTest, LookRotationFacesTheDirectionOrFallsBack) {
  const glm::quat fallback = Transform::fromEuler({0, 45, 0});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    glm::vec3 direction;
    bool usesFallback;
  };
  // Zero, tiny and non-finite vectors have no usable direction. Straight up is parallel to the
  // usual up axis, where a plain cross product would vanish, yet it must still give a real
  // rotation.
  for (const Case& c : {Case{"zero", {0, 0, 0}, true}, Case{"tiny", {1e-7f, 0, 0}, true},
                        Case{"nan", {nan, 0, 1}, true}, Case{"infinite", {inf, 0, 0}, true},
                        Case{"along_x", {3, 0, 0}, false}, Case{"straight_up", {0, 2, 0}, false},
                        Case{"down_and_back", {0, -1, -1}, false}}) {
    SCOPED_TRACE(c.name);
    const glm::quat q = lookRotationOr(c.direction, fallback);
    ASSERT_TRUE(finite(q));
    if (c.usesFallback) {
      EXPECT_EQ(q, fallback);
    } else {
      // Forward is +Z, so turning that axis by the result must give the normalized direction; the
      // input's length does not matter.
      const glm::vec3 f = q * glm::vec3(0, 0, 1);
      const glm::vec3 want = glm::normalize(c.direction);
      EXPECT_NEAR(glm::distance(f, want), 0, 1e-5f);
    }
  }
  EXPECT_EQ(Transform::toEuler(lookRotationOr({3, 0, 0}, fallback)), glm::vec3(0, 90, 0)) << "+X is yaw 90";
}

TEST(OrientationTest, SlerpIsClampedAndTakesTheShorterArc) {
  const glm::quat from = Transform::fromEuler({0, 0, 0});
  const glm::quat to = Transform::fromEuler({0, 100, 0});
  EXPECT_EQ(slerpClamped(from, to, 0), from);
  EXPECT_EQ(slerpClamped(from, to, -2), from);
  // A NaN fraction counts as 0, so the start comes back exactly.
  EXPECT_EQ(slerpClamped(from, to, std::numeric_limits<float>::quiet_NaN()), from);
  EXPECT_EQ(slerpClamped(from, to, 1), to);
  EXPECT_EQ(slerpClamped(from, to, 7), to);
  EXPECT_NEAR(angleBetween(slerpClamped(from, to, 0.06f), from), 6, 1e-3f) << "6 % of a 100 degree turn";
  // -to is the same rotation; the path is still the 100 degree one, not 260.
  EXPECT_NEAR(angleBetween(slerpClamped(from, -to, 0.5f), from), 50, 1e-3f);
  // The midpoint of 350 and 10 is 0 along the 20 degree arc, where averaging the raw angles would
  // give 180.
  EXPECT_NEAR(Transform::toEuler(slerpClamped(Transform::fromEuler({0, 350, 0}), Transform::fromEuler({0, 10, 0}), 0.5f)).y,
              0, 1e-3f)
      << "across north, not round the back";
}

}  // namespace
}  // namespace kb::test
