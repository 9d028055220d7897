// The menu's buttons, the settings panels, the reset action and the small scene components,
// played in small scenes beside the project's data (GameManager, notification template).
#include <gtest/gtest.h>

#include <fstream>

#include "core/b_clicks.hpp"
#include "core/button_clicks.hpp"
#include "core/cam_sensitivity_slider.hpp"
#include "core/game_manager.hpp"
#include "core/go_toggler.hpp"
#include "core/licin.hpp"
#include "items/simple_inventory.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/touch_controls.hpp"
#include "story/game_language.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// This is a fragment of a JSON list, without brackets or a trailing comma, because scene() joins
// it to each test's own objects.
constexpr const char* kLongLived = R"(
    {"name": "GameManager", "components": [{"type": "GameManager", "notificationTemplate": {"template": "Notification"}}]},
    {"name": "GameLanguage", "components": [{"type": "GameLanguage"}]})";

// Tests write scene files and preferences into a temporary folder, then call play() to start the
// engine on them. A second play() in the same test acts as a restart of the app: new engine, same
// stored data.
class MenusTest : public ::testing::Test {
 protected:
  void write(const std::string& relative, const std::string& text) {
    // Opening an output stream does not create missing folders, so "scenes" has to exist first.
    // The stream is a temporary and is closed, with its text written, when the statement ends.
    std::filesystem::create_directories((dir.path() / relative).parent_path());
    std::ofstream(dir.file(relative)) << text;
  }
  /// A scene holding the long-lived objects, then `objects` (a JSON list's members).
  void scene(const std::string& name, const std::string& objects, bool longLived = true) {
    std::string all = longLived ? kLongLived : "";
    // The separating comma is added only when both halves have content, since a stray one would
    // make the scene invalid JSON.
    if (longLived && !objects.empty()) all += ",";
    write("scenes/" + name + ".json", R"({"scene": ")" + name + R"(", "objects": [)" + all + objects + "]}");
  }
  // Each call opens the file anew. Used as a temporary, the store closes at the end of the
  // statement, and an engine started later reads the value.
  PrefStore prefs() { return PrefStore(dir.file("prefs.db")); }

  // The new harness replaces the old one, so references from an earlier call, including components
  // taken from it, are dangling after the next call. Passing 0 frames lets a test adjust the
  // device before anything starts.
  SceneHarness& play(const std::string& first = "S", int frames = 1, int w = 2340, int h = 1080, bool mobile = false) {
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    o.prefsPath = dir.file("prefs.db");
    o.displayWidth = w;
    o.displayHeight = h;
    harness = std::make_unique<SceneHarness>(o);
    // The platform is set before loading so that components already see it when they start.
    harness->engine().device().setMobile(mobile);
    // A fatal gtest assertion needs a function returning void, so a failed load is recorded here
    // without stopping the test.
    EXPECT_TRUE(harness->load(first));
    harness->runFrames(frames);
    return *harness;
  }
  template <class T>
  T& component(const std::string& object) {
    GameObject* o = harness->object(object);
    T* c = o ? o->getComponent<T>() : nullptr;
    // There is no reference to return for a missing component, so this throws; gtest reports the
    // exception as a failure of the running test.
    if (!c) throw std::runtime_error("no such component on " + object);
    return *c;
  }
  GameManager& gm() {
    if (!GameManager::instance) throw std::runtime_error("no GameManager");
    return *GameManager::instance;
  }
  std::pair<int, int> resolution() {
    const Device& d = harness->engine().device();
    return {d.resolutionWidth(), d.resolutionHeight()};
  }

  // Members are destroyed in reverse order, so the harness lets go of its files before the folder
  // that holds them is removed.
  TempDir dir;
  std::unique_ptr<SceneHarness> harness;
};

// The quality slider runs from 0 to 5, wider than the levels that have an effect, so that tests
// can save a value on either side of them.
constexpr const char* kSettingsPanel = R"(
    {"name": "Pad", "components": [{"type": "TouchPad"}]},
    {"name": "Panel", "components": [{"type": "Licin", "touchPad": {"ref": "Pad"}, "slider": {"ref": "Panel/Look"},
                                      "sliderG": {"ref": "Panel/Quality"}}],
     "children": [
       {"name": "Look", "components": [{"type": "Slider", "minValue": 1, "maxValue": 30}]},
       {"name": "Quality", "components": [{"type": "Slider", "minValue": 0, "maxValue": 5, "wholeNumbers": true}]}]})";

