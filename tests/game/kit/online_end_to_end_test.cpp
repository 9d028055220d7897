// The online kit against the real kumbaring-services (a child process on loopback), driven
// by runner scripts: registration and the ranked list, the heartbeat's schedule, and a
// service that is down or never answers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "core/game_manager.hpp"
#include "kit/online/moxtel_leaderboard.hpp"
#include "platform/ui/button.hpp"
#include "tests/game/kit/kit_fixture.hpp"

namespace kb::test {
namespace {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(services.ready()) << "kumbaring-services did not start: " << services.output(); }
  TempDir db;
  ServicesProcess services{db.file("services.db")};
};

/// The rows of a panel as "nickname score" and whether each is the player's own.
std::vector<std::string> listing(KitRun& run, GameObject* panel) {
  std::vector<std::string> out;
  for (LdbPlayerInfo* r : run.rows(panel))
    out.push_back(r->nickname->text + " " + r->score->text + (r->green->activeSelf() ? " *" : ""));
  return out;
}

// Opens the leaderboard at 1.5 s, types a nickname at 2 s and confirms it at 2.1 s.
Json registrationScript(const std::string& nickname) {
  return Json::parse(R"([
    {"at": 1.5, "do": "click", "object": "LeaderboardButton"},
    {"at": 2.0, "do": "call", "object": "NicknameField", "component": "InputField", "method": "Type", "args": [")" +
                     nickname + R"("]},
    {"at": 2.1, "do": "click", "object": "NicknameOk"}])");
}

TEST_F(ServicesTest, NewPlayersRegisterAndSeeTheRankedListWithTheirOwnRow) {
  TempDir firstPrefs;
  std::string firstId;
  {
    KitRun run(services.baseUrl(), "", -1, 1, firstPrefs.file("prefs.db"));
    firstId = GameManager::gdt->playerid;
    run->script(registrationScript("Budi"));
    run->runUntil(5.5);
    auto panels = run.panels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_TRUE(run->log().contains("SubmitInitialData Result : Budi"));
    EXPECT_EQ(GameManager::gdt->nickname, "Budi");
    EXPECT_EQ(GameManager::gdt->poin, 100) << "the new wallet's 100 coins became the score";
    EXPECT_EQ(listing(run, panels[0]), std::vector<std::string>{"Budi 100 *"});
    EXPECT_EQ(run.rows(panels[0])[0]->flag->sprite, "flags/id");
  }
  {
    // A second player asks for the same nickname with more coins: the service's nickname is
    // kept and the higher score ranks above.
    KitRun run(services.baseUrl(), "", -1, 2);
    ASSERT_NE(GameManager::gdt->playerid, firstId);
    Json script = registrationScript("Budi");
    script.insert(script.begin(), Json::parse(
        R"({"at": 1.2, "do": "call", "object": "Wallet", "component": "MoxtelCoins", "method": "AddCoin", "args": [400]})"));
    run->script(script);
    run->runUntil(5.5);
    auto panels = run.panels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(GameManager::gdt->nickname, "Budi2");
    EXPECT_EQ(text(panels[0], "MainUi/Username"), "Budi2");
    EXPECT_EQ(listing(run, panels[0]), (std::vector<std::string>{"Budi2 500 *", "Budi 100"}));
  }
  {
    // The first player comes back: the known-nickname course sends the score and lists.
    KitRun run(services.baseUrl(), "", -1, 1, firstPrefs.file("prefs.db"));
    EXPECT_EQ(GameManager::gdt->nickname, "Budi");
    run->script(Json::parse(R"([{"at": 1.5, "do": "click", "object": "LeaderboardButton"}])"));
    run->runUntil(4.0);
    auto panels = run.panels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_TRUE(run->log().contains("SubmitNs Result : OK"));
    EXPECT_EQ(listing(run, panels[0]), (std::vector<std::string>{"Budi2 500", "Budi 100 *"}));
  }
}

