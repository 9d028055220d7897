// Leaderboard requests (fields and their order) and the player list parser; the built-in
// random names.
#include <gtest/gtest.h>

#include <set>

#include "kit/online/given_names.hpp"
#include "kit/online/leaderboard_protocol.hpp"
#include "platform/log.hpp"

namespace kb::test {
namespace {

// These tests call the text functions of the leaderboard exchange directly, with no engine and no
// service. Request builders turn a profile into an ordered list of name and value pairs, and the
// parser turns an answer into rows plus a list of problems. The nickname check gives a reason, or
// an empty string when the answer is accepted. The last tests cover the escaping of outside text
// for the log and the built-in name list. Whole field lists are compared where the values matter;
// the helper here keeps just the names where the order is the point.
std::vector<std::string> names(const FormFields& f) {
  std::vector<std::string> out;
  for (const auto& [k, v] : f) out.push_back(k);
  return out;
}

TEST(LeaderboardProtocolTest, RequestsCarryTheirFieldsInOrder) {
  MoxtelGameData p;
  p.poin = 500;
  p.nickname = "Budi";
  p.playerid = "12345";
  const std::string json = R"({"poin":500,"nickname":"Budi","playerid":"12345"})";
  // The new nickname is passed apart from the profile, so gamedata still says Budi. The comma and
  // the at sign, which separate fields and rows in a player list, go into the field unchanged.
  EXPECT_EQ(leaderboard::registerWithScore(p, "Siti, @x", "Kumbaring"),
            (FormFields{{"playerid", "12345"}, {"initialscore", "500"}, {"newnickname", "Siti, @x"},
                        {"gamename", "Kumbaring"}, {"gamedata", json}}));
  EXPECT_EQ(leaderboard::registerNickname(p, "Kumbaring"),
            (FormFields{{"playerid", "12345"}, {"newnickname", "Budi"}, {"gamename", "Kumbaring"}, {"gamedata", json}}));
  EXPECT_EQ(names(leaderboard::scoreUpdate(p, "Kumbaring")),
            (std::vector<std::string>{"playerupdate", "score", "gamename", "gamedata"}));
  EXPECT_EQ(leaderboard::scoreUpdate(p, "K")[1].second, "500");
  EXPECT_EQ(leaderboard::loadPlayers(p, "Kumbaring"), (FormFields{{"playerid", "12345"}, {"loadplayers", "Kumbaring"}}));
}

TEST(LeaderboardProtocolTest, PlayerListRowsFlagsAndSkippedPieces) {
  auto list = leaderboard::parsePlayers("th,Ani,900,11111@,Budi,800,22222@");
  ASSERT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.rows[0].flagId, "th");
  EXPECT_EQ(list.rows[0].nickname, "Ani");
  EXPECT_EQ(list.rows[0].score, "900");
  EXPECT_EQ(list.rows[0].playerId, "11111");
  EXPECT_EQ(list.rows[1].flagId, "id") << "an empty flag id reads as id";
  EXPECT_TRUE(list.problems.empty());

  EXPECT_TRUE(leaderboard::parsePlayers("").rows.empty());
  // Empty pieces between at signs give no row.
  EXPECT_TRUE(leaderboard::parsePlayers("@@").rows.empty());