TEST_F(MenusTest, ResetRestartsProgressEmptiesItemsAndKeepsProfileLanguageAndSettings) {
  {
    PrefStore p = prefs();
    p.setString("KumbaringGame-scene", "RumahTambalBan");
    p.setString("KumbaringGame-startPoint", "StartPoint3");
    p.setString("KumbaringGame-currentAction", "RumahTambalBan-Action1");
    p.setString("KumbaringGame-angkotPos", "1,2,3,90");
    p.setInt("KumbaringGame-headLightOn", 1);
    // Two keys end in "graphicq". This one belongs to the progress and returns to 0, while the
    // plain "graphicq" below is a setting and survives the reset.
    p.setInt("KumbaringGame-graphicq", 3);
    p.setInt("KumbaringGame-camsens", 80);
    p.setString("KumbaringGame", "@Angkot Key@Crowbar");
    p.setString("gamedataQVR", R"({"poin":40,"nickname":"Sari","playerid":"54321"})");
    p.setString("GameLanguage", "id");
    p.setInt("graphicq", 2);
    p.setFloat("licin", 20);
  }
  // Emptying the items needs a SimpleInventory in the scene; the next test shows what happens
  // without one.
  scene("S", R"({"name": "Store", "components": [{"type": "SimpleInventory"}]},
               {"name": "Menu", "components": [{"type": "ButtonClicks"}]})");
  auto& h = play("S", 1, 1080, 2340);
  component<ButtonClicks>("Menu").ResetGame();
  h.runFrames(1);
  // The full preference map is compared, so a key left over, lost or added by the reset fails the
  // test, not only a wrong value.
  const std::map<std::string, PrefValue> expected = {
      {"KumbaringGame-scene", "IntroScene"},
      {"KumbaringGame-startPoint", "StartPoint1"},
      {"KumbaringGame-currentAction", ""},
      {"KumbaringGame-angkotPos", "0,-0.7225652,0.1504904,0"},
      {"KumbaringGame-headLightOn", 0},
      {"KumbaringGame-graphicq", 0},
      {"KumbaringGame-camsens", 50},
      {"KumbaringGame", ""},
      {"gamedataQVR", R"({"poin":40,"nickname":"Sari","playerid":"54321"})"},
      {"GameLanguage", "id"},
      {"graphicq", 2},
      {"licin", 20.0f}};
  EXPECT_EQ(h.engine().prefs().all(), expected);
  EXPECT_EQ(gm().currentScene, "IntroScene");
  EXPECT_EQ(SimpleInventory::instance->simpleCollection, "");
  // The message is in Indonesian because the stored language is "id".
  EXPECT_EQ(gm().notificationText, "Game berhasil direset.");
  EXPECT_EQ(component<Text>("Notification/NotificationText").text, "Game berhasil direset.");
  EXPECT_EQ(resolution(), std::make_pair(360, 780));  // the settings still apply

  component<ButtonClicks>("Menu").PlayTheGame();
  // The overlay appears within the call itself, while the scene changes only once the next frame
  // has run.
  EXPECT_NE(h.object("LoadingOverlay"), nullptr);
  h.runFrames(1);
  EXPECT_EQ(h.engine().activeSceneName(), "IntroScene");
}

TEST_F(MenusTest, ResetWithoutAStoreLeavesTheItemsAndDoesTheRest) {
  prefs().setString("KumbaringGame", "@Crowbar");
  prefs().setInt("KumbaringGame-camsens", 80);
  scene("S", R"({"name": "Menu", "components": [{"type": "ButtonClicks"}]})");
  auto& h = play();
  // With no inventory in the scene the item list is left alone, but the other progress values
  // still return to their defaults. The message is the English one, as no language is stored.
  gm().ResetGameData();
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame"), "@Crowbar");
  EXPECT_EQ(h.engine().prefs().getInt("KumbaringGame-camsens"), 50);
  EXPECT_EQ(gm().notificationText, "Game Data Has Been Reset.");
}

