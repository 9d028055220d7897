// The sound of a scene-scripted door, played as the player walks up to it and away, in a
// small scene written to a temporary data folder.
#include <gtest/gtest.h>

#include <fstream>

#include "items/door_sound.hpp"
#include "platform/audio/null_audio_output.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

class DoorSoundTest : public ::testing::Test {
 protected:
  SceneHarness& play(const std::string& doorSound) {
    std::filesystem::create_directories(dir.path() / "scenes");
    std::ofstream(dir.file("scenes/S.json")) << R"({"scene": "S", "objects": [
        {"name": "PlayerArmature", "position": [0, 0, 0]},
        {"name": "Gate", "position": [0, 1.2, 10]},
        {"name": "GateOpen", "active": false},
        {"name": "GateSound", "components": [)" << doorSound << "]}]}";
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    EXPECT_TRUE(h->load("S"));
    h->runFrames(1);
    return *h;
  }
  /// Puts the player `z` metres along the path to the gate (at 10) and runs a frame.
  void walkTo(float z) {
    h->object("PlayerArmature")->transform().setPosition({0.3f, 0, z});
    h->runFrames(1);
  }
  std::vector<std::string> heard() { return dynamic_cast<NullAudioOutput&>(h->engine().audio()).played(); }

  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

TEST_F(DoorSoundTest, PlaysOnceOnEachApproachAndRearmsOnlyWellBackFromTheDoor) {
  play(R"({"type": "DoorSound", "door": "Gate", "reach": 2})");
  const std::vector<std::string> once{"sounds/door-open.ogg"};
  const std::vector<std::string> twice{"sounds/door-open.ogg", "sounds/door-open.ogg"};
  struct Step {
    float z;
    std::vector<std::string> heard;
  };
  const Step steps[] = {{5, {}},        // far away
                        {8.2f, once},   // within reach (the height of the door does not count)
                        {9.5f, once},   // still there
                        {7.7f, once},   // a step back, but not beyond reach + kRearm
                        {8.5f, once},   // so coming in again is silent
                        {7.0f, once},   // well back
                        {8.5f, twice}};  // and in again
  for (const Step& s : steps) {
    walkTo(s.z);
    EXPECT_EQ(heard(), s.heard) << "at " << s.z;
  }
  EXPECT_EQ(h->object("GateSound")->getComponent<DoorSound>()->played, 2);
}

TEST_F(DoorSoundTest, ALockedDoorFallsSilentOnceItsOpenLeafShows) {
  play(R"({"type": "DoorSound", "door": "Gate", "clip": "sounds/door-locked.ogg", "unlessActive": "GateOpen"})");
  walkTo(9);
  EXPECT_EQ(heard(), std::vector<std::string>{"sounds/door-locked.ogg"});
  walkTo(0);
  h->object("GateOpen")->setActive(true);
  walkTo(9);
  EXPECT_EQ(heard(), std::vector<std::string>{"sounds/door-locked.ogg"});
}

TEST_F(DoorSoundTest, AMissingDoorIsNamedInAWarningAndStaysSilent) {
  auto& s = play(R"({"type": "DoorSound", "door": "Gaet"})");
  s.allowProblems();
  walkTo(10);
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(s.log().texts(LogLevel::Warning),
            std::vector<std::string>{"DoorSound on 'GateSound': no object named \"Gaet\"; the door is silent"});
}

}  // namespace
}  // namespace kb::test