  // Rows short of four fields are skipped; flag ids that could name another path read "id".
  list = leaderboard::parsePlayers("Cici,700@../../scenes/Boot,Dodi,600,3@id/x,E,5,4@ABCDEFGHI,F,4,5@a1,G,3,6,extra@");
  ASSERT_EQ(list.rows.size(), 4u);
  EXPECT_EQ(list.rows[0].flagId, "id");
  EXPECT_EQ(list.rows[1].flagId, "id");
  EXPECT_EQ(list.rows[2].flagId, "id") << "longer than 8";
  EXPECT_EQ(list.rows[3].flagId, "a1");
  EXPECT_EQ(list.rows[3].playerId, "6");
  // One problem is the two-field piece and three are the replaced flag ids. The fifth field of G's
  // row is ignored without a problem.
  EXPECT_EQ(list.problems.size(), 4u);
}

TEST(LeaderboardProtocolTest, SafeFlagIds) {
  for (const char* ok : {"id", "ID", "my", "a1", "abcdefgh"}) EXPECT_TRUE(leaderboard::safeFlagId(ok)) << ok;
  // Eight characters pass and nine fail. The whole string must fit, so a trailing newline is
  // refused, and so is an accented letter, as it is not ASCII.
  for (const char* bad : {"", "..", "a/b", "a\\b", "abcdefghi", "i d", "id\n", "\xC3\xA9"})
    EXPECT_FALSE(leaderboard::safeFlagId(bad)) << bad;
}

TEST(LeaderboardProtocolTest, OnlyPlausibleNicknameAnswersAreAccepted) {
  struct Case {
    std::string answer;
    const char* problem;  // a word of the reason, or "" when accepted
  };
  // Length is counted in UTF-16 units, with 17 as the limit. The emoji takes two units, so 15
  // letters after it make 17 and pass, while 16 make 18 and fail.
  const std::vector<Case> cases = {
      {"Budi2", ""},
      {"Wayan \xC3\x89ka", ""},                                 // accented letter
      {"ABCDEFGHIJKLMNOPQ", ""},                                // 17 units
      {"\xF0\x9F\x91\xBB" + std::string(15, 'a'), ""},           // 2 + 15 units
      {"ABCDEFGHIJKLMNOPQR", "longer"},                         // 18 units
      {"\xF0\x9F\x91\xBB" + std::string(16, 'a'), "longer"},     // 2 + 16 units
      {"", "empty"},
      {"<html><title>Wi-Fi login</title>", "longer"},
      {"Budi\nerror forged", "control"},
      {"Budi\x7f", "control"},
      {"Budi\xC2\x85", "control"},                              // C1 next line
      {std::string("\x89PNG\r\n", 6), "UTF-8"},
      {"Bud\xC3", "UTF-8"},                                      // cut sequence
      {"\xC0\xAF", "UTF-8"},                                    // overlong
      {"\xED\xA0\x80", "UTF-8"},                                // surrogate
  };
  for (const Case& c : cases) {
    const std::string problem = leaderboard::nicknameProblem(c.answer);
    if (*c.problem == 0) {
      EXPECT_EQ(problem, "") << c.answer;
    } else {
      // Only a word of the reason is looked for, so the rest of its wording is free to change.
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.answer << ": " << problem;
    }
  }
}

TEST(LeaderboardProtocolTest, AListLongerThanTheServiceSendsIsCut) {
  std::string body;
  for (int i = 0; i < 100000; ++i) body += "id,P" + std::to_string(i) + ",1," + std::to_string(i) + "@";
  auto list = leaderboard::parsePlayers(body);
  EXPECT_EQ(list.rows.size(), leaderboard::kMaxRows);
  // Names count from P0, so ending at P100 means 101 rows were kept.
  EXPECT_EQ(list.rows.back().nickname, "P100");
  // The cut is reported once, not for each of the dropped rows.
  ASSERT_EQ(list.problems.size(), 1u);
}

TEST(OutsideTextTest, ControlCharactersAreEscapedAndLongTextIsCut) {
  EXPECT_EQ(outsideText("a\nb\r\tc\x1b[2J\x7f"), "a\\nb\\r\\tc\\x1b[2J\\x7f");
  EXPECT_EQ(outsideText("Budi \xC3\x89ka"), "Budi \xC3\x89ka");
  // The text has five bytes, and a cut at four would split the two-byte letter. The cut moves back
  // to three, which leaves two bytes to report.
  EXPECT_EQ(outsideText("abc\xC3\x89", 4), "abc... (2 more bytes)") << "never cut inside a character";
  const std::string list(11 * 1024, 'x');
  EXPECT_EQ(outsideText(list), list) << "a 101-row list is logged whole";
}

TEST(GivenNamesTest, FiveHundredFortyDistinctCapitalisedNamesOfThreeToTenLetters) {
  auto list = givenNames();
  EXPECT_EQ(list.size(), 540u);
  // The set drops repeats, so an equal count proves that no name occurs twice.
  std::set<std::string_view> distinct(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), 540u);
  for (std::string_view n : list) {
    // The length is asserted first because the lines below read the first letter and the rest of
    // the name.
    ASSERT_GE(n.size(), 3u) << n;
    ASSERT_LE(n.size(), 10u) << n;
    EXPECT_TRUE(n[0] >= 'A' && n[0] <= 'Z') << n;
    for (char c : n.substr(1)) EXPECT_TRUE(c >= 'a' && c <= 'z') << n;
  }
  const std::string joined = joinedGivenNames();
  // 540 names need 539 commas; with none at either end, splitting the text gives no empty name
  // there.
  EXPECT_EQ(std::count(joined.begin(), joined.end(), ','), 539);
  EXPECT_NE(joined.front(), ',');
  EXPECT_NE(joined.back(), ',');
}

}  // namespace
}  // namespace kb::test
