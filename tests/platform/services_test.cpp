// Small device services: random numbers, the profile record's JSON, the log format.
#include <gtest/gtest.h>

#include "core/moxtel_game_data.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"

namespace kb::test {
namespace {

TEST(RandomTest, RangeIsHalfOpenAndTheSeedFixesTheSequence) {
  Random a(42), b(42);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 20000; ++i) {
    int v = a.range(11111, 99999);
    ASSERT_EQ(v, b.range(11111, 99999));
    ASSERT_GE(v, 11111);
    ASSERT_LT(v, 99999);
    sawLow |= v == 11111;
    sawHigh |= v == 99998;
  }
  // There are 88,888 possible values, so 20,000 draws hit a given end only about one time in five.
  // Either end is therefore enough, and the fixed seed keeps the outcome repeatable.
  EXPECT_TRUE(sawLow || sawHigh);
  Random c(1);
  for (int i = 0; i < 1000; ++i) ASSERT_NE(c.range(1, 3), 3);
  EXPECT_EQ(c.range(5, 5), 5) << "an empty range gives its low end";
}

TEST(RecordJsonTest, ProfileTextHasItsMembersInDeclaredOrderWithoutSpaces) {
  MoxtelGameData d;
  d.playerid = "12345";
  EXPECT_EQ(recordToText(d), R"({"poin":0,"nickname":"","playerid":"12345"})");
  // The quotes in the nickname must be escaped on writing and restored on reading, or the round
  // trip below fails.
  d.nickname = "Siti \"S\"";
  d.poin = 1025;
  MoxtelGameData back;
  ASSERT_TRUE(recordFromText(recordToText(d), back));
  EXPECT_EQ(back.nickname, d.nickname);
  EXPECT_EQ(back.poin, 1025);

  struct Case {
    const char* text;
    bool ok;
  };
  // A member that is absent is accepted, but one of the wrong type fails the whole record; 1.5 is
  // refused for poin, not cut down to 1.
  for (const Case& c : {Case{"not json", false}, Case{"[1]", false}, Case{R"({"poin":"many"})", false},
                        Case{R"({"poin":1.5})", false}, Case{R"({"nickname":"x"})", true}}) {
    MoxtelGameData r;
    EXPECT_EQ(recordFromText(c.text, r), c.ok) << c.text;
  }
}

TEST(LogTest, LinesCarryTheSimulatedTimeToTheMillisecond) {
  EXPECT_EQ(Log::format({1.5, LogLevel::Info, "Player is placed!"}), "1.500 info Player is placed!");
  // Adding up sixtieths can land a hair beside 1.5, so the time must be rounded: cutting 1.4999999
  // off would print 1.499.
  EXPECT_EQ(Log::format({89 * (1.0 / 60) + 1.0 / 60, LogLevel::Error, "x"}), "1.500 error x");
  EXPECT_EQ(Log::format({0, LogLevel::Trace, "t"}), "0.000 trace t");
}

}  // namespace
}  // namespace kb::test