TEST_F(MenusTest, LicinShowsTheStoredValuesOrTheDefaults) {
  scene("S", kSettingsPanel);
  play();
  EXPECT_EQ(component<Slider>("Panel/Look").value(), 12);
  EXPECT_EQ(component<Slider>("Panel/Quality").value(), 4);
  // The first engine has already read its settings, so these values matter only to the one started
  // by the next play().
  prefs().setFloat("licin", 7.5f);
  prefs().setInt("graphicq", 1);
  play();
  EXPECT_EQ(component<Slider>("Panel/Look").value(), 7.5f);
  EXPECT_EQ(component<Slider>("Panel/Quality").value(), 1);
}

TEST_F(MenusTest, StoredSettingsOfAnotherTypeReadAsDefaultsLoggedOnceEach) {
  prefs().setString("licin", "fast");
  prefs().setString("graphicq", "2");
  scene("S", kSettingsPanel);
  auto& h = play();
  h.allowProblems();
  EXPECT_EQ(component<Slider>("Panel/Look").value(), 12);
  EXPECT_EQ(component<Slider>("Panel/Quality").value(), 4);
  EXPECT_EQ(resolution(), std::make_pair(2340, 1080));  // GameManager read "graphicq" as 4 too
  h.engine().instantiate("SettingsPanel");              // a second panel reads both keys again
  h.runFrames(1);
  // "graphicq" is read three times here, by GameManager and by two panels, and "licin" twice, yet
  // each is reported once. The quality line comes first because GameManager reads it before the
  // first panel asks for "licin".
  EXPECT_EQ(h.log().texts(LogLevel::Error),
            (std::vector<std::string>{"Preference 'graphicq' is not an integer; using the default",
                                      "Preference 'licin' is not a float; using the default"}));
}

TEST_F(MenusTest, QualityTwoOnAPhoneDisplayAppliesAtOnceAndOnEveryLaterStart) {
  scene("S", kSettingsPanel);
  auto& h = play("S", 1, 1080, 2340);
  component<Slider>("Panel/Look").setValue(20);
  component<Slider>("Panel/Quality").setValue(2);
  // Moving the sliders changes nothing outside the panel. This one call stores both values,
  // applies the resolution, sets both axes of the pad and removes the panel.
  component<Licin>("Panel").SaveChanges();
  // Level 2 divides by three: 1080 / 3 = 360 and 2340 / 3 = 780.
  EXPECT_EQ(resolution(), std::make_pair(360, 780));
  EXPECT_TRUE(h.engine().device().fullscreen());
  EXPECT_EQ(component<TouchPad>("Pad").horizontalAxisSpeed, 20);
  EXPECT_EQ(component<TouchPad>("Pad").verticalAxisSpeed, 20);
  EXPECT_TRUE(h.log().contains("Slider value = 20"));
  h.runFrames(1);
  EXPECT_EQ(h.object("Panel"), nullptr);
  // Nothing is saved in this loop, so each start has to get its resolution and slider position
  // from the preferences.
  for (int start = 0; start < 2; ++start) {
    play("S", 1, 1080, 2340);
    EXPECT_EQ(resolution(), std::make_pair(360, 780)) << start;
    EXPECT_EQ(component<Slider>("Panel/Look").value(), 20);
    EXPECT_EQ(component<TouchPad>("Pad").horizontalAxisSpeed, 1);  // only saving sets the pad
  }
}

TEST_F(MenusTest, QualityOutsideOneToFourIsStoredButChangesNoResolution) {
  // The preferences carry over between the rounds, but each round starts a new device at full
  // size, so a change made by either value would show.
  for (float q : {0.0f, 5.0f}) {
    scene("S", kSettingsPanel);
    auto& h = play("S", 1, 1080, 2340);
    component<Slider>("Panel/Quality").setValue(q);
    component<Licin>("Panel").SaveChanges();
    EXPECT_EQ(h.engine().prefs().getInt("graphicq"), static_cast<int>(q));
    // The number is stored as chosen but matches no level, so the display keeps its size both now
    // and when the game next starts.
    EXPECT_EQ(resolution(), std::make_pair(1080, 2340)) << q;
  }
}

