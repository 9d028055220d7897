// Boarding and leaving the car, the saved car pose text and its restoring on scene entry.
#include <clocale>
#include <cmath>
#include <locale>
#include <sstream>

#include "player/car_controller.hpp"
#include "player/car_pose.hpp"
#include "player/player_car_rig.hpp"
#include "story/jumpscare_detector.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace kb::test {
namespace {

// Numbers use "," as the decimal separator while this lives, in the C library when a
// German locale is installed and in the C++ global locale always.
class CommaLocale {
 public:
  // Passing nullptr only queries the current locale. The answer is copied into a string because
  // later setlocale calls may overwrite the buffer it points to.
  CommaLocale() : previousC_(std::setlocale(LC_NUMERIC, nullptr)) {
    // The first installed name wins. If none is installed, the C library keeps its own locale and
    // only the C++ streams see the comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
      if (std::setlocale(LC_NUMERIC, name)) break;
    // The locale object owns the facet and deletes it with its last copy, so the bare new needs no
    // matching delete. global() returns the locale it replaces, which the destructor needs.
    previous_ = std::locale::global(std::locale(std::locale::classic(), new Comma));
  }
  // The C++ locale goes back first: installing a named one also resets the C library's categories,
  // so the saved LC_NUMERIC has to be written last to hold.
  ~CommaLocale() {
    std::locale::global(previous_);
    std::setlocale(LC_NUMERIC, previousC_.c_str());
  }

