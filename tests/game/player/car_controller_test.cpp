// Car driving: what the controller writes to its wheel colliders from the axes, the Space
// key and the on-screen controls; the visible wheels; the head light and the spinning wheel.
#include "platform/audio/null_audio_output.hpp"
#include "platform/colliders.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "player/car_controller.hpp"
#include "player/head_light.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace kb::test {
namespace {

// A car on flat ground; `refs` are the CarController's wheel references.
std::string car(const std::string& refs = kWheelRefs) {
  // refs is pasted after a trailing comma, so it must hold at least one field and must not begin
  // with a comma. A test can pass a shorter list to leave wheels unset.
  return R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
    {"name": "Car", "components": [{"type": "Rigidbody", "mass": 1000, "centerOfMass": [0, 0.4, 0]},
       {"type": "BoxCollider", "size": [1.6, 1, 3.6], "center": [0, 1, 0]},
       {"type": "CarController", "motorForce": 400, "breakForce": 900, "maxSteerAngle": 30, )" +
         refs + R"(}],
     "children": [)" + fourWheels() + "]}";
}

// Drives through the engine's input as a player would, then reads the values that arrived at the
// wheel colliders.
class CarTest : public PlayerFixture {
 protected:
  // "FL" names the visible wheel and "FLCollider" the object with its collider, so tests can use
  // one short name for both.
  WheelCollider& w(const char* name) { return component<WheelCollider>(std::string(name) + "Collider"); }
  CarController& controller() { return component<CarController>("Car"); }
  /// Holds the raw axes long enough for the smoothed ones to reach them.
  void hold(float horizontal, float vertical, bool space) {
    Input& in = h->engine().input();
    in.setAxis("Horizontal", horizontal);
    in.setAxis("Vertical", vertical);
    in.setKey("Space", space);
    // The torques are compared almost exactly, so the smoothed axes must have reached their ends
    // by now. The raw values stay set after the return and go on acting in later frames.
    h->runUntil(h->engine().time() + 0.8);
  }
};

TEST_F(CarTest, UncontrolledCarIgnoresInputAndKeepsWhatTheWheelsWereLastGiven) {
  scene("Level", car());
  start("Level");
  // A value that is neither zero nor a multiple of the motor force: a controller that wrote
  // anything while switched off, even zeros, would overwrite it.
  w("FL").motorTorque = 123;
  hold(1, 1, true);
  controller().SetVertical(1);
  h->runFrames(5);
  EXPECT_FLOAT_EQ(w("FL").motorTorque, 123);
  for (const char* n : {"FR", "RL", "RR"}) EXPECT_FLOAT_EQ(w(n).motorTorque, 0) << n;
  for (const char* n : {"FL", "FR", "RL", "RR"}) {
    EXPECT_FLOAT_EQ(w(n).brakeTorque, 0) << n;
    EXPECT_FLOAT_EQ(w(n).steerAngle, 0) << n;
  }
}

// Key and screen values are summed before scaling, with no limit on the sum. Full throttle on both
// gives (1 + 1) * 400 = 800, and full right plus half on screen gives (1 + 0.5) * 30 = 45 degrees,
// beyond maxSteerAngle.
TEST_F(CarTest, AxesAndOnScreenControlsAddUpUnclampedIntoTorquesAndSteering) {
  struct Case {
    float horizontal, vertical;
    bool space;
    float touchH, touchV;
    float motor, brake, steer;  // on the front wheels
  };
  const Case cases[] = {
      {0, 1, false, 0, 1, 800, 0, 0},       // keyboard and screen throttle: twice motorForce
      {0, 1, true, 0, 0, 400, 900, 0},      // braking keeps the motor torque
      {-1, 0, false, 0, 0, 0, 0, -30},      // full left
      {1, -1, false, 0.5f, 0, -400, 0, 45}, // reverse; screen steering on top of the keys
  };
  scene("Level", car());
  start("Level");
  controller().controllable = true;
  for (const Case& c : cases) {
    // Set in every case, zeros included, because the same controller runs through the whole table
    // and a screen value from the case before would be added in.
    controller().SetHorizontal(c.touchH);
    controller().SetVertical(c.touchV);
    hold(c.horizontal, c.vertical, c.space);
    for (const char* n : {"FL", "FR"}) {
      EXPECT_FLOAT_EQ(w(n).motorTorque, c.motor) << n << " v" << c.vertical;
      EXPECT_FLOAT_EQ(w(n).steerAngle, c.steer) << n << " h" << c.horizontal;
    }
    // Drive and steering go to the front wheels alone, while the brake torque checked below goes
    // to all four.
    for (const char* n : {"RL", "RR"}) {
      EXPECT_FLOAT_EQ(w(n).motorTorque, 0) << n;
      EXPECT_FLOAT_EQ(w(n).steerAngle, 0) << n;
    }
    for (const char* n : {"FL", "FR", "RL", "RR"}) EXPECT_FLOAT_EQ(w(n).brakeTorque, c.brake) << n;
    EXPECT_EQ(controller().isBreaking, c.space);
    EXPECT_FLOAT_EQ(controller().currentbreakForce, c.brake);
    EXPECT_FLOAT_EQ(controller().currentSteerAngle, c.steer);
  }
}

TEST_F(CarTest, TheEngineIsHeardOnlyWhileDrivenAndGrowsLouderWithSpeed) {
  scene("Level", car());
  start("Level");
  // The cast to a reference throws if the harness ever runs with another audio output, so the test
  // cannot go on with wrong data.
  auto& out = dynamic_cast<NullAudioOutput&>(h->engine().audio());
  h->runFrames(3);
  EXPECT_TRUE(out.played().empty()) << "a parked car is silent";
  controller().controllable = true;
  h->runFrames(2);
  ASSERT_EQ(out.playingClips(), std::vector<std::string>{CarController::kEngineClip});
  // The engine loop is the one clip playing, so the latest audio event belongs to its voice.
  const AudioVoice voice = out.events().back().voice;
  EXPECT_NEAR(out.volume(voice), CarController::kIdleVolume, 0.02) << "idling";
  h->object("Car")->getComponent<Rigidbody>()->setVelocity({0, 0, 7.5f});
  h->runFrames(1);
  // The speed is read again after the frame instead of assuming 7.5, since the physics step may
  // have changed it.
  EXPECT_NEAR(out.volume(voice), CarController::engineVolume(glm::length(h->object("Car")->getComponent<Rigidbody>()->velocity())),
              1e-4);
  EXPECT_GT(out.volume(voice), 0.55f);
  controller().controllable = false;
  h->runFrames(1);
  EXPECT_TRUE(out.playingClips().empty()) << "stops when the player gets out";

  // Speed counts by its size, so reversing at full speed is as loud as driving forward, and the
  // volume stops at 1 beyond full speed.
  struct Case {
    float speed, volume;
  } cases[] = {{0, CarController::kIdleVolume}, {-CarController::kFullSpeed, 1}, {2 * CarController::kFullSpeed, 1}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CarController::engineVolume(c.speed), c.volume) << c.speed;
}

TEST_F(CarTest, ACarWithAnEngineLoopOfItsOwnKeepsItAndOnlySetsItsVolume) {
  std::string scene = car();
  // The audio source is inserted ahead of the controller in the same component list. If the
  // searched text ever changes in car(), find returns npos and replace throws instead of testing
  // the wrong scene.
  const std::string source = R"({"type": "CarController",)";
  scene.replace(scene.find(source), source.size(),
                R"({"type": "AudioSource", "clip": "sfx/angkot-engine.ogg", "loop": true}, {"type": "CarController",)");
  // The local string hides the fixture's scene method, hence the explicit this.
  this->scene("Level", scene);
  start("Level");
  auto& out = dynamic_cast<NullAudioOutput&>(h->engine().audio());
  h->runFrames(2);
  EXPECT_EQ(out.playingClips(), std::vector<std::string>{"sfx/angkot-engine.ogg"}) << "no second engine";
  const AudioVoice voice = out.events().back().voice;
  // Unlike a car without a source of its own, which is silent when parked, this one keeps playing
  // and is only held at the idle volume.
  EXPECT_NEAR(out.volume(voice), CarController::kIdleVolume, 1e-4) << "parked";
  controller().controllable = true;
  h->object("Car")->getComponent<Rigidbody>()->setVelocity({0, 0, 15});
  h->runFrames(2);  // the source may update before the controller: its volume lands a frame later
  EXPECT_GT(out.volume(voice), 0.6f);
  EXPECT_EQ(out.playingClips(), std::vector<std::string>{"sfx/angkot-engine.ogg"});
}

TEST_F(CarTest, VisibleWheelsTakeTheColliderPoses) {
  scene("Level", car());
  start("Level");
  controller().controllable = true;
  // Half steering is 0.5 * 30 = 15 degrees, the angle the last check relies on.
  hold(0.5f, 1, false);
  h->runUntil(3);
  EXPECT_GT(object("Car").transform().position().z, 2);
  // A frame ends with the physics step, which has moved the wheels since the controller
  // placed the visible ones: one more controller step brings them level.
  controller().fixedUpdate();
  for (const char* n : {"FL", "FR", "RL", "RR"}) {
    glm::vec3 p;
    glm::quat r;
    w(n).GetWorldPose(p, r);
    const Transform& t = object(n).transform();
    EXPECT_LT(glm::distance(t.position(), p), 1e-4f) << n;
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_GT(std::abs(glm::dot(t.rotation(), r)), 0.99999f) << n;
  }
  glm::vec3 p;
  glm::quat r;
  w("FL").GetWorldPose(p, r);
  // Steered right by 15 degrees: the axle's right end swings back by sin 15.
  EXPECT_NEAR(glm::dot(r * glm::vec3(1, 0, 0), object("Car").transform().forward()), -std::sin(glm::radians(15.0f)), 0.01);
}

// Only the front right pair is given, so six of the eight references are missing. They are named
// together in a single message, which must not repeat although the controller runs on every step
// of the hold.
TEST_F(CarTest, AWheelNotSetIsSkippedWithOneErrorAndTheOthersStillDrive) {
  scene("Level", car(R"("frontRightWheelCollider": {"ref": "FRCollider"}, "frontRightWheelTransform": {"ref": "FR"})"));
  start("Level");
  h->allowProblems();
  controller().controllable = true;
  hold(1, 1, false);
  EXPECT_FLOAT_EQ(w("FR").motorTorque, 400);
  EXPECT_FLOAT_EQ(w("FR").steerAngle, 30);
  EXPECT_FLOAT_EQ(w("FL").motorTorque, 0);
  EXPECT_EQ(errors(), 1);
  EXPECT_TRUE(h->log().contains(
      "CarController on 'Car': frontLeftWheelCollider, rearLeftWheelCollider, rearRightWheelCollider, "
      "frontLeftWheelTransform, rearLeftWheelTransform, rearRightWheelTransform not set; skipped when driving"));
}

// One lamp under a HeadLight, with the saved preference and the lamp's state in the scene chosen
// separately.
class HeadLightTest : public PlayerFixture {
 protected:
  void play(int saved, bool lampOn) {
    scene("Level", std::string(R"({"name": "Car", "components": [{"type": "HeadLight", "headLight": {"ref": "Lamp"}}],
                                   "children": [{"name": "Lamp", "active": )") + (lampOn ? "true" : "false") + "}]}");
    start("Level", [saved](Engine& e) { e.prefs().setInt("KumbaringGame-headLightOn", saved); });
  }
  bool lamp() { return object("Lamp").activeSelf(); }
};

TEST_F(HeadLightTest, TakesTheSavedStateAtTwoPointThreeSeconds) {
  for (int saved : {0, 1}) {
    h.reset();
    // The lamp starts opposite to the saved value, so taking over the saved state is visible in
    // both passes.
    play(saved, !saved);
    h->runUntil(2.25);
    EXPECT_EQ(lamp(), !saved) << "the scene's state until then";
    h->runUntil(2.35);
    EXPECT_EQ(lamp(), saved == 1);
    EXPECT_EQ(component<HeadLight>("Car").lightIsOn, saved == 1);
  }
}

// The first toggle comes before the initialisation at 2.3 s. If it changed the lamp without
// saving, the initialisation would read the old 0 and switch the lamp off again.
TEST_F(HeadLightTest, ToggleSavesAtOnceAndAnEarlyToggleIsWhatTheInitReads) {
  play(0, false);
  component<HeadLight>("Car").ToggleHeadLight();
  EXPECT_TRUE(lamp());
  EXPECT_EQ(h->engine().prefs().getInt("KumbaringGame-headLightOn"), 1);
  h->runUntil(2.4);
  EXPECT_TRUE(lamp()) << "the saved value was the toggled one";
  component<HeadLight>("Car").ToggleHeadLight();
  EXPECT_FALSE(lamp());
  EXPECT_EQ(gm().headLightOn, 0);
  EXPECT_EQ(h->engine().prefs().getInt("KumbaringGame-headLightOn"), 0);
}

TEST_F(PlayerFixture, RotatingWheelTurnsByItsAnglesEveryPhysicsStep) {
  frameTime = 1.0 / 30;  // the angle is per step, not per frame or second
  scene("Level", R"({"name": "Fan", "components": [{"type": "RotatingWheel", "RotationSpeedY": 1.5}]})");
  start("Level");
  // The result is 72 degrees. Turning once per frame would give 29 * 1.5 = 43.5, and turning by
  // degrees per second about 1.45, so the three readings cannot be confused.
  h->runUntil(0.999);  // frames up to 0.9667 s: 48 physics steps
  EXPECT_NEAR(object("Fan").transform().eulerAngles().y, 48 * 1.5, 1e-3);
}

}  // namespace
}  // namespace kb::test
