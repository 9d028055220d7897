// The leaderboard panel against a stub service: the score raised to the wallet, the score
// update, the list with flags and the own row, and failures that leave the loading look.
#include <gtest/gtest.h>

#include "core/game_manager.hpp"
#include "kit/online/moxtel_leaderboard.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "tests/game/kit/kit_fixture.hpp"

namespace kb::test {
namespace {

// The tests run the leaderboard panel and its client against a stub HTTP service, and step the
// engine by frames or up to a given engine time. Scripted answers are set on the stub before the
// run starts; the run then gets the stub's address, a stored profile and a coin count for the
// wallet. Results are read from the request bodies the stub collected, from the texts and active
// states of the panel's objects, and from the run's log. Waits are checked on both sides: run to
// just before the moment, see nothing, then run past it. The coin counts are chosen around this
// profile's 300 points.
const char* kBudi = R"({"poin":300,"nickname":"Budi","playerid":"12345"})";

std::string flagOf(LdbPlayerInfo* row) { return row->flag->sprite; }
std::string nicknameOf(LdbPlayerInfo* row) { return row->nickname->text; }
// The own row is marked by its green object being active, so that state stands for the highlight.
bool highlighted(LdbPlayerInfo* row) { return row->green->activeSelf(); }

TEST(LeaderboardPanelTest, KnownPlayerSendsTheScoreThenListsThePlayers) {
  StubLeaderboard stub;
  stub.answerList("th,Ani,900,11111@,Budi,500,12345@");
  // The profile holds 300 points and the wallet 500 coins, so the panel shows 500 and the profile
  // is stored again with that score.
  KitRun run(stub.baseUrl(), kBudi, 500);
  GameObject* panel = run.openPanel();
  EXPECT_EQ(text(panel, "MainUi/Username"), "Budi");
  EXPECT_EQ(text(panel, "MainUi/Score"), "500");
  EXPECT_EQ(run.storedProfile(), R"({"poin":500,"nickname":"Budi","playerid":"12345"})");
  EXPECT_FALSE(activeSelf(panel, "NicknamePanel"));
  EXPECT_FALSE(activeSelf(panel, "ListContainer"));

  run->runFrames(2);
  auto updates = stub.bodiesWith("playerupdate");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(formFields(updates[0]), (std::vector<std::string>{"playerupdate", "score", "gamename", "gamedata"}));
  EXPECT_EQ(formValue(updates[0], "score"), "500");
  EXPECT_EQ(formValue(updates[0], "gamename"), "Kumbaring");
  EXPECT_EQ(formValue(updates[0], "gamedata"), R"({"poin":500,"nickname":"Budi","playerid":"12345"})");
  EXPECT_TRUE(run->log().contains("SubmitNs Result : OK"));
  // The 2 s wait is measured from the logged answer to the score update, not from the opening of
  // the panel, so the later times build on this one.
  const double scoreSent = run->log().timeOf("SubmitNs Result : OK");

  run->runUntil(scoreSent + 1.9);
  EXPECT_TRUE(stub.bodiesWith("loadplayers").empty()) << "the list waits 2 s after the score update";
  run->runUntil(scoreSent + 2.2);
  ASSERT_EQ(stub.bodiesWith("loadplayers").size(), 1u);
  EXPECT_EQ(stub.bodiesWith("loadplayers")[0], "playerid=12345&loadplayers=Kumbaring");
  EXPECT_TRUE(activeSelf(panel, "ListContainer"));
  EXPECT_FALSE(activeSelf(panel, "LoadingText"));
  EXPECT_TRUE(run->log().contains("FetchLeaderboard Result : th,Ani,900,11111@,Budi,500,12345@"));

  auto rows = run.rows(panel);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(nicknameOf(rows[0]), "Ani");
  EXPECT_EQ(rows[0]->score->text, "900");
  EXPECT_FALSE(highlighted(rows[0]));
  // The second row carries the profile's player id 12345; the first has 11111 and stays plain.
  EXPECT_TRUE(highlighted(rows[1]));
  EXPECT_EQ(rows[1]->gameObject().transform().localScale(), glm::vec3(1));
  EXPECT_EQ(flagOf(rows[0]), "") << "the flag comes half a second after the row starts";
  // The rows appear about 2 s after the update's answer, so their half second ends near 2.5 s and
  // 2.8 s leaves some room.
  run->runUntil(scoreSent + 2.8);
  EXPECT_EQ(flagOf(rows[0]), "flags/th");
  // Budi's row came with an empty flag id, which reads as id.
  EXPECT_EQ(flagOf(rows[1]), "flags/id");
}

TEST(LeaderboardPanelTest, TheScoreIsRaisedToTheWalletOnlyWhenTheWalletHoldsMore) {
  struct Case {
    int coins;
    const char* sent;
    const char* stored;
  };
  // With 300 points stored, 500 coins raise the score, 200 coins leave it at 300, and 300 coins
  // are the equal case where the profile stays as it was.
  for (const Case& c : {Case{500, "500", R"({"poin":500,"nickname":"Budi","playerid":"12345"})"},
                        Case{200, "300", kBudi}, Case{300, "300", kBudi}}) {
    StubLeaderboard stub;
    KitRun run(stub.baseUrl(), kBudi, c.coins);
    GameObject* panel = run.openPanel();
    run->runFrames(2);
    EXPECT_EQ(text(panel, "MainUi/Score"), c.sent) << c.coins;
    ASSERT_EQ(stub.bodiesWith("playerupdate").size(), 1u);
    EXPECT_EQ(formValue(stub.bodiesWith("playerupdate")[0], "score"), c.sent) << c.coins;
    EXPECT_EQ(run.storedProfile(), c.stored) << c.coins;
  }
}

TEST(LeaderboardPanelTest, RowsOwnRowFlagIdsAndShortRows) {
  StubLeaderboard stub;
  // Own id with a trailing space, with a leading zero, exact; a short row; a flag id that
  // names another path; a safe id without an image; an empty body piece.
  stub.answerList("th,A,1,12345 @,B,2,012345@,C,3,12345@Short,1@../../scenes/Boot,D,4,9@zz,E,5,9@@");
  KitRun run(stub.baseUrl(), kBudi, 0);
  run->allowProblems();
  GameObject* panel = run.openPanel();
  // Three seconds cover the 2 s wait before the list and the half second before the flags.
  run->runUntil(run->engine().time() + 3);
  auto rows = run.rows(panel);
  ASSERT_EQ(rows.size(), 5u);
  std::vector<std::string> nicks, flags, ranks;
  std::vector<bool> own;
  for (LdbPlayerInfo* r : rows) {
    nicks.push_back(nicknameOf(r));
    flags.push_back(flagOf(r));
    own.push_back(highlighted(r));
    ranks.push_back(r->rank->text);
  }
  EXPECT_EQ(nicks, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(ranks, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // The list stacks sized rows downwards, one under the other.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto above = rows[i - 1]->gameObject().getComponent<RectTransform>()->screenRect();
    const auto below = rows[i]->gameObject().getComponent<RectTransform>()->screenRect();
    EXPECT_GT(below.size.y, 0);
    // Screen y grows upwards, so a row lies under another when its top edge is no higher than the
    // other's bottom edge. The height check comes first because rows of no height at one spot
    // would pass this comparison.
    EXPECT_LE(below.max().y, above.min.y) << "row " << i;
  }
  // Ids are compared as exact text: neither "12345 " nor "012345" matches the profile's 12345, so
  // C's row alone is marked.
  EXPECT_EQ(own, (std::vector<bool>{false, false, true, false, false}));
  // B and C sent no flag id and D an unsafe one, so they read as id. E's zz passes the id check
  // but has no image, and its flag ends as id too.
  EXPECT_EQ(flags, (std::vector<std::string>{"flags/th", "flags/id", "flags/id", "flags/id", "flags/id"}));
  EXPECT_EQ(rows[3]->flagid, "id") << "the unsafe id never reaches the row";
  EXPECT_EQ(run->log().texts(LogLevel::Warning).size(), 2u);
  EXPECT_TRUE(run->log().texts(LogLevel::Error).empty());
}

TEST(LeaderboardPanelTest, AnEmptyListShowsTheEmptyContainer) {
  StubLeaderboard stub;
  // An empty body is still a good answer: the loading text gives way to a container without rows,
  // unlike after a failed request.
  stub.answerList("");
  KitRun run(stub.baseUrl(), kBudi, 0);
  GameObject* panel = run.openPanel();
  run->runUntil(run->engine().time() + 2.5);
  EXPECT_TRUE(run.rows(panel).empty());
  EXPECT_TRUE(activeSelf(panel, "ListContainer"));
  EXPECT_FALSE(activeSelf(panel, "LoadingText"));
}

TEST(LeaderboardPanelTest, EachPanelSendsItsOwnScoreAndClosesAlone) {
  StubLeaderboard stub;
  KitRun run(stub.baseUrl(), kBudi, 0);
  GameObject* first = run.openPanel();
  run.openPanel();
  run->runFrames(2);
  // Both panels are open here, and each has sent its own update.
  EXPECT_EQ(stub.bodiesWith("playerupdate").size(), 2u);
  first->findChild("MainUi/LeaderboardClose")->getComponent<Button>()->click();
  run->runFrames(1);
  EXPECT_EQ(run.panels().size(), 1u);
  run->runUntil(run->engine().time() + 2.5);
  // The first panel was closed during its 2 s wait, so of two score updates just one is followed
  // by a list request.
  EXPECT_EQ(stub.bodiesWith("loadplayers").size(), 1u) << "the closed panel's routines ended with it";
}

TEST(LeaderboardPanelTest, AFailedScoreUpdateIsLoggedAndTheListStaysLoading) {
  StubLeaderboard stub;
  stub.answerStatus(500);
  KitRun run(stub.baseUrl(), kBudi, 0);
  run->allowProblems();
  GameObject* panel = run.openPanel();
  // Four seconds is twice the wait before the list, so a list request would have been seen by now.
  run->runUntil(run->engine().time() + 4);
  EXPECT_TRUE(run->log().contains("SubmitNs Error : HTTP/1.1 500"));
  EXPECT_TRUE(stub.bodiesWith("loadplayers").empty()) << "no retry, no list";
  EXPECT_FALSE(activeSelf(panel, "ListContainer"));
  EXPECT_TRUE(activeSelf(panel, "LoadingText"));
  // The only problems are the heartbeat's and the score update's errors.
  for (const std::string& e : run->log().texts(LogLevel::Error))
    EXPECT_TRUE(e.rfind("SubmitNs Error : ", 0) == 0 || e.rfind("index.php?property=", 0) == 0) << e;
}

TEST(LeaderboardPanelTest, ClientRoutinesSendWithTheClientsGameName) {
  StubLeaderboard stub;
  stub.answerNickname("Budi7");
  KitRun run(stub.baseUrl(), kBudi, 0);
  MoxtelLeaderboard* client = MoxtelLeaderboard::instance;
  ASSERT_NE(client, nullptr);
  // A name other than the panel's Kumbaring shows that these requests take it from the client's
  // field at the time of sending.
  client->gameUniqueName = "Other";
  client->SubmitNewScore();
  client->startRoutine(client->InitCl());
  run->runUntil(run->engine().time() + 1.4);
  EXPECT_TRUE(stub.bodiesWith("newnickname").empty()) << "InitCl waits 1.5 s";
  // The two runs add up to 1.6 s, just past the 1.5 s wait.
  run->runUntil(run->engine().time() + 0.2);
  ASSERT_EQ(stub.bodiesWith("newnickname").size(), 1u);
  // This registration has no initialscore field, unlike the one sent from the nickname sub-panel.
  EXPECT_EQ(formFields(stub.bodiesWith("newnickname")[0]),
            (std::vector<std::string>{"playerid", "newnickname", "gamename", "gamedata"}));
  EXPECT_EQ(formValue(stub.bodiesWith("playerupdate")[0], "gamename"), "Other");
  // The service's answer replaces the profile's nickname Budi.
  EXPECT_EQ(GameManager::gdt->nickname, "Budi7");
  EXPECT_TRUE(run->log().contains("SubmitNs Result : OK"));
  EXPECT_TRUE(run->log().contains("SubmitInitialData Result : Budi7"));
}

}  // namespace
}  // namespace kb::test
