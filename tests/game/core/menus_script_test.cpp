// The app from its boot scene through the main menu, driven by the runner script in
// tests/data/menus: language switch, settings panel, camera page, reset and play.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/game_manager.hpp"
#include "platform/ui/text.hpp"
#include "kit/coins/moxtel_coins.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// The stream's state is not checked separately: a file that cannot be opened gives empty text,
// which goes to the parser like any other content. A failed parse throws with the path, so the
// test output tells which data file is at fault.
Json readJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = parseJson(text.str());
  if (!parsed) throw std::runtime_error("unreadable " + path.string());
  return *parsed;
}

TEST(MenusScriptTest, ClickingThroughTheMainMenu) {
  TempDir dir;
  {
    PrefStore p(dir.file("prefs.db"));
    const Json initial = readJson(testData("menus/prefs.json"));
    for (const auto& [key, value] : initial.items())
      value.is_number_integer() ? p.setInt(key, value.get<int>()) : p.setString(key, value.get<std::string>());
  }
  // The menu's house ads and banners ask a service that is not there (nothing listens on
  // port 9): the feed's connection error is the only problem the run may log.
  std::ofstream(dir.file("settings.json"))
      << R"({"houseAdsUrl": "http://127.0.0.1:9/housead/index.php", "bannerBaseUrl": "http://127.0.0.1:9/banners/"})";
  HarnessOptions o;
  o.prefsPath = dir.file("prefs.db");
  o.settingsPath = dir.file("settings.json");
  o.displayWidth = 1080;
  o.displayHeight = 2340;
  SceneHarness h(o);
  h.allowProblems();
  h.script(readJson(testData("menus/click_through.json")));
  ASSERT_TRUE(h.load("Boot"));
  auto label = [&](const std::string& path) { return h.object(path)->getComponent<Text>()->text; };

  h.runUntil(4.9);
  EXPECT_EQ(h.engine().activeSceneName(), "MainMenu");
  EXPECT_EQ(label("MenuCanvas/PlayButton/PlayButtonLabel"), "Play Now");
  EXPECT_FALSE(h.object("HowToPlay")->activeSelf());
  h.runUntil(5.1);
  EXPECT_EQ(label("MenuCanvas/PlayButton/PlayButtonLabel"), "Mainkan");
  EXPECT_EQ(label("MenuCanvas/ResetButton/ResetButtonLabel"), "Atur Ulang");
  h.runUntil(6.1);
  EXPECT_EQ(label("SettingsPanel/QualityLabel"), "Kualitas Grafik");
  h.runUntil(8.1);
  EXPECT_EQ(label("Notification/NotificationText"), "Game berhasil direset.");
  h.runUntil(11);

  EXPECT_EQ(h.engine().activeSceneName(), "IntroScene");
  // The menu's own lines, then the first scene's entry (its subtitles and walkers log too);
  // the offline house-ad feed's connection error is the only problem allowed.
  for (const LogLine& line : h.log().lines()) {
    if (line.level == LogLevel::Error && line.text.find("127.0.0.1 port 9") != std::string::npos) continue;
    EXPECT_NE(line.level, LogLevel::Error) << line.text;
    EXPECT_NE(line.level, LogLevel::Warning) << line.text;
  }
  const std::vector<std::string> expected = {"0.000 info [MoxtelAdMobPlugin] AdMob App ID set for initialization.",
                                             "0.000 info [MoxtelAdMobPlugin] Android Debug: ads started for "
                                             "ca-app-pub-0000000000000000~0000000000",
                                             "0.000 info Current language: en", "4.017 info No Net",
                                             "6.500 info Slider value = 20",
                                             "7.500 info Slider Value: 0.53",   "7.500 info CamSens Value: 52",
                                             "10.517 info Player is placed!"};
  std::vector<std::string> seen;
  for (const std::string& line : h.log().formatted())
    if (line.find("Second to spawn") == std::string::npos && line.find("Closest point") == std::string::npos &&
        line.find("127.0.0.1 port 9") == std::string::npos)
      seen.push_back(line);
  EXPECT_EQ(seen, expected);
  const std::map<std::string, PrefValue> prefs = {
      {"GameLanguage", "id"},
      {"KumbaringGame", ""},
      {"KumbaringGame-angkotPos", "0,-0.7225652,0.1504904,0"},
      {"KumbaringGame-camsens", 50},
      {"KumbaringGame-currentAction", ""},
      {"KumbaringGame-graphicq", 0},
      {"KumbaringGame-headLightOn", 0},
      {"KumbaringGame-scene", "IntroScene"},
      {"KumbaringGame-startPoint", "StartPoint1"},
      {"gamedataQVR", R"({"poin":120,"nickname":"Ujang","playerid":"12345"})"},
      {"graphicq", 2},
      {"licin", 20.0f}};
  auto stored = h.engine().prefs().all();
  // The boot scene's coin wallet keeps its coded balance too; it is not the menu's.
  ASSERT_NE(MoxtelCoins::cc, nullptr);
  EXPECT_EQ(stored.erase(MoxtelCoins::cc->storageKey()), 1u);
  EXPECT_EQ(stored, prefs);
  EXPECT_EQ(h.engine().device().resolutionWidth(), 360);
  EXPECT_EQ(h.engine().device().resolutionHeight(), 780);
}

}  // namespace
}  // namespace kb::test
