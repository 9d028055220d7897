// The game state and the scene flow, played through small scenes in tests/data/scene-flow.
#include <gtest/gtest.h>

#include "core/game_manager.hpp"
#include "story/custom_notification.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Callers get a plain copy, so a test that needs a stored game can set prefsPath on it before
// building the harness. The default size is landscape; the resolution test passes 1080 by 2340
// instead.
HarnessOptions flow(int w = 2340, int h = 1080) {
  HarnessOptions o;
  o.overlays = {"scene-flow"};
  o.displayWidth = w;
  o.displayHeight = h;
  return o;
}

TEST(GameManagerTest, FirstRunStoresDefaultsAndANewProfile) {
  SceneHarness h(flow());
  ASSERT_TRUE(h.load("FlowStart"));
  h.runFrames(1);
  GameManager* gm = GameManager::instance;
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(gm->isrunning);
  EXPECT_EQ(gm->currentScene, "IntroScene");
  EXPECT_EQ(gm->camsens, 50);
  ASSERT_TRUE(GameManager::gdt.has_value());
  // The id is random, so the expected JSON below is built around it instead of being a fixed
  // string.
  const std::string& id = GameManager::gdt->playerid;
  EXPECT_EQ(id.size(), 5u);
  // The smallest id is 11111 and the largest 99998, so five digits never start with a zero and the
  // conversion to an integer loses nothing.
  EXPECT_GE(std::stoi(id), 11111);
  EXPECT_LE(std::stoi(id), 99998);
  // Nothing here asks for a save: the new profile has to be in the preferences after the first
  // frame. The comparison is on exact text, so member order and the absence of spaces count.
  EXPECT_EQ(h.engine().prefs().getString("gamedataQVR"), R"({"poin":0,"nickname":"","playerid":")" + id + R"("})");
  // The object has left FlowStart for the scene that outlives scene loads, which is what lets one
  // GameManager carry the state from scene to scene.
  EXPECT_EQ(h.object("GameManager")->sceneName(), "DontDestroyOnLoad");
}

TEST(GameManagerTest, StoredProgressIsReadAndEveryFieldIsSavedInOneCall) {
  TempDir dir;
  {
    // The inner block closes this store before the harness opens the same file.
    PrefStore p(dir.file("prefs.db"));
    p.setString("KumbaringGame-scene", "RumahTambalBan");
    p.setInt("KumbaringGame-camsens", 80);
    p.setString("gamedataQVR", R"({"poin":12,"nickname":"Sari","playerid":"54321"})");
  }
  HarnessOptions o = flow();
  o.prefsPath = dir.file("prefs.db");
  SceneHarness h(o);
  ASSERT_TRUE(h.load("FlowStart"));
  h.runFrames(1);
  GameManager* gm = GameManager::instance;
  EXPECT_EQ(gm->currentScene, "RumahTambalBan");
  EXPECT_EQ(gm->camsens, 80);
  EXPECT_EQ(GameManager::gdt->nickname, "Sari");
  // The field is set directly and reaches the preferences only through SaveGameData. SetNickname
  // is different: it writes the profile itself, as no save follows it.
  gm->headLightOn = 1;
  gm->SaveGameData();
  gm->SetNickname("Wulan");
  PrefStore& p = h.engine().prefs();
  EXPECT_EQ(p.getInt("KumbaringGame-headLightOn"), 1);
  // The test never touches this field, so finding its default in the preferences shows that
  // SaveGameData writes the whole group and not just what changed.
  EXPECT_EQ(p.getString("KumbaringGame-angkotPos"), "0,-0.7225652,0.1504904,0");
  EXPECT_EQ(p.getString("gamedataQVR"), R"({"poin":12,"nickname":"Wulan","playerid":"54321"})");
}

