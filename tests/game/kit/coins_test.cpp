// The coin wallet: first start, restore, credits with their pop-up and label, the coded
// storage key, credits made before the load, and a stored value that is not a number.
#include <gtest/gtest.h>

#include <climits>

#include "kit/coins/coin_format.hpp"
#include "kit/coins/got_coin_display.hpp"
#include "kit/coins/moxtel_coin_ui.hpp"
#include "kit/coins/moxtel_coins.hpp"
#include "kit/coins/moxtel_prefs_coder.hpp"
#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// The cases sit on both sides of the first comma (999 and 1,000) and check that a minus sign is
// not counted as a digit. INT_MIN matters because its magnitude, 2147483648, does not fit in an
// int.
TEST(CoinFormatTest, ThousandsAreGroupedWithCommas) {
  struct Case {
    long long value;
    const char* text;
  };
  for (const Case& c : {Case{0, "0"}, Case{25, "25"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1025, "1,025"},
                        Case{1234567, "1,234,567"}, Case{-1025, "-1,025"}, Case{INT_MAX, "2,147,483,647"},
                        Case{INT_MIN, "-2,147,483,648"}})
    EXPECT_EQ(groupedNumber(c.value), c.text) << c.value;
}

// The wallet scene is written once per test, but a test may call start() several times. Those runs
// share one prefs.db, so what one run stores is what the next one finds.
class CoinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir.file("data/scenes/W.json"), R"({"objects": [
      {"name": "PrefsCoder", "components": [{"type": "MoxtelPrefsCoder"}]},
      {"name": "Wallet", "components": [{"type": "MoxtelCoins", "appuniqueid": "kumbaring",
                                         "gotcoindisplay": {"template": "GotCoinDisplay"}}]},
      {"name": "CoinBar", "components": [{"type": "MoxtelCoinUI", "coindisplay": {"ref": "CoinLabel"}}],
       "children": [{"name": "CoinLabel", "components": [{"type": "Text"}]}]}]})");
  }
  /// A run of the wallet scene on the store file of this test.
  std::unique_ptr<SceneHarness> start() {
    HarnessOptions o;
    o.overlays = {dir.file("data")};
    o.prefsPath = dir.file("prefs.db");
    auto h = std::make_unique<SceneHarness>(o);
    EXPECT_TRUE(h->load("W"));
    return h;
  }
  static std::string label(SceneHarness& h) { return h.object("CoinLabel")->getComponent<Text>()->text; }
  // Only the prefix is coded; the app id follows as plain text. The coder is a component of the
  // scene, so a run must be loaded before this or storedPlain is called.
  static std::string key() { return MoxtelPrefsCoder::me->Encrypt("MoxtelCoins-") + "kumbaring"; }
  static std::string storedPlain(SceneHarness& h) {
    return MoxtelPrefsCoder::me->Decrypt(h.engine().prefs().getString(key()));
  }
  static std::vector<std::string> popupTexts(SceneHarness& h) {
    std::vector<std::string> out;
    for (GameObject* root : h.engine().roots())
      if (auto* d = root->getComponent<GotCoinDisplay>(); d && !root->destroyRequested()) out.push_back(d->cointext->text);
    return out;
  }
  TempDir dir;
};