TEST_F(MenusTest, LicinWithoutATouchPadStillStoresAndApplies) {
  scene("S", R"({"name": "Panel", "components": [{"type": "Licin", "slider": {"ref": "Panel/Look"},
                                                  "sliderG": {"ref": "Panel/Quality"}}],
                 "children": [{"name": "Look", "components": [{"type": "Slider", "maxValue": 30}]},
                              {"name": "Quality", "components": [{"type": "Slider", "maxValue": 4, "wholeNumbers": true}]}]})");
  auto& h = play();
  // 3.25 has an exact binary form, so the stored float and the logged text can be compared without
  // a tolerance.
  component<Slider>("Panel/Look").setValue(3.25f);
  component<Slider>("Panel/Quality").setValue(3);
  component<Licin>("Panel").SaveChanges();
  EXPECT_EQ(h.engine().prefs().getFloat("licin"), 3.25f);
  EXPECT_EQ(h.engine().prefs().getInt("graphicq"), 3);
  // Level 3 halves both sides, here of a landscape display: 2340 / 2 = 1170 and 1080 / 2 = 540.
  EXPECT_EQ(resolution(), std::make_pair(1170, 540));
  EXPECT_TRUE(h.log().contains("Slider value = 3.25"));
}

TEST_F(MenusTest, CameraSensitivityKeepsTheTruncatedFloatPercentage) {
  EXPECT_EQ(CamSensitivitySlider::percentOf(0.5f), 50);
  struct Case {
    int stored;
    float shown;
    int saved;
  };
  // The stored percentage becomes a float fraction and is cut, not rounded, on the way back. 0.53f
  // lies just below 0.53, so times 100 it is about 52.999996 and becomes 52. Saving an untouched
  // slider can therefore lower the setting by one, while 0, 50 and 100 come back unchanged.
  for (const Case c : {Case{50, 0.5f, 50}, Case{53, 0.53f, 52}, Case{59, 0.59f, 58}, Case{100, 1, 100}, Case{0, 0, 0}}) {
    prefs().setInt("KumbaringGame-camsens", c.stored);
    scene("S", R"({"name": "Page", "components": [{"type": "CamSensitivitySlider", "camslider": {"ref": "Page/Cam"},
                                                   "settingsPage": {"ref": "Page"}}],
                   "children": [{"name": "Cam", "components": [{"type": "Slider", "minValue": 0, "maxValue": 1}]}]})");
    auto& h = play();
    EXPECT_EQ(component<Slider>("Page/Cam").value(), c.shown) << c.stored;
    component<CamSensitivitySlider>("Page").SaveCamSliderValue();
    EXPECT_EQ(gm().camsens, c.saved) << c.stored;
    EXPECT_EQ(h.engine().prefs().getInt("KumbaringGame-camsens"), c.saved);
    EXPECT_FALSE(h.object("Page")->activeSelf());
    const auto infos = h.log().texts(LogLevel::Info);
    // The next line indexes from the end of the list, so too short a log must stop the test here.
    ASSERT_GE(infos.size(), 2u);
    EXPECT_EQ(infos[infos.size() - 1], "CamSens Value: " + std::to_string(c.saved));
  }
}

TEST_F(MenusTest, CameraSliderRereadsTheStoredValueEveryTimeItOpens) {
  scene("S", R"({"name": "Page", "active": false,
                 "components": [{"type": "CamSensitivitySlider", "camslider": {"ref": "Page/Cam"}, "settingsPage": {"ref": "Page"}}],
                 "children": [{"name": "Cam", "components": [{"type": "Slider"}]}]})");
  auto& h = play();
  // The page is inactive in the scene file, so the slider gets its value when the page is first
  // opened, not when the scene loads.
  h.object("Page")->setActive(true);
  EXPECT_EQ(component<Slider>("Page/Cam").value(), 0.5f);
  component<Slider>("Page/Cam").setValue(0.9f);
  component<CamSensitivitySlider>("Page").SaveCamSliderValue();
  EXPECT_EQ(h.log().count("Slider Value: 0.9"), 1);
  // Only the field changes and nothing is saved, so the slider showing 0.3 proves that the page
  // reads GameManager and not the preferences. Saving had hidden the page, which makes the next
  // call a real reopening.
  gm().camsens = 30;
  h.object("Page")->setActive(true);
  EXPECT_EQ(component<Slider>("Page/Cam").value(), 0.3f);
}

