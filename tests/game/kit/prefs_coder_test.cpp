// The substitution coder: the table's shape, coding and decoding, and the store wrappers.
#include <gtest/gtest.h>

#include <set>

#include "kit/coins/moxtel_prefs_coder.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Checks the substitution coder from its table up to the store: the shape of the code table, the
// coding of single characters and whole texts, and the wrappers that code both key and value. The
// table is static and is tested without an engine. The other tests load a scene, add the component
// in code and run one frame, after which the shared pointer me must refer to it. The harness is
// new for each test, so a changed separator does not carry over.
class PrefsCoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.load("Jumpscare"));
    GameObject* o = h.engine().createObject("PrefsCoder");
    coder = h.engine().addComponent<MoxtelPrefsCoder>(*o);
    h.runFrames(1);
    ASSERT_EQ(MoxtelPrefsCoder::me, coder);
  }
  SceneHarness h;
  // Belongs to the engine inside h and is valid only as long as h lives.
  MoxtelPrefsCoder* coder = nullptr;
};

TEST(PrefsCoderTableTest, SixtyTwoDistinctFourCharacterCodesInLetterThenDigitOrder) {
  const auto& table = MoxtelPrefsCoder::table();
  ASSERT_EQ(table.size(), 62u);
  const std::string order = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::set<std::string> codes;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string& entry = table[i];
    // An entry is the character, a dash and its four-character code, six in all: "a-wqjy" for the
    // letter a.
    ASSERT_EQ(entry.size(), 6u) << entry;
    EXPECT_EQ(entry[0], order[i]);
    EXPECT_EQ(entry[1], '-');
    const std::string code = entry.substr(2);
    for (char c : code) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << entry;
    // Decoding splits the text at the separator, so a code holding an s would be cut in two and
    // could not be found again.
    EXPECT_EQ(code.find('s'), std::string::npos) << "no code may hold the default separator: " << entry;
    codes.insert(code);
  }
  EXPECT_EQ(codes.size(), 62u);
}

TEST_F(PrefsCoderTest, CodedTextsDecodeBackAndHaveTheDocumentedShape) {
  EXPECT_EQ(coder->Encrypt(""), "");
  EXPECT_EQ(coder->Decrypt(""), "");
  // Every covered character takes five units: its code and the separator.
  EXPECT_EQ(coder->Encrypt("Budi2024").size(), 40u);
  EXPECT_NE(coder->CharEncrypt("a"), coder->CharEncrypt("A"));
  EXPECT_EQ(coder->CharEncrypt("a"), "wqjys");
  // CharEncrypt appends the separator, while CharDecrypt takes the piece without it.
  EXPECT_EQ(coder->CharDecrypt("wqjy"), "a");
  EXPECT_EQ(coder->CharDecrypt("zzzz"), "zzzz") << "a piece that is no code comes back as itself";

  // Characters outside the table, such as the minus, the space and the euro sign, must survive the
  // round trip too. "a-b_c" holds the dash that also divides the table's entries, which must not
  // confuse the lookup.
  for (const std::string text : {"1025", "-1025", "MoxtelCoins-", "Budi Santoso!", "kopi, teh", "Ñandú €5", "a-b_c"}) {
    const std::string coded = coder->Encrypt(text);
    EXPECT_EQ(coded.back(), 's') << text;
    EXPECT_EQ(coder->Decrypt(coded), text) << coded;
  }
}

TEST_F(PrefsCoderTest, TheWalletKeyCodesItsElevenLettersThenTheDash) {
  std::string expected;
  for (char c : std::string("MoxtelCoins")) expected += coder->CharEncrypt(std::string(1, c));
  // The dash has no code, so it stands for itself and takes two units with its separator: 11 * 5 +
  // 2 = 57.
  expected += "-s";
  EXPECT_EQ(coder->Encrypt("MoxtelCoins-"), expected);
  EXPECT_EQ(expected.size(), 11u * 5 + 2);
}

TEST_F(PrefsCoderTest, StoreWrappersCodeKeyAndValue) {
  coder->SetString("best", "42");
  // Reads the store directly to show that the key is coded as well as the value.
  EXPECT_EQ(h.engine().prefs().getString(coder->Encrypt("best")), coder->Encrypt("42"));
  EXPECT_FALSE(h.engine().prefs().hasKey("best"));
  EXPECT_EQ(coder->GetString("best"), "42");
  EXPECT_EQ(coder->GetString("missing"), "");
}

TEST_F(PrefsCoderTest, ASceneSetSeparatorIsUsedForCodingAndSplitting) {
  // Set after the component has started, so the coder must read the separator at the time of
  // coding. The codes themselves stay the same; only the s after each becomes a bar.
  coder->separator = "|";
  EXPECT_EQ(coder->Encrypt("ab"), "wqjy|ywbo|");
  EXPECT_EQ(coder->Decrypt(coder->Encrypt("Kumbaring 7")), "Kumbaring 7");
}

}  // namespace
}  // namespace kb::test
