// Raycast vehicles: what a WheelCollider's torques and steer angle do to the chassis, how
// motor and brake combine, the suspension's rates and the wheels' world poses.
#include <gtest/gtest.h>

#include "platform/physics/wheel_collider.hpp"
#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// A 1000 kg cart with four wheels (radius 0.3, 0.25 travel, 30 kN/m) on a wide flat ground
// whose top is at y = 0.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
  {"name": "Cart", "components": [
     {"type": "Rigidbody", "mass": 1000, "centerOfMass": [0, 0.4, 0]},
     {"type": "BoxCollider", "size": [1.6, 1, 3.6], "center": [0, 1, 0]}],
   "children": [
     {"name": "FL", "position": [-0.7, 0.45, 1.3], "components": [{"type": "WheelCollider", "radius": 0.3, "suspensionDistance": 0.25, "spring": 30000, "damper": 3000}]},
     {"name": "FR", "position": [0.7, 0.45, 1.3], "components": [{"type": "WheelCollider", "radius": 0.3, "suspensionDistance": 0.25, "spring": 30000, "damper": 3000}]},
     {"name": "RL", "position": [-0.7, 0.45, -1.3], "components": [{"type": "WheelCollider", "radius": 0.3, "suspensionDistance": 0.25, "spring": 30000, "damper": 3000}]},
     {"name": "RR", "position": [0.7, 0.45, -1.3], "components": [{"type": "WheelCollider", "radius": 0.3, "suspensionDistance": 0.25, "spring": 30000, "damper": 3000}]}]},
  {"name": "Loose", "position": [20, 1, 0], "components": [{"type": "WheelCollider"}]}]})";

class VehicleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir.file("scenes/V.json"), kScene);
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    ASSERT_TRUE(h->load("V"));
    h->allowProblems();  // the loose wheel's error is checked below
    h->runUntil(1);      // settle on the springs
  }
  WheelCollider& wheel(const char* name) { return *h->object(name)->getComponent<WheelCollider>(); }
  void drive(float motor, float brake, float steer, const std::vector<const char*>& wheels = {"FL", "FR"}) {
    for (const char* w : {"FL", "FR", "RL", "RR"}) wheel(w).brakeTorque = brake;
    for (const char* w : wheels) {
      wheel(w).motorTorque = motor;
      wheel(w).steerAngle = steer;
    }
  }
  Transform& cart() { return h->object("Cart")->transform(); }

  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

TEST_F(VehicleTest, SpringsCarryTheChassisAtTheHeightTheirRateGives) {
  // Each wheel carries a quarter of 1000 kg: 2452.5 N compress 30 kN/m by 0.082 m, so the
  // wheel's bottom sits 0.45 - (0.25 - 0.082) - 0.3 = -0.018 below the cart's origin.
  EXPECT_NEAR(cart().position().y, 0.018, 0.006);
  for (const char* w : {"FL", "FR", "RL", "RR"}) EXPECT_TRUE(wheel(w).isGrounded()) << w;
  glm::vec3 p;
  glm::quat r;
  wheel("FL").GetWorldPose(p, r);
  EXPECT_NEAR(p.y, 0.3, 0.006) << "a resting wheel's centre is one radius above the ground";
  EXPECT_NEAR(p.x, -0.7, 1e-3);
}

TEST_F(VehicleTest, PositiveMotorDrivesForwardAndPositiveSteerTurnsRight) {
  drive(400, 0, 0);
  h->runUntil(3);
  EXPECT_GT(cart().position().z, 3);
  EXPECT_NEAR(cart().position().x, 0, 0.05);
  EXPECT_GT(wheel("RL").rpm(), 0) << "rear wheels roll along";
  glm::vec3 p;
  glm::quat r;
  wheel("FL").GetWorldPose(p, r);
  EXPECT_NEAR(p.z, cart().position().z + 1.3f, 0.05) << "the pose follows the chassis";

  drive(400, 0, 30);
  h->runUntil(4);
  wheel("FL").GetWorldPose(p, r);
  const glm::vec3 axle = r * glm::vec3(1, 0, 0);
  EXPECT_LT(axle.z, -0.3) << "steered right, the axle's +X end swings back";
  h->runUntil(5);
  EXPECT_GT(cart().position().x, 1);
  const float yaw = cart().eulerAngles().y;
  EXPECT_GT(yaw, 20);
  EXPECT_LT(yaw, 180);

  drive(-400, 0, 0);
  const float zBefore = cart().position().z;
  h->runUntil(9);
  EXPECT_LT(wheel("FL").rpm(), 0) << "the reverse torque drives it backwards";
  EXPECT_LT(cart().position().z, zBefore + 1);
}

TEST_F(VehicleTest, BrakeStrongerThanTheMotorHoldsAndAWeakerOneOnlySlows) {
  struct Case {
    float motor, brake;
    float minZ, maxZ;
  };
  // Motor alone for 2 s: 2 x 400 / 0.3 N on 1000 kg, about 5 m.
  for (const Case& c : {Case{400, 900, -0.05f, 0.05f}, Case{400, 150, 0.5f, 4.0f}, Case{400, 0, 4.0f, 7.0f}}) {
    SetUp();
    const float z0 = cart().position().z;
    drive(c.motor, c.brake, 0);
    h->runUntil(3);
    const float dz = cart().position().z - z0;
    EXPECT_GT(dz, c.minZ) << "motor " << c.motor << " brake " << c.brake;
    EXPECT_LT(dz, c.maxZ) << "motor " << c.motor << " brake " << c.brake;
  }
}

TEST_F(VehicleTest, WheelsWithoutADynamicBodyReportTheirMountLoweredByTheTravel) {
  EXPECT_EQ(h->log().count("WheelCollider on Loose has no Rigidbody above it"), 1);
  glm::vec3 p;
  glm::quat r;
  wheel("Loose").GetWorldPose(p, r);
  EXPECT_NEAR(p.y, 1 - 0.3f, 1e-5);

  // A kinematic chassis carries no vehicle: its wheels fall back the same way.
  h->object("Cart")->getComponent<Rigidbody>()->isKinematic = true;
  drive(400, 0, 0);
  h->runUntil(2);
  wheel("FL").GetWorldPose(p, r);
  EXPECT_NEAR(p.y, cart().position().y + 0.45f - 0.25f, 1e-4);
  EXPECT_NEAR(cart().position().z, 0, 1e-3);
}

}  // namespace
}  // namespace kb::test