TEST_F(ServicesTest, TheHeartbeatGoesOutAtStartAndEveryInterval) {
  TempDir dir;
  writeServiceSettings(dir.file("settings.json"), services.baseUrl());
  HarnessOptions o;
  o.overlays = {KIT_TEST_DATA};
  o.settingsPath = dir.file("settings.json");
  SceneHarness h(o);
  ASSERT_TRUE(h.load("Heartbeat"));  // tInterval 2, and a second heartbeat without a tracking id
  h.runUntil(5.0);
  std::vector<double> sent;
  for (const LogLine& l : h.log().lines())
    if (l.text == "index.php?property=kumbaring-test:\nReceived: OK") sent.push_back(l.time);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_NEAR(sent[0], 0.0, 0.05);
  EXPECT_NEAR(sent[1], 2.0, 0.05);
  EXPECT_NEAR(sent[2], 4.0, 0.05);
  int heartbeats = 0;
  for (const LogLine& l : h.log().lines()) heartbeats += l.text.rfind("index.php?property=", 0) == 0;
  EXPECT_EQ(heartbeats, 3) << "the empty tracking id sends nothing";
  httplib::Client admin("127.0.0.1", services.port());
  auto online = admin.Get("/admin/online?property=kumbaring-test");
  ASSERT_TRUE(online);
  EXPECT_EQ(online->body, "1");
}

TEST_F(ServicesTest, TheLeaderboardScenesHeartbeatKeepsItsFiveMinuteSchedule) {
  KitRun run(services.baseUrl(), R"({"poin":0,"nickname":"Ani","playerid":"22222"})", -1, 1, "", 1.0);
  run->runUntil(650);
  EXPECT_EQ(run->log().count("index.php?property=kumbaring:\nReceived: OK"), 3);  // 0 s, 300 s, 600 s
}

TEST(ServicesDownTest, ThePanelStaysLoadingTheErrorIsLoggedAndFramesKeepComing) {
  KitRun run("http://127.0.0.1:" + std::to_string(closedPort()),
             R"({"poin":0,"nickname":"Ani","playerid":"22222"})");
  run->allowProblems();
  GameObject* panel = run.openPanel();
  const auto frameBefore = run->engine().frameCount();
  run->runUntil(run->engine().time() + 5);
  EXPECT_GE(run->engine().frameCount() - frameBefore, 299u);
  EXPECT_FALSE(activeSelf(panel, "ListContainer"));
  EXPECT_TRUE(activeSelf(panel, "LoadingText"));
  bool logged = false;
  for (const std::string& e : run->log().texts(LogLevel::Error)) logged |= e.rfind("SubmitNs Error : ", 0) == 0;
  EXPECT_TRUE(logged);
}

TEST(ServicesDownTest, AServiceThatNeverAnswersDoesNotHoldUpTheFrames) {
  // A socket that accepts connections into its backlog and never answers.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(s, 16), 0);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  {
    TempDir dir;
    writeServiceSettings(dir.file("settings.json"), "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
    HarnessOptions o;
    o.overlays = {KIT_TEST_DATA};
    o.settingsPath = dir.file("settings.json");
    SceneHarness h(o);
    h.engine().prefs().setString("gamedataQVR", R"({"poin":0,"nickname":"Ani","playerid":"22222"})");
    ASSERT_TRUE(h.load("KitBoot"));
    h.engine().loadScene("Leaderboard");
    // Frames as an interactive run makes them: nothing waits for requests between frames.
    Engine& engine = h.engine();
    for (int i = 0; i < 180; ++i) {
      if (i == 90) h.object("LeaderboardButton")->getComponent<Button>()->click();
      engine.runFrame(1.0 / 60);
    }
    // 180 frames ran while both requests still wait: no frame waited for the network.
    EXPECT_EQ(engine.frameCount(), 180u);
    EXPECT_EQ(engine.http().outstanding(), 2u) << "the heartbeat and the score update wait for their answers";
    ASSERT_EQ(MoxtelLeaderboard::instance != nullptr, true);
    GameObject* panel = h.engine().find("LeaderboardPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(activeSelf(panel, "ListContainer"));
  }
  close(s);
}

}  // namespace
}  // namespace kb::test
