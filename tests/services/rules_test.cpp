/*
 * Runs tables of inputs through the text rules for nicknames and scores, then checks how a form
 * body is split and decoded. Lengths are counted in UTF-16 units rather than bytes or characters,
 * and the nickname suffix test measures its results with the same utf16Length() that the first
 * test checks. Refusal shows as an empty result from parseScore() and FormBody::parse(), so bad
 * input is told apart from a zero score or an empty form.
 */
#include <gtest/gtest.h>

#include <optional>

#include "form_body.hpp"
#include "text_rules.hpp"

namespace kb::services {
namespace {

const std::string kSmile = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
const std::string kEAcute = "\xC3\xA9";         // U+00E9, one unit

TEST(Rules, Utf8IsCheckedAndMeasuredInUtf16Units) {
  struct Case {
    std::string text;
    bool clean;
    std::size_t units;
  };
  // Length is defined for broken text too: each byte of a bad sequence counts as one unit, so the
  // three surrogate bytes give 3. The NUL case passes its size because a plain literal would end
  // at the NUL, and "\x80" "a" is split so that the 'a' is not read as another hex digit.
  const std::vector<Case> cases{
      {"", true, 0},
      {"Budi", true, 4},
      {kEAcute + "t" + kEAcute, true, 3},
      {kSmile, true, 2},
      {"\xE2\x82\xAC", true, 1},           // euro sign, three bytes
      {std::string("a\0b", 3), false, 3},  // NUL
      {"\xC0\xAF", false, 2},              // overlong '/'
      {"\xED\xA0\x80", false, 3},          // a lone surrogate
      {"\xF4\x90\x80\x80", false, 4},      // past U+10FFFF
      {"\xE2\x82", false, 2},              // cut short
      {"\xFF", false, 1},
      {"\x80" "a", false, 2},             // a stray continuation byte is one unit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::isCleanUtf8(c.text), c.clean) << testing::PrintToString(c.text);
    EXPECT_EQ(text::utf16Length(c.text), c.units) << testing::PrintToString(c.text);
  }
}

TEST(Rules, NumberSuffixKeepsTheNicknameWithinSeventeenUnits) {
  struct Case {
    std::string base;
    unsigned number;
    std::string expected;
  };
  // The base gives way to the digits: 17 letters with 10 keep 15, and 15 + 2 = 17. Fifteen letters
  // and the smile also make 17 units, but one digit leaves room for 16, so the two-unit smile is
  // dropped and the result has only 16.
  const std::vector<Case> cases{
      {"Budi", 2, "Budi2"},
      {std::string(17, 'A'), 2, std::string(16, 'A') + "2"},
      {std::string(17, 'A'), 10, std::string(15, 'A') + "10"},
      // The astral character would straddle the cut: it goes whole.
      {std::string(15, 'A') + kSmile, 2, std::string(15, 'A') + "2"},
      {std::string(14, 'A') + kSmile, 2, std::string(14, 'A') + kSmile + "2"},
  };
  for (const auto& c : cases) {
    const std::string result = text::withNumberSuffix(c.base, c.number);
    EXPECT_EQ(result, c.expected);
    EXPECT_LE(text::utf16Length(result), text::kMaxNicknameUnits);
  }
}

TEST(Rules, ScoreIsANonNegativeDecimalThatFitsThirtyTwoBits) {
  // 2147483647 is the largest value taken; one more is refused, not wrapped or clamped. Leading
  // zeros are fine, but signs, spaces and an empty string are not.
  const std::vector<std::pair<std::string, std::optional<int>>> cases{
      {"0", 0},           {"500", 500},        {"007", 7},  {"2147483647", 2147483647},
      {"2147483648", {}}, {"99999999999", {}}, {"-1", {}},  {"+1", {}},
      {"", {}},           {" 1", {}},          {"1.0", {}}, {"1e3", {}},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(text::parseScore(input), expected) << '"' << input << '"';
  }
}

TEST(Rules, FormBodyKeepsOrderDecodesAndRefusesAmbiguity) {
  const auto form =
      FormBody::parse("playerid=1&newnickname=Budi+Santoso%21&gamename=&flag&&x=%40%2C");
  ASSERT_TRUE(form);
  const std::vector<std::pair<std::string, std::string>> expected{{"playerid", "1"},
                                                                  {"newnickname", "Budi Santoso!"},
                                                                  {"gamename", ""},
                                                                  {"flag", ""},
                                                                  {"x", "@,"}};
  EXPECT_EQ(form->fields(), expected);
  // An empty value still counts as present, so has() separates "gamename=" from a field that was
  // never sent.
  EXPECT_TRUE(form->has("gamename"));
  EXPECT_FALSE(form->has("gamedata"));

  // Unlike parseQuery(), which keeps repeated names and broken escapes, one such fault refuses the
  // whole body, even when it sits in a name as in "%=1".
  for (const char* bad : {"a=1&a=2", "a=%4", "a=%", "a=%zz", "%=1"}) {
    EXPECT_FALSE(FormBody::parse(bad)) << bad;
  }
  EXPECT_TRUE(FormBody::parse("")->fields().empty());
}

}  // namespace
}  // namespace kb::services
