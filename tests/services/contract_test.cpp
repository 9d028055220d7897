/*
 * Checks the leaderboard and the presence counter over HTTP, once per storage backend. The fixture
 * starts a server on a fresh storage object, with a clock that the test sets by hand, and its
 * helpers post forms and turn the player list back into rows. Each test plays under a game name of
 * its own, which keeps its players apart from those of other tests. Between them the tests fix the
 * rules for nicknames, scores, ranking, refused input and timing, and the last one repeats the
 * nickname and score rules with many writers at once.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <thread>

#include "test_backend.hpp"
#include "test_http.hpp"
#include "test_server.hpp"

namespace kb::services::testing {
namespace {

using Row = std::vector<std::string>;

// Keeps empty pieces, so there is one piece more than there are separators: "a,,b" gives "a", ""
// and "b", and an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    // At the last piece `end` is npos, and the huge length that results makes substr take all that
    // is left. A text ending in the separator leaves `start` at its size, which substr allows and
    // answers with "".
    pieces.push_back(text.substr(start, end - start));
    if (end == std::string::npos) {
      return pieces;
    }
    start = end + 1;
  }
}

// Reads a player list the way the game does: rows at '@', empty rows
// skipped, fields at ','.
std::vector<Row> parseList(const std::string& body) {
  std::vector<Row> rows;
  for (const auto& piece : split(body, '@')) {
    // Every row is closed by '@', so ",abc,7,s1@" splits into the row and an empty piece, which is
    // no player.
    if (!piece.empty()) {
      rows.push_back(split(piece, ','));
    }
  }
  return rows;
}

// The unit may be several bytes long, such as one emoji in UTF-8, which the fill constructor of
// std::string cannot repeat.
std::string repeat(const std::string& unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += unit;
  }
  return out;
}

// "p" + std::to_string(n), spelled so that GCC 12 at -O3 does not raise a
// false -Wrestrict warning on the operator+ of a literal and a temporary.
std::string numbered(const char* prefix, int n) {
  std::string out = prefix;
  out += std::to_string(n);
  return out;
}

// Sent with every registration and update, whoever the player is, so the playerid inside often
// differs from the one in the form. The server is expected to accept that.
const std::string kGamedata = R"({"poin":0,"nickname":"","playerid":"11111"})";

class ContractTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    storage_ = openStorage(GetParam(), dir_);
    if (!storage_) {
      FAIL() << "backend unavailable";
    }
    ServerOptions options;
    // The server asks this for the time, so a test moves time by storing to nowMs_ and never has
    // to wait. The lambda holds `this`, so the server must not outlive the fixture.
    options.clock = [this] { return nowMs_.load(); };
    server_ = std::make_unique<InProcessServer>(*storage_, options);
    // Rows are listed per game, so a new name gives the test an empty list even in a database that
    // already holds players.
    game_ = uniqueName("game");
  }

  // The server goes first because it still uses the storage while it runs.
  void TearDown() override {
    server_.reset();
    storage_.reset();
  }

  int port() const { return server_->port(); }

  // Escapes the values, so a ',' or '&' in a nickname arrives as part of it. Tests of malformed
  // bodies call postLeaderboard directly instead.
  HttpAnswer post(const Fields& fields) { return postLeaderboard(port(), formEncode(fields)); }

  // Without a score the field is left out altogether, since an empty initialscore is refused. An
  // empty `game` stands for the test's own game_.
  HttpAnswer registerPlayer(const std::string& id, const std::string& nickname,
                            std::optional<int> score, const std::string& game = {}) {
    Fields fields{{"playerid", id}};
    if (score) {
      fields.emplace_back("initialscore", std::to_string(*score));
    }
    fields.insert(fields.end(), {{"newnickname", nickname},
                                 {"gamename", game.empty() ? game_ : game},
                                 {"gamedata", kGamedata}});
    return post(fields);
  }

  // Sends no nickname, and works for a player who has not registered yet.
  HttpAnswer updateScore(const std::string& id, int score) {
    return post({{"playerupdate", id},
                 {"score", std::to_string(score)},
                 {"gamename", game_},
                 {"gamedata", kGamedata}});
  }

  // `id` is the player who asks. It matters for the answer: a player ranked below the listed top
  // gets their own row added at the end.
  std::vector<Row> list(const std::string& id) {
    const HttpAnswer answer = post({{"playerid", id}, {"loadplayers", game_}});
    EXPECT_EQ(answer.status, 200) << answer.body;
    return parseList(answer.body);
  }

  // A row has four fields: an empty one, the nickname, the score and the player id. The list is
  // requested as this same player, so a low rank does not hide the row; nullopt means the player
  // is not registered.
  std::optional<Row> rowOf(const std::string& id) {
    for (const auto& row : list(id)) {
      if (row.size() == 4 && row[3] == id) {
        return row;
      }
    }
    return std::nullopt;
  }

  TempDir dir_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<InProcessServer> server_;
  // In milliseconds. Atomic because the server reads it from its own threads while the test
  // changes it.
  std::atomic<std::int64_t> nowMs_{1'700'000'000'000};
  std::string game_;
};

TEST_P(ContractTest, RegistrationAnswersTheNicknameKeptAndListsThePlayer) {
  const HttpAnswer withScore = registerPlayer("11111", "Budi", 250);
  EXPECT_EQ(withScore.status, 200);
  EXPECT_EQ(withScore.body, "Budi");
  const HttpAnswer nicknameOnly = registerPlayer("22222", "Sari", std::nullopt);
  EXPECT_EQ(nicknameOnly.body, "Sari");
  // 15 letters and one astral character: 17 UTF-16 units, the longest accepted.
  const std::string longest = repeat("a", 15) + "\xF0\x9F\x98\x80";
  EXPECT_EQ(registerPlayer("33333", longest, 1).body, longest);

  const HttpAnswer answer = post({{"playerid", "11111"}, {"loadplayers", game_}});
  // Highest score first, whatever the order of registration; a player registered without a score
  // is listed with 0.
  EXPECT_EQ(parseList(answer.body), (std::vector<Row>{{"", "Budi", "250", "11111"},
                                                      {"", longest, "1", "33333"},
                                                      {"", "Sari", "0", "22222"}}));
  // The last row is closed by '@' as well, not just parted from the one before.
  EXPECT_EQ(answer.body.back(), '@');
}

TEST_P(ContractTest, NicknameCollisionsTakeTheLowestFreeNumber) {
  const std::string otherGame = uniqueName("other");
  // Exactly the longest nickname allowed, so a number can be added only by cutting letters off.
  const std::string full = repeat("A", 17);
  struct Step {
    const char* playerId;
    std::string wanted;
    std::string expected;
    bool inOtherGame = false;
  };
  // The steps build on each other and must stay in this order. "Budi2" is taken when player 5 asks
  // for it, and the number is added to the whole wanted name: the answer is "Budi22", not the next
  // free "Budi3" or "Budi4".
  const std::vector<Step> steps{
      {"1", "Budi", "Budi"},
      {"2", "Budi", "Budi2"},
      {"3", "Budi", "Budi3"},
      {"2", "Budi", "Budi2"},  // asking again keeps the numbered name
      {"1", "Budi", "Budi"},   // the holder keeps the bare name
      {"1", "Andi", "Andi"},   // renaming frees "Budi"
      {"4", "Budi", "Budi"},   // so the lowest free is the bare name again
      {"5", "Budi2", "Budi22"},
      {"6", full, full},
      {"7", full, repeat("A", 16) + "2"},  // cut short to stay within 17
      {"8", "Budi", "Budi", true},         // nicknames are per game
  };
  for (const auto& step : steps) {
    const HttpAnswer answer =
        registerPlayer(step.playerId, step.wanted, std::nullopt, step.inOtherGame ? otherGame : "");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, step.expected)
        << "player " << step.playerId << " asking for " << step.wanted;
  }
  // The answers alone do not prove what was stored, so the list is searched for doubles too;
  // insert reports false for a name already in the set.
  std::set<std::string> names;
  for (const auto& row : list("1")) {
    EXPECT_TRUE(names.insert(row[1]).second) << "nickname listed twice: " << row[1];
  }
}

TEST_P(ContractTest, ScoreNeverDecreases) {
  struct Step {
    // The two Register kinds differ in whether initialscore is sent; with RegisterNicknameOnly the
    // step's score is not used.
    enum { Register, RegisterNicknameOnly, Update } kind;
    int score;
    int expected;
  };
  // Registration comes first because an unregistered player has no row to check. After 800 is
  // reached, registering again with 100 or with no score at all must leave it alone. The last
  // value is the largest a signed 32-bit number holds and is still accepted.
  const std::vector<Step> steps{
      {Step::Register, 500, 500},
      {Step::Update, 300, 500},
      {Step::Update, 800, 800},
      {Step::Register, 100, 800},
      {Step::RegisterNicknameOnly, 0, 800},
      {Step::Update, 800, 800},
      {Step::Update, 2147483647, 2147483647},
  };
  for (const auto& step : steps) {
    HttpAnswer answer;
    if (step.kind == Step::Update) {
      answer = updateScore("42424", step.score);
    } else {
      answer = registerPlayer(
          "42424", "Joko",
          step.kind == Step::Register ? std::optional<int>(step.score) : std::nullopt);
    }
    ASSERT_EQ(answer.status, 200) << answer.body;
    const auto row = rowOf("42424");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[2], std::to_string(step.expected)) << "after sending " << step.score;
  }
}

TEST_P(ContractTest, RanksByScoreThenRegistrationAndAppendsTheOwnRow) {
  // Scores come in pairs (i / 2), so every score is shared by two players
  // and the earlier registered one must come first.
  constexpr int kPlayers = 103;
  // Three players more than the 100 rows a list holds, so some must fall outside it.
  std::vector<int> order(kPlayers);
  for (int i = 0; i < kPlayers; ++i) {
    ASSERT_EQ(registerPlayer(numbered("p", i), numbered("n", i), i / 2).status, 200);
  }
  std::iota(order.begin(), order.end(), 0);
  // `order` starts in order of registration and a stable sort keeps that among equal scores. It
  // begins 102, 100, 101, 98, 99 and its hundredth entry is 2, which leaves p3, p0 and p1 outside.
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return a / 2 > b / 2; });

  // p50 has 25 points and is among the first 100, so its row must not be added a second time.
  const auto top = list("p50");
  ASSERT_EQ(top.size(), 100u);
  for (std::size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(top[i][3], numbered("p", order[i])) << "rank " << i;
  }
  // p0 and p1 share the lowest score; p1 is ranked last and so outside.
  const auto withOwn = list("p1");
  ASSERT_EQ(withOwn.size(), 101u);
  EXPECT_EQ(withOwn.back(), (Row{"", "n1", "0", "p1"}));
  // An unknown player still gets the top rows, with nothing added.
  EXPECT_EQ(list("nobody").size(), 100u);
}

TEST_P(ContractTest, UnregisteredScoreIsKeptButListedOnlyAfterRegistration) {
  // The update is accepted and its score kept under the player id, but there is no nickname to
  // list yet. Registering later without a score must bring the 900 back.
  ASSERT_EQ(updateScore("u1", 900).status, 200);
  EXPECT_FALSE(rowOf("u1"));
  ASSERT_EQ(registerPlayer("u1", "Ucup", std::nullopt).body, "Ucup");
  EXPECT_EQ(rowOf("u1"), (Row{"", "Ucup", "900", "u1"}));
}

TEST_P(ContractTest, RefusesBadRequestsAndStoresNothing) {
  // The one valid player. Most updates below try to give it more than 10 points, so one accepted
  // by mistake would show in the final list.
  ASSERT_EQ(registerPlayer("base", "Base", 10).status, 200);
  // The fields that every valid form needs, ready to append, so that a case is wrong only in what
  // it names.
  const std::string game = "&gamename=" + game_ + "&gamedata=x";
  struct Case {
    const char* what;
    std::string body;
  };
  // Lengths count UTF-16 units, so 9 emoji of 2 units each make 18, one too many. In a form '+'
  // means a space, which makes "20+" a number followed by a space. 2147483648 is one more than the
  // largest score accepted.
  const std::vector<Case> cases{
      {"nickname of 18 units",
       formEncode({{"playerid", "r1"}, {"newnickname", repeat("A", 18)}}) + game},
      {"nickname of 9 astral characters (18 units)",
       formEncode({{"playerid", "r2"}, {"newnickname", repeat("\xF0\x9F\x98\x80", 9)}}) + game},
      {"nickname of separators only",
       formEncode({{"playerid", "r3"}, {"newnickname", "@,,@"}}) + game},
      {"empty nickname", "playerid=r4&newnickname=" + game},
      {"nickname not UTF-8", "playerid=r5&newnickname=Bud%FF" + game},
      {"negative initialscore", "playerid=r6&initialscore=-1&newnickname=Neg" + game},
      {"initialscore not decimal", "playerid=r7&initialscore=12a&newnickname=Dec" + game},
      {"initialscore past 32 bits", "playerid=r8&initialscore=2147483648&newnickname=Big" + game},
      {"empty initialscore", "playerid=r9&initialscore=&newnickname=Emp" + game},
      {"initialscore without nickname", "playerid=r10&initialscore=5" + game},
      {"register without gamename", "playerid=r11&newnickname=NoGame&gamedata=x"},
      {"register without gamedata", "playerid=r12&newnickname=NoData&gamename=" + game_},
      {"register without playerid", "newnickname=NoId" + game},
      {"empty playerid", "playerid=&newnickname=EmptyId" + game},
      {"playerid with a comma", "playerid=r%2C13&newnickname=Comma" + game},
      {"update score past 32 bits", "playerupdate=base&score=2147483648" + game},
      {"update score with a space", "playerupdate=base&score=20+" + game},
      {"update score with exponent", "playerupdate=base&score=1e3" + game},
      {"update without score", "playerupdate=base" + game},
      {"update without gamedata", "playerupdate=base&score=50&gamename=" + game_},
      {"update and register at once",
       "playerupdate=base&score=50&newnickname=Both&playerid=base" + game},
      {"repeated field", "playerupdate=base&score=50&score=60" + game},
      {"malformed escape", "playerupdate=base&score=5%G0" + game},
      {"empty body", ""},
      {"body over the limit", "playerupdate=base&score=50" + game + repeat("y", 5000)},
  };
  for (const auto& c : cases) {
    const HttpAnswer answer = postLeaderboard(port(), c.body);
    EXPECT_EQ(answer.status, 400) << c.what << ": " << answer.body;
  }
  // One row, still with 10 points: none of the r players was registered and no update reached the
  // base player.
  EXPECT_EQ(list("base"), (std::vector<Row>{{"", "Base", "10", "base"}}));
}

TEST_P(ContractTest, RowsNeverContainSeparators) {
  // Separators are dropped from the nickname, not refused. This happens before names are compared:
  // "ab@c" also becomes "abc", finds it taken and gets the 2.
  EXPECT_EQ(registerPlayer("s1", "a,b@c", 5).body, "abc");
  EXPECT_EQ(registerPlayer("s2", "ab@c", 6).body, "abc2");
  // gamedata may hold separators, as it does not appear in the list.
  ASSERT_EQ(post({{"playerupdate", "s1"},
                  {"score", "7"},
                  {"gamename", game_},
                  {"gamedata", "{\"x\":\"@,\"}"}})
                .status,
            200);
  // Compares the raw body, because parseList would hide a stray empty row.
  const HttpAnswer answer = post({{"playerid", "s1"}, {"loadplayers", game_}});
  EXPECT_EQ(answer.body, ",abc,7,s1@,abc2,6,s2@");
}

TEST_P(ContractTest, PresenceCountsClientsSeenInTheLastFiveMinutes) {
  const std::string track = uniqueName("track");
  const std::string beat = "/index.php?property=" + track;
  const auto count = [&] { return get(port(), "/admin/online?property=" + track).body; };
  const auto beatFrom = [&](const std::string& address) {
    const int fd = connectFrom(address, port());
    EXPECT_GE(fd, 0) << "cannot connect from " << address;
    const HttpAnswer answer =
        sendRequest(fd, "GET " + beat + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    close(fd);
    return answer;
  };
  const std::int64_t start = nowMs_;
  const HttpAnswer first = get(port(), beat);
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, "OK");
  EXPECT_EQ(count(), "1");
  get(port(), beat);
  EXPECT_EQ(count(), "1") << "one client counted twice";
  EXPECT_EQ(beatFrom("127.0.0.2").status, 200);
  EXPECT_EQ(count(), "2");
  EXPECT_EQ(get(port(), "/admin/online?property=" + uniqueName("other")).body, "0");

  // The second client reports again after 4 minutes, the first does not. At 5 minutes the first is
  // just within the limit and one millisecond later it is out; the second follows at 9 minutes and
  // one millisecond.
  nowMs_ = start + 4 * 60 * 1000;
  beatFrom("127.0.0.2");
  nowMs_ = start + 5 * 60 * 1000;
  EXPECT_EQ(count(), "2") << "a heartbeat exactly five minutes old still counts";
  nowMs_ = start + 5 * 60 * 1000 + 1;
  EXPECT_EQ(count(), "1");
  nowMs_ = start + 9 * 60 * 1000 + 1;
  EXPECT_EQ(count(), "0");

  // The property is required and may have up to 128 characters; the count request has the same
  // limit as the heartbeat.
  EXPECT_EQ(get(port(), "/index.php").status, 400);
  EXPECT_EQ(get(port(), "/admin/online?property=").status, 400);
  EXPECT_EQ(get(port(), "/index.php?property=" + std::string(128, 'k')).status, 200);
  EXPECT_EQ(get(port(), "/index.php?property=" + std::string(129, 'k')).status, 400);
  EXPECT_EQ(get(port(), "/admin/online?property=" + std::string(129, 'k')).status, 400);
}

TEST_P(ContractTest, ConcurrentWritersKeepNicknamesDistinctAndScoresMaximal) {
  constexpr int kThreads = 12;
  constexpr int kUpdates = 25;
  // Sized before the threads start: each one writes only its own element, so no lock is needed and
  // the vector never moves.
  std::vector<std::string> answers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value, because the loop changes it while the threads are running.
    threads.emplace_back([&, t] {
      answers[t] = registerPlayer(numbered("c", t), "Sama", 1).body;
      // Since 7 and 25 share no factor, i * 7 % 25 takes each value from 0 to 24 once: 0, 7, 14,
      // 21, 3 and so on. The last thread sends its largest score, 11024, as its eighth and lower
      // ones after it, so a later write that simply replaced the score would be noticed. Updates
      // may also arrive before c0 has registered.
      for (int i = 0; i < kUpdates; ++i) {
        // Every thread reports a different, shuffled run of scores
        // for player c0; the largest is (kThreads - 1) * 1000 + kUpdates - 1.
        updateScore("c0", t * 1000 + (i * 7) % kUpdates);
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  // Which thread gets which name is left to chance, so the names are compared as a set: "Sama" and
  // "Sama2" to "Sama12". A name given twice would leave the set one short.
  std::set<std::string> expected{"Sama"};
  for (int i = 2; i <= kThreads; ++i) {
    expected.insert(numbered("Sama", i));
  }
  EXPECT_EQ(std::set<std::string>(answers.begin(), answers.end()), expected);
  const auto row = rowOf("c0");
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)[2], std::to_string((kThreads - 1) * 1000 + kUpdates - 1));
}

INSTANTIATE_TEST_SUITE_P(Backends, ContractTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return backendName(info.param); });

}  // namespace
}  // namespace kb::services::testing
