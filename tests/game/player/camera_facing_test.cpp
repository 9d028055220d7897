// The follow camera, facing a named object and constant-velocity movement.
#include "player/cam_follows_player.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace kb::test {
namespace {

// Runs tiny scenes written as inline JSON and compares the resulting transforms with values worked
// out by hand, for a camera that follows, an object that turns to a target and objects that drift.
// Each test writes its scene, starts it, runs a known number of frames and then reads positions or
// directions. The expected numbers depend on the 0.02 s frame time set here, so changing it means
// working them out again.
class CameraTest : public PlayerFixture {
 protected:
  void SetUp() override { frameTime = 0.02; }  // one physics step per frame
};

TEST_F(CameraTest, FollowCameraClosesItsRateTimesTheStepOfTheWayAndLooksAtItsTarget) {
  struct Case {
    float sSpeed;
    float share;  // of the remaining distance covered in one 0.02 s step
  };
  // The share is sSpeed * 0.02, held at 1: 10 gives 0.2 and 50 gives exactly 1. 500 would give 10
  // and throw the camera far past its goal without the limit, and 0 leaves it where it is.
  for (const Case& c : {Case{10, 0.2f}, Case{50, 1}, Case{500, 1}, Case{0, 0}}) {
    // Drops the previous case's engine so that the camera starts from the origin again.
    h.reset();
    scene("Level", R"({"name": "Cam", "position": [0, 0, 0],
                       "components": [{"type": "CamFollowsPlayer", "cameraTarget": {"ref": "Car"}, "dist": [0, 2, -5],
                                       "lookTarget": {"ref": "Car"}, "sSpeed": )" + std::to_string(c.sSpeed) + R"(}]},
                      {"name": "Car", "position": [10, 0, 5], "rotation": [0, 90, 0]})");
    start("Level");
    h->runFrames(1);
    // The goal is the target plus the offset in world axes: the car's yaw does not turn it.
    const glm::vec3 goal(10, 2, 0);
    // With sSpeed 10 the camera should be at (2, 0.4, 0). Had the car's yaw of 90 degrees turned
    // the offset, the goal would be (5, 2, 5) instead.
    const glm::vec3 p = object("Cam").transform().position();
    EXPECT_NEAR(p.x, goal.x * c.share, 1e-4) << c.sSpeed;
    EXPECT_NEAR(p.y, goal.y * c.share, 1e-4) << c.sSpeed;
    EXPECT_NEAR(p.z, goal.z * c.share, 1e-4) << c.sSpeed;
    const glm::vec3 toCar = glm::normalize(glm::vec3(10, 0, 5) - p);
    // For unit vectors this allows an error of less than one degree. The direction is taken from
    // the camera's new position, so looking before moving would fail in the cases where it moves.
    EXPECT_GT(glm::dot(object("Cam").transform().forward(), toCar), 0.9999f) << c.sSpeed;
  }
}

TEST_F(CameraTest, FaceTowardsKeepsFacingAMovingTargetAndTiltsToIt) {
  // No lookTargetName is given, so the component's default must find PlayerFoot.
  scene("Level", R"({"name": "Doll", "position": [0, 0, 0], "components": [{"type": "FaceTowards"}]},
                    {"name": "PlayerFoot", "position": [0, 0, 10]})");
  start("Level");
  h->runFrames(1);
  EXPECT_NEAR(object("Doll").transform().eulerAngles().y, 0, 1e-3);
  // The target is now as far up as it is to the side, so the unit direction is (0.7071, 0.7071,
  // 0).
  object("PlayerFoot").transform().setPosition({10, 10, 0});
  h->runFrames(1);
  const glm::vec3 f = object("Doll").transform().forward();
  EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-4);
  EXPECT_NEAR(f.y, std::sqrt(0.5f), 1e-4) << "looks up at it";
  // Looking up 45 degrees is a pitch of -45, which reads as 315.
  EXPECT_NEAR(object("Doll").transform().eulerAngles().x, 315, 1e-2);
}

TEST_F(CameraTest, FaceTowardsWithoutItsTargetLogsOnceAndStaysPut) {
  scene("Level", R"({"name": "Doll", "rotation": [0, 30, 0], "components": [{"type": "FaceTowards", "lookTargetName": "Nobody"}]})");
  start("Level");
  h->allowProblems();
  h->runFrames(5);
  // Five frames and a single entry: the missing target is not reported again on each update.
  EXPECT_EQ(h->log().count("FaceTowards on 'Doll': no scene object named 'Nobody' to face"), 1);
  EXPECT_NEAR(object("Doll").transform().eulerAngles().y, 30, 1e-3);
}

TEST_F(CameraTest, MovementMovesAtItsVelocityAndAZeroVectorNever) {
  scene("Level", R"({"name": "Cloud", "position": [1, 2, 3], "components": [{"type": "Movement", "movementVector": [0, 0, 0]}]},
                    {"name": "Bird", "position": [0, 5, 0], "components": [{"type": "Movement", "movementVector": [2, 0, -1]}]})");
  start("Level");
  // 50 updates of 0.02 s make one second, so the bird's displacement equals its velocity vector.
  h->runFrames(49);  // with the first frame's, one second of updates
  const glm::vec3 cloud = object("Cloud").transform().position();
  // Compared exactly, without a tolerance, because a zero vector must not shift the position even
  // by rounding.
  EXPECT_EQ(cloud, glm::vec3(1, 2, 3));
  const glm::vec3 bird = object("Bird").transform().position();
  EXPECT_NEAR(bird.x, 2, 1e-4);
  EXPECT_NEAR(bird.z, -1, 1e-4);
}

}  // namespace
}  // namespace kb::test
