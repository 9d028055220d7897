// UTF-8 text: validation, character steps and UTF-16 counting, malformed bytes included.
#include <gtest/gtest.h>

#include "platform/utf8.hpp"

namespace kb::test {
namespace {

const std::string kSmile = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
const std::string kEAcute = "\xC3\xA9";         // U+00E9, one unit

// The same table as the services' text rules: both sides count a text alike.
TEST(Utf8Test, TextIsCheckedAndMeasuredInUtf16UnitsAsTheServicesDo) {
  struct Case {
    std::string text;
    bool valid;
    std::size_t units;
    std::size_t firstLength;  // bytes of the first character
  };
  const std::vector<Case> cases{
      {"", true, 0, 0},
      {"Budi", true, 4, 1},
      {kEAcute + "t" + kEAcute, true, 3, 2},
      {kSmile, true, 2, 4},
      {"\xE2\x82\xAC", true, 1, 3},       // euro sign, three bytes
      {"\xC0\xAF", false, 2, 1},          // overlong '/'
      {"\xED\xA0\x80", false, 3, 1},      // a lone surrogate
      {"\xF4\x90\x80\x80", false, 4, 1},  // past U+10FFFF
      {"\xE2\x82", false, 2, 1},          // cut short
      {"\xFF", false, 1, 1},
      {"\x80" "a", false, 2, 1},          // a stray continuation byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::valid(c.text), c.valid) << testing::PrintToString(c.text);
    EXPECT_EQ(utf8::utf16Length(c.text), c.units) << testing::PrintToString(c.text);
    EXPECT_EQ(utf8::characterLength(c.text, 0), c.firstLength) << testing::PrintToString(c.text);
  }
}

TEST(Utf8Test, PrefixesAndBackspaceTakeWholeCharacters) {
  EXPECT_EQ(utf8::utf16Prefix("ab" + kSmile + "c", 3), "ab") << "the astral character would straddle the cut";
  EXPECT_EQ(utf8::utf16Prefix("ab" + kSmile + "c", 4), "ab" + kSmile);
  EXPECT_EQ(utf8::utf16Prefix("a\x80" "b", 2), "a\x80") << "a malformed byte is one unit";
  EXPECT_EQ(utf8::utf16Prefix("abc", 0), "");

  EXPECT_EQ(utf8::withoutLastCharacter("t" + kEAcute), "t");
  EXPECT_EQ(utf8::withoutLastCharacter("a" + kSmile), "a");
  EXPECT_EQ(utf8::withoutLastCharacter("a\xE2\x82"), "a\xE2") << "a cut-off sequence goes byte by byte";
  EXPECT_EQ(utf8::withoutLastCharacter(""), "");

  EXPECT_EQ(utf8::bytePrefix("a" + kEAcute + "b", 2), "a") << "no cut inside a sequence";
  EXPECT_EQ(utf8::bytePrefix("a" + kEAcute + "b", 3), "a" + kEAcute);
  EXPECT_EQ(utf8::bytePrefix("abc", 5), "abc");
  EXPECT_EQ(utf8::codePoints("a" + kSmile), (std::u32string{U'a', U'\U0001F600'}));
}

}  // namespace
}  // namespace kb::test