 private:
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  std::string previousC_;
  std::locale previous_;
};

// Formats each float under a comma locale, compares the text, then parses that text back. This
// covers both directions of the saved pose format, which uses the comma as its field separator and
// so cannot have it inside a number.
TEST(CarPoseTest, NumbersTakeTheShortestFormOfAtMostSevenDigitsWithAPointInAnyLocale) {
  struct Case {
    float value;
    const char* text;
  };
  // Seven significant digits decide the form: 1234.5678 is cut to 1234.568, 1234567 still fits as
  // it is, and the eight digits of 12345678 need an exponent. Negative zero loses its sign, and
  // 9.9999999f is already 10 as a float.
  const Case cases[] = {
      {0, "0"}, {-0.0f, "0"}, {0.1f, "0.1"}, {-0.7225652f, "-0.7225652"}, {0.1504904f, "0.1504904"},
      {270, "270"}, {1234.5678f, "1234.568"}, {1234567, "1234567"}, {12345678, "1.234568e+07"},
      {1e-5f, "1e-05"}, {0.0001f, "0.0001"}, {1.5e8f, "1.5e+08"}, {-3.4028235e38f, "-3.402823e+38"},
      {100, "100"}, {9.9999999f, "10"}, {0.00012345f, "0.00012345"},
      // Floats a hair off a short decimal (as a script's move or the physics leave them):
      // no 7 digits read them back, so 7 digits are written without their trailing zeros.
      {std::nextafter(0.1f, 1.f), "0.1"}, {std::nextafter(-0.742151f, 0.f), "-0.742151"},
      {std::nextafter(2.5f, 3.f), "2.5"}, {std::nextafter(1.5e8f, 2e8f), "1.5e+08"},
      {std::nextafter(1e-5f, 1.f), "1e-05"},
  };
  // Has to be alive before the probe is built, because a stream takes the global locale at its
  // construction.
  CommaLocale comma;
  std::ostringstream probe;
  probe << 0.5;
  EXPECT_EQ(probe.str(), "0,5") << "the locale really is a comma locale";
  for (const Case& c : cases) {
    EXPECT_EQ(CarPose::formatNumber(c.value), c.text);
    const auto back = CarPose::parseNumber(c.text);
    ASSERT_TRUE(back) << c.text;
    // The tolerance is relative, as rounding to seven digits shifts a value by at most about 5e-7
    // of its size. For zero it shrinks to nothing, so zero must come back exactly.
    EXPECT_NEAR(*back, c.value, std::abs(c.value) * 1e-6f) << c.text;
  }
  // The fields are x, y, z and then yaw in degrees; pitch and roll have no place in the text.
  EXPECT_EQ((CarPose{{-1.5f, 0.25f, 100}, 359.5f}).text(), "-1.5,0.25,100,359.5");
  const auto pose = CarPose::parse("0,-0.7225652,0.1504904,0");
  ASSERT_TRUE(pose);
  EXPECT_EQ(pose->position, glm::vec3(0, -0.7225652f, 0.1504904f));
}

// Covers too few fields, an empty last field, wrong separators, non-finite values, a number too
// large for a float (1e99) and stray spaces at either end. The last text does split into four
// fields at its commas, but "5;1" is not a number.
TEST(CarPoseTest, TextsThatAreNotFourFiniteNumbersDoNotParse) {
  for (const char* bad : {"", "1,2,3", "1,2,3,", "a,b,c,d", "1;2;3;4", "1.0.0,2,3,4", "1,2,3,nan", "1,2,inf,4",
                          "1e99,0,0,0", " 1,2,3,4", "1,2,3,4 ", "0,5;1,2,3"})
    EXPECT_FALSE(CarPose::parse(bad)) << '"' << bad << '"';
  const auto extra = CarPose::parse("1,2,3,4,5");
  ASSERT_TRUE(extra) << "fields after the fourth are ignored";
  EXPECT_FLOAT_EQ(extra->yaw, 4);
}

// A car standing at (5, 0, 2) facing -X, its entry trigger with PlayerCarRig, the driving
// controls, the walking rig and a ghost that boarding removes.
std::string boardingScene(bool kinematic, const std::string& rig = "", const std::string& carPose = R"("position": [5, 0, 2], "rotation": [0, 270, 0])") {
  // carPose replaces the car's position and rotation fields, while rig is pasted after the last
  // PlayerCarRig field and so must begin with a comma. With the default pose the GetOutPoint
  // offset (-2, 0, 0.5) turns by 270 degrees to (-0.5, 0, -2), which puts it at (4.5, 0, 0) in the
  // world.
  return std::string(R"({"name": "Inventory", "components": [{"type": "SimpleInventory"}]},
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
    {"name": "Car", )") + carPose + R"(,
     "components": [{"type": "Rigidbody", "mass": 1000, "isKinematic": )" + (kinematic ? "true" : "false") + R"(},
                    {"type": "BoxCollider", "size": [1.6, 1, 3.6], "center": [0, 1, 0]},
                    {"type": "CarController", "motorForce": 400, "breakForce": 900, "maxSteerAngle": 30, )" + kWheelRefs + R"(},
                    {"type": "JumpscareDetector", "detectionActive": false}],
     "children": [)" + fourWheels() + R"(,
                  {"name": "CarEntry", "tag": "Car", "position": [0, 1, 0],
                   "components": [{"type": "BoxCollider", "size": [3, 2, 5], "isTrigger": true},
                                  {"type": "PlayerCarRig", "carCanvas": {"ref": "CarCanvas"}, "carCamera": {"ref": "CarCamera"},
                                   "getOutPoint": {"ref": "GetOutPoint"})" + rig + R"(}]},
                  {"name": "GetOutPoint", "position": [-2, 0, 0.5]}]},
    {"name": "CarCanvas"}, {"name": "CarCamera"},
    {"name": "PlayerRig", "children": [{"name": "PlayerArmature", "position": [1, 0, 1], "rotation": [0, 45, 0]}]},
    {"name": "KuntiKayang"})";
}

// Boards and leaves by calling the rig directly, without the player's trigger contacts. The car is
// kinematic by default, so physics does not disturb the pose and the saved text can be compared
// exactly.
class BoardingTest : public PlayerFixture {
 protected:
  // Without the key the inventory preference is not written at all. Collected items are stored in
  // one string, each name preceded by "@".
  void play(bool withKey, const std::string& language = "en", bool kinematic = true) {
    scene("Street", boardingScene(kinematic));
    start("Street", [&](Engine& e) {
      if (withKey) e.prefs().setString("KumbaringGame", "@Angkot Key");
      e.prefs().setString("GameLanguage", language);
    });
  }
  PlayerCarRig& rig() { return component<PlayerCarRig>("CarEntry"); }
  bool controllable() { return component<CarController>("Car").controllable; }
  // The scene sets detectionActive to false, so a true here can only come from boarding.
  bool armed() { return component<JumpscareDetector>("Car").detectionActive; }
  bool active(const char* name) { return object(name).activeInHierarchy(); }
};

// The scene gives the rig no reference to the player's objects, so both pointers checked here must
// have been looked up by the rig itself.
TEST_F(BoardingTest, OnStartItPublishesItselfFindsTheRigAndHidesTheDrivingControls) {
  play(false);
  EXPECT_EQ(PlayerCarRig::instance, &rig());
  EXPECT_EQ(rig().playerThirdPerson.get(), h->object("PlayerRig"));
  EXPECT_EQ(rig().playerCapsule.get(), h->object("PlayerArmature"));
  EXPECT_FALSE(active("CarCanvas"));
  EXPECT_FALSE(active("CarCamera"));
}

TEST_F(BoardingTest, WithoutTheKeyItOnlyTellsThePlayerInTheirLanguage) {
  struct Case {
    const char* language;
    const char* message;
  };
  for (const Case& c : {Case{"en", "You need Angkot Key to enter the car."},
                        Case{"id", "Kamu perlu Kunci Angkot untuk masuk ke angkot ini."}}) {
    // Drops the previous pass's harness, so the second language runs in an engine of its own.
    h.reset();
    play(false, c.language);
    rig().ActivateCar();
    EXPECT_EQ(gm().notificationText, c.message);
    EXPECT_FALSE(controllable());
    EXPECT_FALSE(active("CarCanvas"));
    EXPECT_TRUE(active("PlayerRig"));
    EXPECT_FALSE(armed());
    EXPECT_FALSE(h->engine().prefs().hasKey("KumbaringGame-angkotPos")) << "nothing saved";
    // Removal of the ghost shows only after a frame, so the check waits one; looking at once would
    // pass even if the ghost had been marked for removal.
    h->runFrames(1);
    EXPECT_TRUE(h->object("KuntiKayang"));
  }
}

// Follows one whole trip: boarding saves the pose and swaps the player for the driving controls,
// the car is moved, and leaving saves the new pose and swaps everything back.
TEST_F(BoardingTest, WithTheKeyItHandsControlToTheCarAndLeavingHandsItBack) {
  play(true);
  rig().ActivateCar();
  EXPECT_TRUE(controllable());
  EXPECT_TRUE(armed());
  EXPECT_TRUE(active("CarCanvas"));
  EXPECT_TRUE(active("CarCamera"));
  EXPECT_FALSE(active("PlayerRig"));
  // Checked in the game manager and in the preferences, since the pose has to reach both at the
  // moment of boarding.
  EXPECT_EQ(gm().angkotPos, "5,0,2,270");
  EXPECT_EQ(h->engine().prefs().getString("KumbaringGame-angkotPos"), "5,0,2,270");
  h->runFrames(1);
  EXPECT_FALSE(h->object("KuntiKayang")) << "the ghost is gone";

  // Drive off (a kinematic car is moved by hand here), tilted on a kerb.
  object("Car").transform().setPosition({10, 0.5f, -3});
  object("Car").transform().setEulerAngles({8, 90, 3});
  h->runFrames(1);
  rig().DisableCar();
  EXPECT_FALSE(controllable());
  EXPECT_FALSE(armed());
  EXPECT_FALSE(active("CarCanvas"));
  EXPECT_FALSE(active("CarCamera"));
  EXPECT_TRUE(active("PlayerRig"));
  // With the car tilted, the yaw read back from its rotation may differ from 90 in the last
  // digits. The expected text is therefore built from the same reading, and the parsed yaw is
  // compared with a tolerance below.
  EXPECT_EQ(gm().angkotPos, "10,0.5," + CarPose::formatNumber(-3) + "," +
                                CarPose::formatNumber(object("Car").transform().eulerAngles().y));
  const auto pose = CarPose::parse(gm().angkotPos);
  ASSERT_TRUE(pose);
  EXPECT_NEAR(pose->yaw, 90, 1e-3);
  const Transform& body = object("PlayerArmature").transform();
  EXPECT_LT(glm::distance(body.position(), object("GetOutPoint").transform().position()), 1e-5f);
  // 45 is the yaw the armature had in the scene. The car now faces 90, so copying the car's
  // rotation on leaving would show here.
  EXPECT_NEAR(body.eulerAngles().y, 45, 1e-3) << "the player's rotation is kept";
}

// Two degrees of failure: without a car the rig still swaps canvas and player, but without an
// inventory it cannot check the key and stops at once.
TEST_F(BoardingTest, AMissingCarOrStoreIsLoggedAndTheRestStillHappens) {
  scene("Street", R"({"name": "Inventory", "components": [{"type": "SimpleInventory"}]},
    {"name": "Entry", "tag": "Car", "components": [{"type": "PlayerCarRig", "carCanvas": {"ref": "CarCanvas"}}]},
    {"name": "CarCanvas"}, {"name": "PlayerRig"})");
  start("Street", [](Engine& e) { e.prefs().setString("KumbaringGame", "@Angkot Key"); });
  h->allowProblems();
  component<PlayerCarRig>("Entry").ActivateCar();
  EXPECT_TRUE(object("CarCanvas").activeSelf());
  EXPECT_FALSE(object("PlayerRig").activeSelf());
  EXPECT_TRUE(h->log().contains("PlayerCarRig on 'Entry': no 'Car' in the scene"));
  component<PlayerCarRig>("Entry").DisableCar();
  EXPECT_TRUE(object("PlayerRig").activeSelf());
  // The total for boarding and leaving together, with carCamera and getOutPoint left unset as
  // well.
  EXPECT_EQ(errors(), 2);

  h.reset();
  scene("Street", R"({"name": "Entry", "tag": "Car", "components": [{"type": "PlayerCarRig"}]})");
  start("Street");
  h->allowProblems();
  component<PlayerCarRig>("Entry").ActivateCar();
  EXPECT_TRUE(h->log().contains("PlayerCarRig on 'Entry': no SimpleInventory in the scene; nothing done"));
}

// Runs the same street with a dynamic car and an AngkotPositioner, so that a restored car really
// falls. The tests look just before and just after the moment of placing.
class PositionerTest : public PlayerFixture {
 protected:
  // An empty saved text leaves the preference unwritten, which is how the default pose is reached.
  // extra is pasted after the last object and must begin with a comma.
  void play(const std::string& sceneName, const std::string& saved, const std::string& extra = "",
            const std::string& carPose = R"("position": [5, 0, 2], "rotation": [0, 270, 0])", const std::string& rig = "") {
    scene(sceneName, boardingScene(false, rig, carPose) + R"(, {"name": "Placer", "components": [{"type": "AngkotPositioner"}]})" + extra);
    start(sceneName, [&](Engine& e) {
      e.prefs().setString("KumbaringGame", "@Angkot Key");
      if (!saved.empty()) e.prefs().setString("KumbaringGame-angkotPos", saved);
    });
  }
  Transform& car() { return object("Car").transform(); }
};

// The default height of -0.7225652 lies below the ground's top at 0. Raised by two units the car
// starts at 1.2774348, logged as 1.277435, and drops onto the ground from there.
TEST_F(PositionerTest, TheDefaultPoseDropsTheCarFromTwoUnitsAboveAtThreeAndAHalfSeconds) {
  play("Street", "");
  h->runUntil(3.49);
  EXPECT_NEAR(car().position().x, 5, 0.01) << "where the scene put it until then";
  h->runUntil(3.51);
  // The tolerance is about one frame at 60 frames per second, since a timer can fire only on a
  // frame.
  EXPECT_NEAR(h->log().timeOf("Angkot pos: 0,-0.7225652,0.1504904,0 While the angkot is 0,1.277435,0.1504904"), 3.5, 0.017);
  EXPECT_NEAR(car().position().y, -0.7225652f + 2, 0.01);
  EXPECT_NEAR(car().eulerAngles().y, 0, 1e-3);
  h->runUntil(6);
  EXPECT_NEAR(car().position().y, 0, 0.05) << "it fell onto the ground";
  EXPECT_NEAR(car().position().z, 0.1504904, 0.02);
}

// The saved text carries only the yaw, so whatever tilt the car had when it was left cannot come
// back: pitch and roll must read zero.
TEST_F(PositionerTest, ACarLeftTiltedAtYaw270ComesBackUprightTwoUnitsAbove) {
  play("Street", "-4.5,1,12.25,270");
  h->runUntil(3.51);
  EXPECT_NEAR(car().position().x, -4.5, 1e-3);
  EXPECT_NEAR(car().position().y, 3, 0.01);
  EXPECT_NEAR(car().position().z, 12.25, 1e-3);
  const glm::vec3 e = car().eulerAngles();
  EXPECT_NEAR(e.y, 270, 1e-2);
  EXPECT_NEAR(e.x, 0, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
}

// The order matters here: boarding at 2 s writes the pose that the positioner reads at 3.5 s. Had
// the positioner used its default instead, x would be 0 rather than 5.
TEST_F(PositionerTest, StartingInTheCarSavesThePlacedPoseAtTwoSecondsAndRestoresItAtThreeAndAHalf) {
  play("Street", "", "", R"("position": [5, 0.02, 2], "rotation": [0, 270, 0])", R"(, "startWithCar": true)");
  h->runUntil(1.99);
  EXPECT_FALSE(component<CarController>("Car").controllable);
  h->runUntil(2.01);
  EXPECT_TRUE(component<CarController>("Car").controllable);
  const auto saved = CarPose::parse(gm().angkotPos);
  ASSERT_TRUE(saved);
  EXPECT_NEAR(saved->position.x, 5, 0.01);
  EXPECT_NEAR(saved->yaw, 270, 0.1);
  h->runUntil(3.51);
  EXPECT_NEAR(car().position().y, saved->position.y + 2, 0.01);
  EXPECT_NEAR(car().position().x, 5, 0.01);
}

// Each text fails as a whole, so no part of it may move the car. "0,5;1,2" is what a decimal comma
// could leave behind: three fields, the middle one not a number.
TEST_F(PositionerTest, APoseThatDoesNotParseLeavesTheCarWhereTheSceneHasItAndIsLogged) {
  for (const char* bad : {"0,5;1,2", "x,y,z,w", "1,2,3", "1,2,3,nan"}) {
    h.reset();
    play("Street", bad);
    h->allowProblems();
    // Runs past the 3.5 s at which a valid pose would have been applied.
    h->runUntil(4);
    EXPECT_NEAR(car().position().x, 5, 0.01) << bad;
    EXPECT_NEAR(car().position().z, 2, 0.01) << bad;
    EXPECT_EQ(errors(), 1) << bad;
    EXPECT_TRUE(h->log().contains("AngkotPositioner on 'Placer': the saved car pose \"" + std::string(bad) +
                                  "\" does not parse; the car stays where it is"));
  }
}

// The saved pose is valid, so only the scene's name keeps the car in place. Restored, it would
// stand at x = 1 and the log would hold the line checked below.
TEST_F(PositionerTest, PatungPenariNeverRestores) {
  play("PatungPenari", "1,2,3,90");
  h->runUntil(4);
  EXPECT_NEAR(car().position().x, 5, 0.01);
  EXPECT_FALSE(h->log().contains("Angkot pos: 1,2,3,90 While the angkot is 1,4,3"));
}

// The setter supplies just the three coordinates, and the yaw is written as 0. The car in the same
// scene has to stay at (7, 0, 7), because the setter touches the stored text and not the object.
TEST_F(PlayerFixture, PositionSetterPresetsOnlyTheStoredPose) {
  scene("Street", R"({"name": "Car", "position": [7, 0, 7]},
                     {"name": "Setter", "components": [{"type": "AngkotPositionSetter", "ax": 1.5, "ay": -2, "az": 0.1}]})");
  start("Street");
  EXPECT_EQ(gm().angkotPos, "1.5,-2,0.1,0");
  EXPECT_EQ(h->engine().prefs().getString("KumbaringGame-angkotPos"), "1.5,-2,0.1,0");
  EXPECT_EQ(object("Car").transform().position(), glm::vec3(7, 0, 7));
}

}  // namespace
}  // namespace kb::test
