// Rigid bodies on static geometry: gravity, resting contact, the collider enabled flag,
// switching kinematic at run time, and trigger contacts with the parts of a compound body.
#include <gtest/gtest.h>

#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Ground: a 40 x 1 x 40 slab whose top is at y = 0.
constexpr const char* kGround =
    R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})";

class BodiesTest : public ::testing::Test {
 protected:
  SceneHarness& start(const std::string& objects) {
    writeFile(dir.file("scenes/P.json"), std::string(R"({"objects": [)") + kGround + ", " + objects + "]}");
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    EXPECT_TRUE(h->load("P"));
    return *h;
  }
  glm::vec3 pos(const char* name) { return h->object(name)->transform().position(); }
  Rigidbody* body(const char* name) { return h->object(name)->getComponent<Rigidbody>(); }

  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

TEST_F(BodiesTest, DroppedBoxFallsUnderGravityAndComesToRestOnTheGround) {
  auto& s = start(R"({"name": "Crate", "position": [0, 3, 0], "rotation": [0, 30, 0],
                      "components": [{"type": "Rigidbody", "mass": 5}, {"type": "BoxCollider", "size": [1, 1, 1]}]},
                     {"name": "Balloon", "position": [3, 3, 0],
                      "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"}]})");
  s.runUntil(0.5);
  // Free fall: 3 m - 2.5 m (box half height) takes sqrt(2 * 2.5 / 9.81) = 0.71 s.
  EXPECT_NEAR(pos("Crate").y, 3 - 0.5 * 9.81 * 0.5 * 0.5, 0.15);
  EXPECT_LT(body("Crate")->velocity().y, -4);
  s.runUntil(3);
  EXPECT_NEAR(pos("Crate").y, 0.5, 0.03);
  EXPECT_NEAR(pos("Crate").x, 0, 0.01);
  EXPECT_NEAR(h->object("Crate")->transform().eulerAngles().y, 30, 0.5) << "a flat landing keeps the yaw";
  EXPECT_FLOAT_EQ(pos("Balloon").y, 3) << "no gravity, no fall";
}

TEST_F(BodiesTest, DisablingTheGroundColliderLetsABodyFallThrough) {
  auto& s = start(R"({"name": "Crate", "position": [0, 1, 0],
                      "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
  s.runUntil(1);
  EXPECT_NEAR(pos("Crate").y, 0.5, 0.03);
  s.object("Ground")->getComponent<BoxCollider>()->setColliderEnabled(false);
  s.runUntil(2);
  EXPECT_LT(pos("Crate").y, -1) << "the ground no longer holds it";
}

TEST_F(BodiesTest, KinematicFlagSwitchesAtRunTimeBetweenFollowingTheTransformAndFalling) {
  auto& s = start(R"({"name": "Hand", "position": [0, 2, 0]},
                     {"name": "Crate", "position": [0, 2, 0],
                      "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})");
  s.runUntil(1);
  EXPECT_FLOAT_EQ(pos("Crate").y, 2) << "a kinematic body does not fall";

  // Carried: parented to a moving hand, it goes where the hand goes.
  GameObject* crate = s.object("Crate");
  crate->setParent(s.object("Hand"), true);
  s.object("Hand")->transform().setPosition({4, 2, 1});
  s.runUntil(1.5);
  EXPECT_NEAR(pos("Crate").x, 4, 1e-4);
  EXPECT_NEAR(pos("Crate").z, 1, 1e-4);

  // Dropped: back to the root, dynamic again, and it falls from rest.
  crate->setParent(nullptr, true);
  body("Crate")->isKinematic = false;
  s.runUntil(3);
  EXPECT_NEAR(pos("Crate").y, 0.25, 0.03);
  EXPECT_NEAR(pos("Crate").x, 4, 0.05) << "released from rest: no sideways throw";

  body("Crate")->isKinematic = true;
  crate->transform().setPosition({-2, 3, 0});
  s.runUntil(4);
  EXPECT_FLOAT_EQ(pos("Crate").y, 3);
}

TEST_F(BodiesTest, TriggerContactNamesThePartOfACompoundThatTouchesIt) {
  // Cart: a body with a box on its own object and one on a child 2 m ahead. Only the
  // child's box reaches into the zone; the sensor is the cart's own trigger and never
  // reports the cart itself.
  auto& s = start(R"({"name": "Cart", "position": [0, 0.5, 0],
                      "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "Probe"}],
                      "children": [{"name": "Nose", "position": [0, 0, 2],
                                    "components": [{"type": "BoxCollider"}, {"type": "Probe"}]},
                                   {"name": "Sensor",
                                    "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true},
                                                   {"type": "Probe"}]}]},
                     {"name": "Zone", "position": [0, 0.5, 2.8],
                      "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true}, {"type": "Probe"}]})");
  s.runUntil(1);
  const auto infos = s.log().texts(LogLevel::Info);
  auto has = [&](const std::string& line) { return std::count(infos.begin(), infos.end(), line); };
  EXPECT_EQ(has("Nose enter Zone"), 1);
  EXPECT_EQ(has("Zone enter Nose"), 1);
  EXPECT_EQ(has("Cart enter Zone"), 0) << "the cart's own box is 1.8 m away";
  EXPECT_EQ(has("Sensor enter Cart") + has("Sensor enter Nose") + has("Cart enter Sensor"), 0)
      << "a body's own colliders never meet";
  EXPECT_EQ(has("Sensor enter Ground"), 1) << "a body's trigger does meet static geometry";
}

TEST_F(BodiesTest, RaycastHitsTheNearestSolidColliderAndIgnoresTriggers) {
  auto& s = start(R"({"name": "Fog", "position": [0, 2, 0],
                      "components": [{"type": "BoxCollider", "size": [4, 1, 4], "isTrigger": true}]})");
  s.runFrames(1);
  PhysicsWorld::RaycastHit hit;
  ASSERT_TRUE(s.engine().physics().raycast({1, 5, 1}, {0, -1, 0}, 10, &hit));
  EXPECT_NEAR(hit.distance, 5, 1e-3);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4);
  EXPECT_EQ(hit.collider, s.object("Ground")->getComponent<BoxCollider>());
  EXPECT_FALSE(s.engine().physics().raycast({1, 5, 1}, {0, 1, 0}, 10));
}

}  // namespace
}  // namespace kb::test
