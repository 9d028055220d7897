// Coin collectibles and rewards: a player walking into coins, one-time coins that stay
// collected across runs (matched by whole record entries), recurring coins, the reward
// components and the coin shop's watch-ad lock.
#include <gtest/gtest.h>

#include "kit/coins/coin_buttons.hpp"
#include "kit/coins/got_coin.hpp"
#include "kit/coins/moxtel_coins.hpp"
#include "kit/coins/moxtel_coins_collector.hpp"
#include "platform/ui/text.hpp"
#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// A wallet, and a player standing on the coins named in `coins` (each "Name:recurring")
// of a scene called `scene`; the coins lie at x = 0 (touching the player) unless far.
std::string coinScene(const std::string& scene, const std::vector<std::string>& touching,
                      const std::vector<std::string>& far = {}) {
  // Each test scene shares this base: a store, a wallet, a player at the origin and a trigger box
  // named Rock that also touches the player but carries no MoxtelCoin tag. Coins are appended to
  // it as further entries of the same JSON array.
  std::string objects = R"(
    {"name": "PrefsCoder", "components": [{"type": "MoxtelPrefsCoder"}]},
    {"name": "Wallet", "components": [{"type": "MoxtelCoins", "appuniqueid": "kumbaring",
                                       "gotcoindisplay": {"template": "GotCoinDisplay"}}]},
    {"name": "PlayerArmature", "components": [{"type": "Rigidbody", "isKinematic": true},
       {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8}, {"type": "MoxtelCoinsCollector"}]},
    {"name": "Rock", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true}]})";
  // Splits an entry at its first colon: "Coin2:recurring" gives the name Coin2 and recurring true,
  // while plain "Coin1" has no colon, so the whole text is the name and the coin is one-time. The
  // text starts with a comma because objects already holds entries.
  auto coin = [](const std::string& entry, float x) {
    const std::size_t colon = entry.find(':');
    const std::string name = entry.substr(0, colon);
    const bool recurring = colon != std::string::npos && entry.substr(colon + 1) == "recurring";
    return ",\n    {\"name\": \"" + name + "\", \"tag\": \"MoxtelCoin\", \"position\": [" + std::to_string(x) +
           R"(, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.5, "isTrigger": true},
       {"type": "MoxtelCoinCollectible", "CoinAmount": 25, "recurring": )" + (recurring ? "true" : "false") + "}]}";
  };
  for (const auto& c : touching) objects += coin(c, 0);
  // At x = 50 the 0.5 coin radius and the 0.3 player radius are nowhere near meeting, so these
  // coins change only through code that does not need a contact.
  for (const auto& c : far) objects += coin(c, 50);
  return R"({"scene": ")" + scene + R"(", "objects": [)" + objects + "]}";
}

// Every test gets its own temporary directory, so stored coins pass between the runs of one test
// but never from one test to another.
class CoinCollectiblesTest : public ::testing::Test {
 protected:
  // Writes the scene into the overlay directory before the harness loads it. Each call opens the
  // same prefs.db, so a second call in a test starts from what the first one stored.
  std::unique_ptr<SceneHarness> run(const std::string& scene, const std::string& text) {
    writeFile(dir.file("data/scenes/" + scene + ".json"), text);
    HarnessOptions o;
    o.overlays = {dir.file("data")};
    o.prefsPath = dir.file("prefs.db");
    auto h = std::make_unique<SceneHarness>(o);
    EXPECT_TRUE(h->load(scene));
    return h;
  }
  // An object whose destruction has been requested counts as gone, even if the lookup still finds
  // it.
  static bool present(SceneHarness& h, const std::string& name) {
    GameObject* o = h.object(name);
    return o && !o->destroyRequested();
  }
  TempDir dir;
};

TEST_F(CoinCollectiblesTest, TouchedCoinsAreCreditedOnceAndOneTimeOnesRecorded) {
  auto h = run("Forest", coinScene("Forest", {"Coin1", "Coin2:recurring"}, {"Coin3"}));
  h->runUntil(1.2);
  // The scene calls this coin Coin1, but at run time it goes by its name plus the scene's. The
  // Coin3-Forest check below proves the renaming, without which these two absences would hold
  // trivially.
  EXPECT_FALSE(present(*h, "Coin1-Forest"));
  EXPECT_FALSE(present(*h, "Coin2-Forest"));
  EXPECT_TRUE(present(*h, "Coin3-Forest")) << "a coin the player never touched stays";
  EXPECT_EQ(MoxtelCoins::cc->currentcoin, 150) << "100 to start, 25 for each coin touched";
  EXPECT_EQ(h->engine().prefs().getString("MoxtelCoins"), ",Coin1-Forest") << "only the one-time coin is recorded";
  EXPECT_TRUE(present(*h, "Rock")) << "a contact with an untagged object changes nothing";
}

TEST_F(CoinCollectiblesTest, OneTimeCoinsAreGoneOnTheNextEntryAndRecurringOnesComeBack) {
  // The harness is a temporary that dies at the end of this statement, so the first run is over
  // before the second opens the same preferences file.
  run("Forest2", coinScene("Forest2", {"Coin1", "Coin2:recurring"}))->runUntil(1.2);
  // The next run: the coins lie away from the player. The record holds "Coin1-Forest2".
  auto h = run("Forest2", coinScene("Forest2", {}, {"Coin1", "Coin2:recurring"}));
  // The times given to runUntil count from the start of the run, so 1.45 and 1.55 bracket the
  // removal at 1.5 s.
  h->runUntil(1.45);
  EXPECT_TRUE(present(*h, "Coin1-Forest2")) << "removed only after 1.5 s";
  h->runUntil(1.55);
  EXPECT_FALSE(present(*h, "Coin1-Forest2"));
  EXPECT_TRUE(present(*h, "Coin2-Forest2"));
}