// Saving progress, resetting it and saving the settings each write several keys: each is
// one transaction, so a crash keeps the whole old group or the whole new one.
TEST(GameManagerTest, EachSaveOfSeveralKeysIsOneCommit) {
  TempDir dir;
  HarnessOptions o = flow();
  o.prefsPath = dir.file("prefs.db");
  SceneHarness h(o);
  ASSERT_TRUE(h.load("FlowStart"));
  h.runFrames(1);
  GameManager* gm = GameManager::instance;
  ASSERT_NE(gm, nullptr);
  PrefStore& p = h.engine().prefs();
  // Starting the game may commit too, so the checks compare against a count taken just before each
  // call. One transaction per key would raise it by more than one.
  long before = p.commitCount();
  gm->currentScene = "Temple";
  gm->SaveGameData();
  EXPECT_EQ(p.commitCount(), before + 1);
  before = p.commitCount();
  h.allowProblems();
  gm->ResetGameData();
  EXPECT_EQ(p.commitCount(), before + 1);
  // A second store opened on the same file sees what was committed, not what the running engine
  // holds in memory. "Temple" was saved a moment earlier, so "IntroScene" can only come from the
  // reset.
  EXPECT_EQ(PrefStore(dir.file("prefs.db")).getString("KumbaringGame-scene"), "IntroScene");
}

TEST(GameManagerTest, AStoredNicknameOverTheServiceLimitIsCutOnLoad) {
  TempDir dir;
  {
    PrefStore p(dir.file("prefs.db"));
    // 16 letters and a ghost (two UTF-16 units): 18 units, one over the limit.
    p.setString("gamedataQVR", "{\"poin\":7,\"nickname\":\"ABCDEFGHIJKLMNOP\xF0\x9F\x91\xBB\",\"playerid\":\"54321\"}");
  }
  HarnessOptions o = flow();
  o.prefsPath = dir.file("prefs.db");
  SceneHarness h(o);
  h.allowProblems();
  ASSERT_TRUE(h.load("FlowStart"));
  h.runFrames(1);
  // The limit is 17 units. Cutting exactly there would keep half of the ghost's surrogate pair, so
  // the whole character goes and 16 letters remain.
  EXPECT_EQ(GameManager::gdt->nickname, "ABCDEFGHIJKLMNOP") << "whole characters only";
  // The shortened name is also written back during loading, while the points and the id stay as
  // they were.
  EXPECT_EQ(h.engine().prefs().getString("gamedataQVR"), R"({"poin":7,"nickname":"ABCDEFGHIJKLMNOP","playerid":"54321"})");
}

TEST(GameManagerTest, UnreadableProfileIsKeptAsideAndReplaced) {
  struct Case {
    const char* label;
    PrefValue stored;
  };
  // Four ways to be unusable: text that does not parse, a member of the wrong type, valid JSON
  // without an id, and a preference that is not a string at all.
  for (const Case& c : {Case{"not json", std::string("{poin:")}, Case{"wrong member", std::string(R"({"poin":"x"})")},
                        Case{"no id", std::string(R"({"poin":3})")}, Case{"an integer", 42}}) {
    SceneHarness h(flow());
    h.allowProblems();
    // The value has to be in place before the scene loads, because GameManager reads the profile
    // when it starts.
    h.engine().prefs().set("gamedataQVR", c.stored);
    ASSERT_TRUE(h.load("FlowStart"));
    h.runFrames(1);
    PrefStore& p = h.engine().prefs();
    // The copy keeps the type as well as the content: the integer case must come back as the
    // integer 42, not as text.
    EXPECT_EQ(p.get("gamedataQVR-unreadable"), std::optional<PrefValue>(c.stored)) << c.label;
    EXPECT_EQ(GameManager::gdt->playerid.size(), 5u) << c.label;
    // The replacement has a random id, so the stored text is compared with the profile in memory
    // turned into text.
    EXPECT_EQ(p.getString("gamedataQVR"), recordToText(*GameManager::gdt)) << c.label;
    bool logged = false;
    for (const auto& e : h.log().texts(LogLevel::Error)) logged |= e.find("gamedataQVR-unreadable") != std::string::npos;
    EXPECT_TRUE(logged) << c.label;
  }
}

