// The whole story played by the runner scripts tests/data/story/bot/{en,id}.json (written
// by tools/story/make_bot.py): from the main menu through every scene, one death and a
// second try, to the ending and back to the menu. The scripts' own "expect" actions check
// the progress saved on each scene's entry; this test checks the run as a whole, down to
// "Play Now" after the ending, which continues in the saved last dialogue.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/json.hpp"
#include "tests/support/command.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

using BotRun = CommandOutput;

BotRun play(const std::string& language, const std::string& prefsDump) {
  const std::string cmd = std::string(KUMBARING_RUN) + " --scene Boot --seconds 340 --trace --script " +
                          testData("story/bot/" + language + ".json").string() + " --dump-prefs " + prefsDump +
                          " 2>&1";
  return runCommand(cmd);
}

class StoryBotTest : public ::testing::TestWithParam<std::string> {};

TEST_P(StoryBotTest, PlaysFromTheMenuToTheEndingDyingOnceOnTheWayAndContinuesFromTheMenu) {
  TempDir dir;
  const BotRun r = play(GetParam(), dir.file("prefs.json"));
  ASSERT_EQ(r.status, 0) << r.out;

  std::vector<std::string> scenes, problems;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (const auto at = line.find("trace scene load done "); at != std::string::npos)
      scenes.push_back(line.substr(at + 22));
    if (line.find(" warning ") != std::string::npos || line.find(" error ") != std::string::npos) problems.push_back(line);
  }
  EXPECT_EQ(problems, std::vector<std::string>{});
  const std::vector<std::string> story = {"Boot",       "MainMenu",     "IntroScene", "KamarKosan",     "Interlude",
                                          "Kampung",    "CarDriving",   "RumahTambalBan", "PatungPenari", "Hutan",
                                          "Jumpscare",  "YouDied",      "Hutan",      "Candi",          "Dialog17",
                                          "Ending",     "MainMenu",     "Dialog17"};
  EXPECT_EQ(scenes, story);

  std::ifstream in(dir.file("prefs.json"));
  std::stringstream text;
  text << in.rdbuf();
  const Json prefs = Json::parse(text.str());
  EXPECT_EQ(prefs["GameLanguage"], GetParam());
  EXPECT_EQ(prefs["KumbaringGame"], "@Angkot Key@Important Key 2@Crowbar@Silver Key@Golden Coin");
  EXPECT_EQ(prefs["KumbaringGame-scene"], "Dialog17") << "the ending is never the saved scene";
  // The one-time coin lying on the way through each walked scene is picked up as the bot
  // walks by (the forest's on the second try: the first is spent standing still).
  EXPECT_EQ(prefs["MoxtelCoins"],
            ",Coin1-IntroScene,Coin1-KamarKosan,Coin1-CarDriving,Coin1-RumahTambalBan,Coin1-PatungPenari,"
            "Coin1-Hutan,Coin1-Candi");
}

INSTANTIATE_TEST_SUITE_P(Languages, StoryBotTest, ::testing::Values("en", "id"));

}  // namespace
}  // namespace kb::test