TEST_F(MenusTest, ButtonClicksHidesItsPagesAndSetGraphicOnlyClosesThePanel) {
  scene("S", R"({"name": "Menu", "components": [{"type": "ButtonClicks", "howToPlay": {"ref": "Help"},
                                                 "graphicQ": {"ref": "Choice"}}]},
               {"name": "NoChoice", "components": [{"type": "ButtonClicks", "howToPlay": {"ref": "Help"}}]},
               {"name": "Help"}, {"name": "Choice"})");
  auto& h = play("S", 1, 1080, 2340);
  auto& menu = component<ButtonClicks>("Menu");
  // Both pages are active in the scene file; the menu hides them when it starts.
  EXPECT_FALSE(h.object("Help")->activeSelf());
  EXPECT_FALSE(h.object("Choice")->activeSelf());
  menu.ShowHowToPlay();
  menu.ShowGraphicQ();
  EXPECT_TRUE(h.object("Help")->activeSelf());
  EXPECT_TRUE(h.object("Choice")->activeSelf());
  // A copy of all preferences, compared below to show that choosing a quality here stores nothing.
  const auto before = h.engine().prefs().all();
  // 7 is not a quality level, and the panel closes for it just the same.
  for (int q : {1, 2, 7}) {
    menu.ShowGraphicQ();
    menu.SetGraphic(q);
    EXPECT_FALSE(h.object("Choice")->activeSelf());
  }
  // This menu has no graphicQ reference, and the call must do nothing rather than fail.
  component<ButtonClicks>("NoChoice").SetGraphic(2);
  EXPECT_EQ(h.engine().prefs().all(), before);
  EXPECT_EQ(gm().graphicq, 0);
  EXPECT_EQ(resolution(), std::make_pair(1080, 2340));
  menu.OpenUrl("https://example.com/more");
  menu.SpawnTemplate("SettingsPanel");
  EXPECT_NE(h.object("SettingsPanel"), nullptr);
  menu.Quit();
  // The test device records opened addresses and the quit request, so both can be checked while
  // the test keeps running.
  EXPECT_EQ(h.engine().device().openedUrls(), std::vector<std::string>{"https://example.com/more"});
  EXPECT_TRUE(h.engine().device().quitRequested());
}

TEST_F(MenusTest, PlayLoadsTheSavedSceneAndOpenSceneLoadsTheNamedOne) {
  prefs().setString("KumbaringGame-scene", "KamarKosan");
  scene("S", R"({"name": "Menu", "components": [{"type": "ButtonClicks"}, {"type": "BClicks"}]})");
  auto& h = play();
  component<ButtonClicks>("Menu").PlayTheGame();
  h.runFrames(1);
  EXPECT_EQ(h.engine().activeSceneName(), "KamarKosan");
  // This restarts from "S" on the same preferences and destroys the first harness, so `h` must not
  // be used below this line.
  auto& again = play();
  component<BClicks>("Menu").OpenScene("Interlude");
  again.runFrames(1);
  EXPECT_EQ(again.engine().activeSceneName(), "Interlude");
}

// A jumper saved a scene that has no file: the press still starts the game, from the
// story's first scene, and the saved progress no longer names the missing scene.
TEST_F(MenusTest, PlayWithASavedSceneThatDoesNotExistStartsTheStoryAgain) {
  prefs().setString("KumbaringGame-scene", "NoSuchScene");
  // The start point belongs to the missing scene, so it has to go back to the default along with
  // the scene name.
  prefs().setString("KumbaringGame-startPoint", "Gate");
  scene("S", R"({"name": "Menu", "components": [{"type": "ButtonClicks"}]})");
  auto& h = play();
  h.allowProblems();
  component<ButtonClicks>("Menu").PlayTheGame();
  h.runFrames(1);
  EXPECT_EQ(h.engine().activeSceneName(), "IntroScene");
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame-scene"), "IntroScene");
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame-startPoint"), "StartPoint1");
  EXPECT_EQ(h.log().texts(LogLevel::Warning),
            std::vector<std::string>{"Saved scene 'NoSuchScene' does not exist; starting the story from IntroScene"});
  // A failed load would log an error, as the jumper test for a missing scene shows. Only a warning
  // appears, so the missing scene is noticed before a load is tried.
  EXPECT_TRUE(h.log().texts(LogLevel::Error).empty());
}

