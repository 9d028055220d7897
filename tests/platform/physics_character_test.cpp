// The character controller: it walks on the ground, stops at walls and slides along them,
// climbs steps up to its step offset and no higher, and meets triggers as a body.
#include <gtest/gtest.h>

#include "platform/physics/character_controller.hpp"
#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Ground top at y = 0; a wall whose near face is at z = 4.8; a 0.2 m step from x = 4 and a
// 0.5 m ledge from x = -4; ramps rising along +X at 30 degrees (z = 8, from x = 9.35) and
// 60 degrees (z = 12, from x = 10.4); a trigger zone around (0, 1, -3).
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "Wall", "position": [0, 1.5, 5], "components": [{"type": "BoxCollider", "size": [10, 3, 0.4]}]},
  {"name": "Step", "position": [5, 0.1, 0], "components": [{"type": "BoxCollider", "size": [2, 0.2, 3]}]},
  {"name": "Ledge", "position": [-5, 0.25, 0], "components": [{"type": "BoxCollider", "size": [2, 0.5, 3]}]},
  {"name": "Ramp30", "position": [12, 1.5, 8], "rotation": [0, 0, 30], "components": [{"type": "BoxCollider", "size": [6, 0.2, 2]}]},
  {"name": "Ramp60", "position": [12, 2.5, 12], "rotation": [0, 0, 60], "components": [{"type": "BoxCollider", "size": [6, 0.2, 2]}]},
  {"name": "Zone", "position": [0, 1, -3], "components": [{"type": "BoxCollider", "size": [2, 2, 1], "isTrigger": true}, {"type": "Probe"}]},
  {"name": "Player", "components": [
     {"type": "CharacterController", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}, {"type": "Probe"}]}]})";

class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir.file("scenes/C.json"), kScene);
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    ASSERT_TRUE(h->load("C"));
    h->runFrames(1);
    cc = h->object("Player")->getComponent<CharacterController>();
  }
  /// Walks at `velocity` (plus gravity's pull) for `seconds` in 0.02 s moves.
  int walk(glm::vec3 velocity, float seconds) {
    int flags = 0;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i)
      flags |= cc->Move((velocity + glm::vec3(0, -2, 0)) * 0.02f);
    return flags;
  }
  glm::vec3 pos() const { return cc->transform().position(); }

  TempDir dir;
  std::unique_ptr<SceneHarness> h;
  CharacterController* cc = nullptr;
};

TEST_F(CharacterTest, WalksOnTheGroundAndStaysOnIt) {
  const int flags = walk({0, 0, 1}, 1);
  EXPECT_NEAR(pos().z, 1, 0.01);
  EXPECT_NEAR(pos().y, 0, 0.03);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_EQ(flags & CharacterController::kSides, 0);
}

TEST_F(CharacterTest, StopsAtAWallAndSlidesAlongIt) {
  const int flags = walk({0, 0, 3}, 3);
  EXPECT_TRUE(flags & CharacterController::kSides);
  EXPECT_NEAR(pos().z, 4.8 - 0.3, 0.05) << "the capsule's radius (plus skin) from the face";
  walk({2, 0, 2}, 1);
  EXPECT_NEAR(pos().x, 2, 0.05) << "the sideways part of the motion slides on";
  EXPECT_LT(pos().z, 4.8 - 0.29);
  EXPECT_NEAR(pos().y, 0, 0.03) << "never climbs the wall";
}

TEST_F(CharacterTest, ClimbsAStepWithinItsStepOffsetButNotALedgeAboveIt) {
  walk({2, 0, 0}, 3);
  EXPECT_GT(pos().x, 4.5);
  EXPECT_NEAR(pos().y, 0.2, 0.03) << "up on the 0.2 m step";
  walk({-2, 0, 0}, 6);
  EXPECT_NEAR(pos().y, 0, 0.03) << "and down again";
  EXPECT_NEAR(pos().x, -4 + 0.3, 0.05) << "the 0.5 m ledge stops it";
}

TEST_F(CharacterTest, WalksUpASlopeWithinItsSlopeLimitButNotASteeperOne) {
  cc->transform().setPosition({8, 0, 8});
  walk({2, 0, 0}, 3);
  EXPECT_GT(pos().x, 12.5);
  EXPECT_NEAR(pos().y, (pos().x - 9.35f) * std::tan(glm::radians(30.0f)), 0.25) << "on the 30 degree ramp";
  cc->transform().setPosition({8, 0, 12});
  walk({2, 0, 0}, 3);
  EXPECT_LT(pos().x, 10.6) << "its foot starts at x = 10.4";
  EXPECT_LT(pos().y, 0.35) << "the 60 degree ramp is beyond the 45 degree slope limit";
}

TEST_F(CharacterTest, FallsWhenItWalksOffAnEdgeAndLandsOnTheGround) {
  cc->transform().setPosition({5, 0.2f, 0});
  walk({0, 0, 0}, 0.2f);
  EXPECT_NEAR(pos().y, 0.2, 0.03);
  cc->transform().setPosition({5, 3, 0});
  h->runFrames(1);
  float fall = 0;
  for (int i = 0; i < 100 && !(i > 0 && cc->isGrounded()); ++i) {
    fall += 9.81f * 0.02f;
    cc->Move(glm::vec3(0, -fall, 0) * 0.02f);
  }
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(pos().y, 0.2, 0.03) << "lands on the step top";
}

TEST_F(CharacterTest, IsABodyForTriggerContacts) {
  walk({0, 0, -3}, 1);
  h->runFrames(3);
  EXPECT_EQ(h->log().count("Player enter Zone"), 1);
  EXPECT_EQ(h->log().count("Zone enter Player"), 1);
  walk({0, 0, -3}, 1);
  h->runFrames(3);
  EXPECT_EQ(h->log().count("Zone exit Player"), 1);
}

}  // namespace
}  // namespace kb::test