TEST(GameManagerTest, GraphicsQualitySetsTheRenderResolutionOnStart) {
  struct Case {
    std::optional<int> stored;
    int w, h;
  };
  // Levels 1 to 4 divide both sides by 4, 3, 2 and 1: level 2 gives 1080 / 3 = 360 and 2340 / 3 =
  // 780. A missing value, 0 and 5 keep the full size.
  const Case cases[] = {{1, 270, 585}, {2, 360, 780}, {3, 540, 1170}, {4, 1080, 2340},
                        {std::nullopt, 1080, 2340}, {0, 1080, 2340}, {5, 1080, 2340}};
  for (const Case& c : cases) {
    SceneHarness h(flow(1080, 2340));
    // Starting without full screen makes level 4 visible: its size equals the untouched one, so
    // only the full-screen flag shows that it was applied.
    h.engine().device().setResolution(1080, 2340, false);
    if (c.stored) h.engine().prefs().setInt("graphicq", *c.stored);
    ASSERT_TRUE(h.load("FlowStart"));
    h.runFrames(1);
    const Device& d = h.engine().device();
    EXPECT_EQ(d.resolutionWidth(), c.w) << c.stored.value_or(-1);
    EXPECT_EQ(d.resolutionHeight(), c.h) << c.stored.value_or(-1);
    // A missing value counts as level 4 and is applied, whereas a stored 0 or 5 is ignored and
    // leaves the flag false.
    const bool changed = c.stored.value_or(4) >= 1 && c.stored.value_or(4) <= 4;
    EXPECT_EQ(d.fullscreen(), changed) << "set with full screen, or left alone";
    // SetGraphicq changes neither the resolution nor the graphicq field, even with a valid level.
    // The resolution comes from the separate "graphicq" preference read at start.
    GameManager::instance->SetGraphicq(1);
    EXPECT_EQ(d.resolutionWidth(), c.w);
    EXPECT_EQ(GameManager::instance->graphicq, 0);
  }
}

TEST(GameManagerTest, ANewNotificationReplacesTheOldOne) {
  SceneHarness h(flow());
  ASSERT_TRUE(h.load("FlowStart"));
  h.runFrames(1);
  GameManager::instance->ShowNotification("first");
  // The first popup gets a frame of its own, so the second call has to remove one that is already
  // in the scene.
  h.runFrames(1);
  GameManager::instance->ShowNotification("second");
  h.runFrames(1);
  auto popups = h.engine().findAllWithTag("Notification");
  ASSERT_EQ(popups.size(), 1u);
  auto* label = popups[0]->getComponent<CustomNotification>()->notificationText.get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "second");
  popups[0]->getComponent<CustomNotification>()->CloseNotification();
  h.runFrames(1);
  EXPECT_TRUE(h.engine().findAllWithTag("Notification").empty());
}

TEST(SceneFlowTest, PlayerIsPlacedAtTheStartPointAfterOneAndAHalfSeconds) {
  SceneHarness h(flow());
  ASSERT_TRUE(h.load("FlowStart"));
  // The two stops, 1.49 and 1.6, bracket the 1.5 second delay: the cover is still up at the first
  // and gone at the second.
  h.runUntil(1.49);
  EXPECT_TRUE(h.object("LoadingCover")->activeSelf());
  h.runUntil(1.6);
  // The whole log is compared, so any extra line during entry fails the test as well as a wrong
  // time.
  EXPECT_EQ(h.log().formatted(), std::vector<std::string>{"1.500 info Player is placed!"});
  GameObject* player = h.object("PlayerArmature");
  EXPECT_EQ(player->transform().position(), glm::vec3(4, 0, 2));
  EXPECT_NEAR(player->transform().eulerAngles().y, 90, 1e-4);
  EXPECT_FALSE(h.object("LoadingCover")->activeSelf());
  // A new game starts with "IntroScene" as its scene, so this value shows that placing the player
  // also saves the scene being played.
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame-scene"), "FlowStart");
}