TEST_F(MenusTest, TogglersFlipNamedObjectsActiveOrNot) {
  scene("S", R"({"name": "Menu", "components": [{"type": "GoToggler"}]},
               {"name": "Page", "active": false, "children": [{"name": "Inner"}]})");
  auto& h = play();
  auto& toggler = component<GoToggler>("Menu");
  // "Page" starts inactive, so the lookup by name has to find inactive objects too; otherwise a
  // hidden page could never be opened.
  toggler.Toggle("Page");
  EXPECT_TRUE(h.object("Page")->activeSelf());
  toggler.Toggle("Page/Inner");
  // activeSelf is the object's own flag, not its parent's, so Inner changes here although Page
  // stays open.
  EXPECT_FALSE(h.object("Page/Inner")->activeSelf());
  toggler.Toggle("Page");
  EXPECT_FALSE(h.object("Page")->activeSelf());
  h.allowProblems();
  toggler.Toggle("Missing");
  // A wrong name is reported with the toggler's own object, so the faulty button can be found in
  // the scene.
  EXPECT_EQ(h.log().texts(LogLevel::Error), std::vector<std::string>{"GoToggler on 'Menu': no object 'Missing' to toggle"});
}

TEST_F(MenusTest, PlatformComponentsFollowThePhoneBuild) {
  scene("S", R"({"name": "Quit", "components": [{"type": "HideInMobile"}]},
               {"name": "Joystick", "position": [0, 2, 0], "components": [{"type": "HideInPC"}]},
               {"name": "Pad", "position": [5, 2, 0], "components": [{"type": "MoveAwayOnPC"}]})");
  for (bool mobile : {true, false}) {
    auto& h = play("S", 1, 1080, 2340, mobile);
    EXPECT_EQ(h.object("Quit")->activeSelf(), !mobile) << mobile;
    EXPECT_EQ(h.object("Joystick")->activeSelf(), mobile) << mobile;
    // On a PC the pad is moved 1024 units down, from y = 2 to y = -1022, and stays active; x and z
    // do not change.
    EXPECT_EQ(h.object("Pad")->transform().position(), glm::vec3(5, mobile ? 2 : 2 - 1024, 0)) << mobile;
  }
}

TEST_F(MenusTest, DestroyAfterSecondsVersionInfoAndTheDebugWord) {
  scene("S", R"({"name": "Flash", "components": [{"type": "DestroyAfterSeconds", "seconds": 1.5}]},
               {"name": "Now", "components": [{"type": "DestroyAfterSeconds"}]},
               {"name": "Version", "components": [{"type": "Text"}, {"type": "VersionInfo"}]},
               {"name": "Debug", "components": [{"type": "Test"}]})");
  // No frame runs yet, so the version can be set before the label copies it in the first frame.
  auto& h = play("S", 0);
  h.engine().device().setAppVersion("1.4.2");
  h.runFrames(1);
  EXPECT_EQ(component<Text>("Version").text, "1.4.2");
  // With no "seconds" given, the object is gone after its first frame.
  EXPECT_EQ(h.object("Now"), nullptr);
  EXPECT_EQ(h.log().count("Some word."), 1);
  GameLanguage::gl->Setlanguage("id");
  h.runFrames(2);
  // The word is logged once per frame: one frame in English gave one line, and two frames after
  // the switch give two lines of the other text.
  EXPECT_EQ(h.log().count("Untranslated"), 2);
  // This stops one frame of 1/60 s short of the limit, so the object must still be there now and
  // gone one frame later.
  h.runUntil(1.5 - 1.0 / 60);
  EXPECT_NE(h.object("Flash"), nullptr);
  h.runFrames(1);  // the frame at 1.5 s
  EXPECT_EQ(h.object("Flash"), nullptr);
}

}  // namespace
}  // namespace kb::test