TEST_F(CoinCollectiblesTest, ACoinIsCollectedOnlyWhenItsFullNameIsAWholeEntry) {
  // "Coin1-Forest" occurs inside "Coin1-Forest2" and "XCoin1-Forest", but was never collected.
  auto h = run("Forest", coinScene("Forest", {}, {"Coin1", "Coin1-Forest2"}));
  // The record is replaced after loading but well before the check at 1.5 s, which therefore reads
  // this text. The second coin's full name is Coin1-Forest2-Forest, the third entry here, so it
  // alone must go.
  h->engine().prefs().setString("MoxtelCoins", ",Coin1-Forest2,XCoin1-Forest,Coin1-Forest2-Forest");
  h->runUntil(1.6);
  EXPECT_TRUE(present(*h, "Coin1-Forest"));
  EXPECT_FALSE(present(*h, "Coin1-Forest2-Forest"));

  // A record puts a comma before each name. The rows cover an empty record, a name that is only
  // the start or the end of an entry, and a match in first and last place.
  const struct {
    const char* record;
    const char* name;
    bool holds;
  } cases[] = {{"", "a", false},          {",a", "a", true},   {",ab", "a", false},
               {",ba", "a", false},       {",b,a", "a", true}, {",a,b", "a", true},
               {",a-Forest2", "a-Forest", false}};
  for (const auto& c : cases)
    EXPECT_EQ(MoxtelCoinsCollector::recordHolds(c.record, c.name), c.holds) << c.record << " / " << c.name;
}

TEST_F(CoinCollectiblesTest, RewardComponentsCreditTheirAmounts) {
  writeFile(dir.file("data/resources/Reward.json"),
            R"({"name": "Reward", "components": [{"type": "GotMoxtelCoin", "CoinToGet": 150}]})");
  // Cuts the closing "]}" off the finished scene, adds the Prize object to the open array and
  // closes both again.
  auto h = run("Shop", coinScene("Shop", {}) .substr(0, coinScene("Shop", {}).size() - 2) +
                           R"(, {"name": "Prize", "components": [{"type": "GotCoin"}]}]})");
  h->runUntil(1.1);
  h->engine().instantiate("Reward");
  h->object("Prize")->getComponent<GotCoin>()->DoGetCoin(40);
  h->runFrames(2);
  // 100 to start, 150 from the Reward prefab and 40 from DoGetCoin make 290.
  EXPECT_EQ(MoxtelCoins::cc->currentcoin, 290);
}

TEST_F(CoinCollectiblesTest, WatchAdLocksForThirtySecondsWhileTheShopStaysOpen) {
  auto h = run("Shop", coinScene("Shop", {}));
  h->allowProblems();  // this build has no ad facade: each ad started logs that
  h->runUntil(1.1);
  auto openShop = [&] {
    GameObject* shop = h->engine().instantiate("CoinShop");
    h->runFrames(1);
    return shop;
  };
  // Gives "" while the alert box is hidden, so an empty result means that no alert is on show,
  // whatever text the box last held.
  auto message = [&](GameObject* shop) {
    GameObject* box = shop->findChild("CoinShopAlert");
    return box->activeSelf() ? shop->findChild("CoinShopAlert/CoinShopAlertText")->getComponent<Text>()->text
                             : std::string();
  };
  // This line is logged once for each ad started, so its count tells whether watchAd went ahead or
  // was stopped by the lock.
  const std::string facadeMissing = "CoinButtons: no TNAdmob with ShowRewardedAd in the game; the rewarded ad is not shown";
  GameObject* shop = openShop();
  auto* buttons = shop->getComponent<CoinButtons>();
  buttons->watchAd();
  EXPECT_EQ(h->log().count(facadeMissing), 1);
  EXPECT_TRUE(MoxtelCoins::cc->adwatched);
  h->runUntil(20);
  buttons->watchAd();
  EXPECT_EQ(message(shop), "Ad has been watched. Try again after later...");
  EXPECT_EQ(h->log().count(facadeMissing), 1);
  // The alert is hidden by hand so that the empty message expected after the next ad shows that no
  // new alert was raised.
  buttons->HideCoinshopAlert();
  // The first ad started just after 1.1 s, so its 30 s lock ends shortly before 31.2 s.
  h->runUntil(31.2);
  EXPECT_FALSE(MoxtelCoins::cc->adwatched);
  buttons->watchAd();
  EXPECT_EQ(h->log().count(facadeMissing), 2) << "after 30 s an ad starts again";
  EXPECT_EQ(message(shop), "");

  // Closing and reopening the shop lifts the lock at once.
  buttons->CloseCoinshop();
  h->runFrames(1);
  GameObject* again = openShop();
  again->getComponent<CoinButtons>()->watchAd();
  // The second ad started at about 31.2 s and would have kept the lock until about 61.2 s, so a
  // third start this early can only come from closing the shop.
  EXPECT_EQ(h->log().count(facadeMissing), 3);
  EXPECT_EQ(message(again), "");
}

}  // namespace
}  // namespace kb::test