TEST(SceneFlowTest, JumperStoresTheSceneBeforeLoadingAndTheNextSceneTakesItsStartPoint) {
  SceneHarness h(flow());
  ASSERT_TRUE(h.load("FlowStart"));
  // Both moves come after the placement at 1.5 s, which would otherwise put the player back at the
  // start point.
  h.script(Json::parse(R"([{"at": 2, "do": "move", "object": "PlayerArmature", "position": [0, 0, 40]},
                           {"at": 2.2, "do": "move", "object": "PlayerArmature", "position": [0, 0, 30]}])"));
  h.runUntil(2.1);
  EXPECT_EQ(h.engine().activeSceneName(), "FlowStart") << "an untagged trigger is ignored";
  h.runUntil(2.25);
  // CarDriving has run for well under its 1.5 second entry delay, so the name cannot come from
  // that scene's own entry. The jumper must have stored it.
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame-scene"), "CarDriving");
  EXPECT_EQ(h.engine().activeSceneName(), "CarDriving");
  h.runFrames(1);
  EXPECT_EQ(GameManager::instance->currentStartPoint, "FromB") << "the setter that starts last wins";
  h.runUntil(4.8);
  EXPECT_EQ(h.engine().activeSceneName(), "KamarKosan") << "2.5 s after CarDriving started";
  // KamarKosan starts at about 4.7 s and places the player 1.5 s later, at about 6.2 s, so 7
  // leaves a margin.
  h.runUntil(7);
  GameObject* player = h.object("PlayerArmature");
  EXPECT_EQ(player->transform().position(), glm::vec3(-2, 0, 1));
  EXPECT_EQ(h.engine().findAllWithTag("ActionSet").size(), 1u) << "the action's set-piece, once";
  EXPECT_EQ(GameManager::instance->currentAction, "KamarKosan-Action2");
}

// A jumper naming a scene without a file: the load fails with an error, the player stays
// in the scene, and the saved progress keeps the scene it had (so "Play Now" still works).
TEST(SceneFlowTest, JumperToAMissingSceneLeavesThePlayerAndTheSavedProgress) {
  SceneHarness h(flow());
  h.allowProblems();
  ASSERT_TRUE(h.load("FlowStart"));
  // The jumper takes its target from the name of its own object, so renaming the object is enough
  // to aim it at a scene that has no file.
  h.object("CarDriving")->setName("NoSuchScene");
  h.script(Json::parse(R"([{"at": 2, "do": "move", "object": "PlayerArmature", "position": [0, 0, 30]}])"));
  h.runUntil(2.5);
  EXPECT_EQ(h.engine().activeSceneName(), "FlowStart");
  // The entry at 1.5 s saved "FlowStart", and the failed jump at 2 s must not leave its target in
  // the preferences or in GameManager.
  EXPECT_EQ(h.engine().prefs().getString("KumbaringGame-scene"), "FlowStart");
  EXPECT_EQ(GameManager::instance->currentScene, "FlowStart");
  EXPECT_NE(h.object("PlayerArmature"), nullptr);
  ASSERT_EQ(h.log().texts(LogLevel::Error).size(), 1u);
  EXPECT_NE(h.log().texts(LogLevel::Error)[0].find("Scene 'NoSuchScene' not loaded"), std::string::npos);
}

TEST(SceneFlowTest, EntryWithoutPlayerOrStartPointOrMatchingAction) {
  {
    SceneHarness h(flow());
    ASSERT_TRUE(h.load("NoPlayer"));
    h.runUntil(2);
    EXPECT_TRUE(h.object("LoadingCover")->activeSelf()) << "nothing placed, saved or hidden";
    EXPECT_FALSE(h.log().contains("Player is placed!"));
    // Defaults live in memory until something saves them, so without a placement the key does not
    // exist at all.
    EXPECT_FALSE(h.engine().prefs().hasKey("KumbaringGame-scene"));
  }
  struct Case {
    const char* action;
    std::size_t setPieces;
  };
  // Only "Lonely" brings a set-piece. An action named for another scene brings none, and neither
  // does one that starts with this scene's name but has no match.
  for (const Case& c : {Case{"Lonely", 1}, Case{"KamarKosan-Action2", 0}, Case{"Lonely-Missing", 0}}) {
    SceneHarness h(flow());
    h.engine().prefs().setString("KumbaringGame-currentAction", c.action);
    h.engine().prefs().setString("KumbaringGame-startPoint", "Nowhere");
    ASSERT_TRUE(h.load("Lonely"));
    h.runUntil(2);
    EXPECT_EQ(h.object("PlayerArmature")->transform().position(), glm::vec3(7, 0, 7)) << "no start point: not moved";
    // A missing start point skips only the move: the rest of the entry still runs and the scene is
    // saved.
    EXPECT_EQ(h.engine().prefs().getString("KumbaringGame-scene"), "Lonely");
    EXPECT_EQ(h.engine().findAllWithTag("ActionSet").size(), c.setPieces) << c.action;
    EXPECT_EQ(GameManager::instance->currentAction, c.action) << "the marker stays stored";
  }
}

}  // namespace
}  // namespace kb::test
