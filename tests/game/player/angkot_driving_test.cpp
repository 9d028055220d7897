// The angkot of the test street, as tuned in data/scenes/TestStreet.json, drives like a
// small minibus: it climbs a gentle slope from rest, stops within a few metres from
// 30 km/h under full brake, and stays on its wheels through a full-lock turn at low speed.
#include <fstream>
#include <sstream>

#include "platform/colliders.hpp"
#include "platform/json.hpp"
#include "player/car_controller.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace kb::test {
namespace {

constexpr float kGroundTop = -0.75f;
constexpr float kRampStart = 40;  // the 10 % ramp starts at this z
const float kRampAngle = std::atan(0.1f);

// The car object of the test street, without its entry trigger (which refers to the
// street's driving controls).
std::string streetCar(const glm::vec3& position, const glm::vec3& rotation) {
  std::ifstream in(std::string(KUMBARING_SOURCE_DIR) + "/data/scenes/TestStreet.json");
  std::stringstream text;
  text << in.rdbuf();
  Json scene = *parseJson(text.str());
  for (Json& o : scene["objects"]) {
    if (o["name"] != "Car") continue;
    Json& children = o["children"];
    for (auto it = children.begin(); it != children.end();)
      it = (*it)["name"] == "CarEntry" ? children.erase(it) : it + 1;
    o["position"] = {position.x, position.y, position.z};
    o["rotation"] = {rotation.x, rotation.y, rotation.z};
    return toJsonText(o);
  }
  ADD_FAILURE() << "no Car in TestStreet";
  return "";
}

class AngkotTest : public PlayerFixture {
 protected:
  void SetUp() override { frameTime = 0.02; }
  /// Flat ground, then a 60 m ramp rising at 10 % from z = kRampStart.
  void play(const glm::vec3& carPosition, const glm::vec3& carRotation = {0, 0, 0}) {
    const float c = std::cos(kRampAngle), s = std::sin(kRampAngle);
    // The slab's top face starts at ground level at the ramp's foot.
    const glm::vec3 topCentre(0, kGroundTop + 30 * s, kRampStart + 30 * c);
    const glm::vec3 centre = topCentre - 0.25f * glm::vec3(0, c, -s);
    std::ostringstream ramp;
    ramp << R"({"name": "Ramp", "position": [)" << centre.x << ", " << centre.y << ", " << centre.z
         << R"(], "rotation": [)" << -glm::degrees(kRampAngle) << R"(, 0, 0],
              "components": [{"type": "BoxCollider", "size": [20, 0.5, 60]}]})";
    scene("Road", R"({"name": "Ground", "position": [0, -1.25, 0], "components": [{"type": "BoxCollider", "size": [300, 1, 300]}]}, )" +
                      ramp.str() + ", " + streetCar(carPosition, carRotation));
    start("Road");
    component<CarController>("Car").controllable = true;
  }
  void drive(float steer, float throttle, bool brake) {
    Input& in = h->engine().input();
    in.setAxis("Horizontal", steer);
    in.setAxis("Vertical", throttle);
    in.setKey("Space", brake);
  }
  Transform& car() { return object("Car").transform(); }
  /// Speed over the ground. (The vertical velocity read after a step carries that step's
  /// suspension push, which the next step's gravity takes back.)
  float speed() {
    const glm::vec3 v = component<Rigidbody>("Car").velocity();
    return glm::length(glm::vec2(v.x, v.z));
  }
  float rampHeight(float z) { return kGroundTop + (z - kRampStart) * 0.1f; }
};

TEST_F(AngkotTest, ClimbsAGentleSlopeFromRest) {
  // Parked on the ramp, 15 m up it, held by the brake while it settles.
  const float z = kRampStart + 15;
  play({0, rampHeight(z) + 0.05f, z}, {-glm::degrees(kRampAngle), 0, 0});
  drive(0, 0, true);
  h->runUntil(1.5);
  const glm::vec3 parked = car().position();
  EXPECT_NEAR(parked.y, rampHeight(parked.z), 0.08) << "resting on its wheels on the ramp";
  drive(0, 1, false);
  h->runUntil(6.5);
  const glm::vec3 climbed = car().position();
  EXPECT_GT(climbed.z - parked.z, 12) << "5 s of full throttle up a 10 % slope";
  EXPECT_GT(climbed.y - parked.y, 1.2);
  EXPECT_GT(component<Rigidbody>("Car").velocity().z, 4) << "still climbing, at over 14 km/h";
}

TEST_F(AngkotTest, StopsWithinAFewMetresFrom30KmhUnderFullBrake) {
  play({0, kGroundTop + 0.05f, 0});
  drive(0, 1, false);
  const float target = 30 / 3.6f;
  while (speed() < target && h->engine().time() < 20) h->runFrames(1);
  ASSERT_GE(speed(), target) << "it reaches 30 km/h";
  const float reachedAt = static_cast<float>(h->engine().time());
  EXPECT_LT(reachedAt, 8) << "in a few seconds";
  const glm::vec3 from = car().position();
  drive(0, 0, true);
  while (speed() > 0.05f && h->engine().time() < reachedAt + 10) h->runFrames(1);
  const float distance = glm::distance(car().position(), from);
  EXPECT_LT(distance, 6) << "within a few metres";
  EXPECT_GT(distance, 2) << "but not as if it hit a wall";
  EXPECT_NEAR(car().position().x, 0, 0.3) << "straight";
  EXPECT_GT((car().rotation() * glm::vec3(0, 1, 0)).y, 0.99f);
  h->runUntil(h->engine().time() + 1);
  EXPECT_LT(speed(), 0.05f) << "and it stays stopped";
}

TEST_F(AngkotTest, StaysOnItsWheelsThroughAFullLockTurnAtLowSpeed) {
  for (float lock : {1.0f, -1.0f}) {
    h.reset();
    play({0, kGroundTop + 0.05f, -100});
    drive(0, 0.6f, false);
    while (speed() < 15 / 3.6f && h->engine().time() < 20) h->runFrames(1);
    drive(lock, 0.6f, false);
    float lowestUp = 1;
    float turned = 0;
    float yaw = car().eulerAngles().y;
    for (int i = 0; i < 300; ++i) {
      h->runFrames(1);
      lowestUp = std::min(lowestUp, (car().rotation() * glm::vec3(0, 1, 0)).y);
      float now = car().eulerAngles().y, d = now - yaw;
      turned += d > 180 ? d - 360 : d < -180 ? d + 360 : d;
      yaw = now;
    }
    EXPECT_GT(lowestUp, 0.97f) << "lock " << lock << ": hardly leans, never tips";
    EXPECT_GT(turned * lock, 270) << "lock " << lock << ": positive steer turns right";
    for (const char* w : {"FrontLeftWheelCollider", "FrontRightWheelCollider", "RearLeftWheelCollider", "RearRightWheelCollider"})
      EXPECT_TRUE(component<WheelCollider>(w).isGrounded()) << w;
  }
}

}  // namespace
}  // namespace kb::test