TEST_F(CoinsTest, FirstStartGivesTheInitialCoinsOneSecondLaterAndTheNextStartRestoresThem) {
  {
    // The inner scope ends the first run before a second one opens the same store file.
    auto h = start();
    // 0.98 s and 1.02 s lie on either side of the one-second wait: the balance is still 0 at the
    // first and 100 at the second.
    h->runUntil(0.98);
    EXPECT_EQ(MoxtelCoins::cc->currentcoin, 0);
    EXPECT_EQ(label(*h), "0");
    h->runUntil(1.02);
    EXPECT_EQ(MoxtelCoins::cc->currentcoin, 100);
    EXPECT_EQ(storedPlain(*h), "100");
    EXPECT_EQ(h->engine().prefs().getString(key()), MoxtelPrefsCoder::me->Encrypt("100"));
    // 1000 differs from both the default 100 and the initcoin of 5 set below, so the second run
    // shows clearly where its balance came from.
    h->engine().prefs().setString(key(), MoxtelPrefsCoder::me->Encrypt("1000"));
  }
  auto h = start();
  // Set before the load at one second, while it could still take effect if no stored balance were
  // found.
  h->object("Wallet")->getComponent<MoxtelCoins>()->initcoin = 5;
  h->runUntil(1.1);
  EXPECT_EQ(MoxtelCoins::cc->currentcoin, 1000) << "the stored balance wins over initcoin";

  // A credit: the pop-up shows the amount for 1.5 s, the label and the store follow.
  MoxtelCoins::cc->AddCoin(25);
  h->runFrames(1);
  EXPECT_EQ(popupTexts(*h), std::vector<std::string>{"25"});
  EXPECT_EQ(label(*h), "1,025");
  EXPECT_EQ(storedPlain(*h), "1025");
  // The pop-up started in the frame just run, so its 1.5 s are measured from here; 1.45 s and 1.55
  // s bracket the moment it goes.
  const double shown = h->engine().time();
  h->runUntil(shown + 1.45);
  EXPECT_EQ(popupTexts(*h).size(), 1u);
  h->runUntil(shown + 1.55);
  EXPECT_TRUE(popupTexts(*h).empty());
}

TEST_F(CoinsTest, DifferentAppIdsUseDifferentKeys) {
  auto h = start();
  h->runFrames(1);
  MoxtelCoins& wallet = *MoxtelCoins::cc;
  // A copy of the key made under the old id. The next call builds the key again from the changed
  // appuniqueid, so the two can be compared.
  const std::string a = wallet.storageKey();
  wallet.appuniqueid = "other";
  EXPECT_NE(wallet.storageKey(), a);
  EXPECT_EQ(a, MoxtelPrefsCoder::me->Encrypt("MoxtelCoins-") + "kumbaring") << "the app id is appended uncoded";
}

TEST_F(CoinsTest, CreditsBeforeTheLoadAreAddedToTheStoredBalanceNotOverIt) {
  {
    auto h = start();
    h->runUntil(1.1);
    h->engine().prefs().setString(key(), MoxtelPrefsCoder::me->Encrypt("1000"));
  }
  auto h = start();
  // At 0.3 s the wallet has not yet read the store, which happens at one second.
  h->runUntil(0.3);
  MoxtelCoins::cc->AddCoin(25);
  MoxtelCoins::cc->AddCoin(5);
  // An explicit save this early must not write either: currentcoin does not yet include the stored
  // 1000, and writing it would lose that balance.
  MoxtelCoins::cc->SaveCoin();
  h->runFrames(1);
  EXPECT_EQ(popupTexts(*h), (std::vector<std::string>{"5", "5"})) << "both pop-ups read the latest credit when they start";
  EXPECT_EQ(storedPlain(*h), "1000") << "nothing is written before the stored balance is known";
  EXPECT_EQ(label(*h), "0");
  h->runUntil(1.1);
  // The stored 1000 plus the early credits of 25 and 5 gives 1030, which is also written back.
  EXPECT_EQ(MoxtelCoins::cc->currentcoin, 1030);
  EXPECT_EQ(storedPlain(*h), "1030");
}

TEST_F(CoinsTest, AStoredValueThatIsNoNumberIsKeptAsideAndLogged) {
  std::string badKey;
  {
    auto h = start();
    h->runUntil(1.1);
    badKey = key();
    // Stored without going through the coder, so decoding it does not give a number.
    h->engine().prefs().setString(badKey, "garbled!");
  }
  auto h = start();
  h->allowProblems();
  h->runUntil(1.1);
  // The wallet starts again with the initial 100 under the usual key, while the old text is moved
  // to the same key with "-unreadable" added, so it is not lost by the overwrite.
  EXPECT_EQ(MoxtelCoins::cc->currentcoin, 100);
  EXPECT_EQ(h->engine().prefs().getString(badKey + "-unreadable"), "garbled!");
  EXPECT_EQ(storedPlain(*h), "100");
  const auto errors = h->log().texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("kept it under"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace kb::test
