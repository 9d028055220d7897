// The second network on the desktop ad SDK: initialisation and loads, rewarded coins,
// banners, each failure path of the "adSdkFail" setting, and the network chooser.
#include <gtest/gtest.h>

#include "kit/ads/moxtel_video_ads.hpp"
#include "kit/ads/tn_admob.hpp"
#include "kit/coins/moxtel_coins.hpp"
#include "platform/ads/desktop_ad_sdk.hpp"
#include "tests/game/ads/ads_fixture.hpp"

namespace kb::test {
namespace {

// Every run has a coin wallet and the video network. The GAME_ID "g1" is what the SDK must report
// back as its game id.
const std::string kWallet = R"({"name": "PrefsCoder", "components": [{"type": "MoxtelPrefsCoder"}]},
  {"name": "Wallet", "components": [{"type": "MoxtelCoins", "appuniqueid": "t", "gotcoindisplay": {"template": "GotCoinDisplay"}}]},
  {"name": "Video", "components": [{"type": "MoxtelVideoAds", "GAME_ID": "g1"}]})";

// `fail` becomes the "adSdkFail" setting, which names the step that is to fail. `seed` is passed
// to the run, so a random draw can be repeated or varied. The scene is loaded on return, but no
// frame has run.
std::unique_ptr<AdsRun> videoRun(const std::string& fail = "", const std::string& objects = "",
                                 const std::string& facade = "", std::uint64_t seed = 1) {
  auto run = std::make_unique<AdsRun>(
      std::vector<std::pair<std::string, std::string>>{
          {"scenes/V.json", sceneWithFacade(kWallet + (objects.empty() ? "" : ",\n" + objects), facade)},
          {"resources/AdA.json", R"({"name": "AdA"})"},
          {"resources/AdB.json", R"({"name": "AdB"})"}},
      R"({"adSdkFail": ")" + fail + "\"}", seed);
  (*run)->allowProblems();
  EXPECT_TRUE((*run)->load("V"));
  return run;
}

// The cast is unchecked and holds only while the engine's ad SDK is the desktop one.
DesktopAdSdk& sdk(AdsRun& run) { return static_cast<DesktopAdSdk&>(run->engine().adSdk()); }

// Collects prefix by prefix, not by time: first all "Desktop" lines, then "Init", "Load" and
// "OnShow", each group in log order. Expected lists have to be written in that order.
std::vector<std::string> adLines(AdsRun& run) {
  std::vector<std::string> out;
  for (const char* prefix : {"Desktop", "Init", "Load", "OnShow"})
    for (const std::string& l : run.linesStartingWith(prefix)) out.push_back(l);
  return out;
}

// Two placements are loaded in two rounds, one with the initialisation and one when it completes,
// which makes four "Load Success" lines.
TEST(VideoAds, InitialisationLoadsBothPlacementsAndAgainWhenItCompletes) {
  auto run = videoRun();
  (*run)->runUntil(3);
  EXPECT_TRUE(sdk(*run).initialized());
  EXPECT_EQ(sdk(*run).gameId(), "g1");
  EXPECT_EQ(adLines(*run),
            (std::vector<std::string>{"Desktop platform is supported by the ad SDK", "Init Success",
                                      "Load Success: Rewarded_Android", "Load Success: Interstitial_Android",
                                      "Load Success: Rewarded_Android", "Load Success: Interstitial_Android"}));
}

// The amount is paid when the ad ends, whether it was watched through or closed early.
// ShowRewardedAd alone pays the default 150; WatchAndGet(50) pays 50.
TEST(VideoAds, ARewardedAdCreditsTheAmountOnceHoweverItEnds) {
  struct Case {
    const char* name;
    int watchAndGet;  // 0: ShowRewardedAd alone
    bool closeEarly;
    int credited;
  };
  const Case cases[] = {{"completed, default amount", 0, false, 150},
                        {"WatchAndGet(50)", 50, false, 50},
                        {"skipped still credits", 50, true, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = videoRun();
    (*run)->runUntil(3);
    // Coins are compared as a difference, so the wallet's starting amount does not matter.
    const int before = MoxtelCoins::cc->currentcoin;
    if (c.watchAndGet)
      MoxtelVideoAds::instance->WatchAndGet(c.watchAndGet);
    else
      MoxtelVideoAds::instance->ShowRewardedAd();
    (*run)->runFrames(2);
    EXPECT_NE((*run)->object("LoadingReward"), nullptr);
    // Two frames after the request the ad is open, so this closes it before its end.
    if (c.closeEarly) sdk(*run).closeAd();
    (*run)->runUntil(10);
    EXPECT_EQ(MoxtelCoins::cc->currentcoin - before, c.credited);
    EXPECT_EQ(run->linesStartingWith("OnShowComplete").size(), 1u);
    // Two loads come from the initialisation and the third from the ended ad, which shows that a
    // replacement was fetched once.
    EXPECT_EQ(run->linesStartingWith("Load Success: Rewarded_Android").size(), 3u) << "the next one is loaded";
    EXPECT_NE((*run)->object("LoadingReward"), nullptr) << "the overlay stays until its own Destroyme";
  }
}

// The same ad is run to its end with and without a house-ad manager. The network's own part is
// equal in both; only the answer to the house-ad request differs, with exactly one of the two
// messages logged.
TEST(VideoAds, AnEndedInterstitialLoadsTheNextOneAndAsksForAHouseAd) {
  // With a house-ad manager that has no feed yet, its LoadAd answers "No Net"; without one
  // the network says so.
  for (const bool withManager : {true, false}) {
    SCOPED_TRACE(withManager ? "house-ad manager" : "none");
    auto run = videoRun("", withManager ? R"({"name": "HouseAds", "components": [{"type": "MoxtelAdsManager"}]})" : "");
    (*run)->runUntil(3);
    MoxtelVideoAds::instance->ShowNonRewardedAd();
    (*run)->runUntil(10);
    EXPECT_EQ(run->linesStartingWith("OnShow"),
              (std::vector<std::string>{"OnShowStart: Interstitial_Android",
                                        "OnShowComplete: [COMPLETED]: Interstitial_Android"}));
    // Two loads from the initialisation and one after the ad ended.
    EXPECT_EQ(run->linesStartingWith("Load Success: Interstitial_Android").size(), 3u);
    EXPECT_EQ(run->linesStartingWith("No Net").size(), withManager ? 1u : 0u);
    EXPECT_EQ((*run)->log().count("MoxtelVideoAds: no house-ad manager; no house ad shown"), withManager ? 0 : 1);
  }
}

// Each row makes one step fail and then asks for a rewarded ad. With "init" there is no second
// round of loads, because initialisation never completes, so two load lines appear. With "load"
// both rounds fail, giving four. With "show" all loads succeed and only the last step fails.
TEST(VideoAds, EachFailureIsLoggedOnceAndNotRetried) {
  struct Case {
    const char* fail;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"init",
       {"Desktop platform is supported by the ad SDK",
        "Init Failed: [INTERNAL_ERROR]: initialisation failure set by adSdkFail",
        "Load Failed: [INITIALIZE_FAILED:Rewarded_Android] initialisation failed",
        "Load Failed: [INITIALIZE_FAILED:Interstitial_Android] initialisation failed",
        "OnShowFailure: [NOT_INITIALIZED]: not initialised"}},
      {"load",
       {"Desktop platform is supported by the ad SDK", "Init Success",
        "Load Failed: [NO_FILL:Rewarded_Android] load failure set by adSdkFail",
        "Load Failed: [NO_FILL:Interstitial_Android] load failure set by adSdkFail",
        "Load Failed: [NO_FILL:Rewarded_Android] load failure set by adSdkFail",
        "Load Failed: [NO_FILL:Interstitial_Android] load failure set by adSdkFail",
        "OnShowFailure: [NOT_READY]: placement not loaded: Rewarded_Android"}},
      {"show",
       {"Desktop platform is supported by the ad SDK", "Init Success", "Load Success: Rewarded_Android",
        "Load Success: Interstitial_Android", "Load Success: Rewarded_Android", "Load Success: Interstitial_Android",
        "OnShowFailure: [INTERNAL_ERROR]: show failure set by adSdkFail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    auto run = videoRun(c.fail);
    (*run)->runUntil(3);
    const int before = MoxtelCoins::cc->currentcoin;
    // Asked for after the failure has been logged. The run then goes on to 12 s, so that a retry
    // would have time to add a line, and the wallet must stay unchanged.
    MoxtelVideoAds::instance->WatchAndGet(50);
    (*run)->runUntil(12);
    // The whole list is compared, so one extra line from a retry would fail the test as surely as
    // a missing one.
    EXPECT_EQ(adLines(*run), c.lines);
    EXPECT_EQ(MoxtelCoins::cc->currentcoin, before);
  }
}

// The component's own flag and the SDK's state are checked together after each toggle, as the two
// must not drift apart.
TEST(VideoAds, ToggleBannerShowsAtTheTopCentreThenHides) {
  auto run = videoRun();
  (*run)->runUntil(1);
  MoxtelVideoAds::instance->ToggleBanner();
  EXPECT_TRUE(MoxtelVideoAds::instance->showBanner);
  EXPECT_TRUE(sdk(*run).bannerVisible());
  EXPECT_EQ(sdk(*run).bannerPosition(), BannerPosition::TopCenter);
  EXPECT_EQ(sdk(*run).bannerPlacement(), "Banner_Android");
  MoxtelVideoAds::instance->ToggleBanner();
  EXPECT_FALSE(MoxtelVideoAds::instance->showBanner);
  EXPECT_FALSE(sdk(*run).bannerVisible());
}

// The chooser writes an "AdCanShow" line when it decides, so having none means it stopped before
// that. WatchAndGet under the same setting still opens the rewarded ad; two frames are enough,
// since only its start line is checked.
TEST(VideoAds, NoAdsSilencesTheSceneComponentsButNotWatchAndGet) {
  auto run = videoRun("", R"({"name": "VB", "components": [{"type": "ShowVideoAdsBanner"}]},
    {"name": "VI", "components": [{"type": "ShowVideoAdsInterstitial"}]},
    {"name": "VO", "components": [{"type": "VideoAdsOrAdmob", "admobIntTemplate": {"template": "AdA"},
                                   "videoAdsIntTemplate": {"template": "AdB"}}]})",
                      R"(, "ForcedNoAds": true)");
  (*run)->runUntil(3);
  EXPECT_FALSE(MoxtelVideoAds::instance->showBanner);
  EXPECT_TRUE(run->linesStartingWith("OnShow").empty());
  EXPECT_TRUE(run->linesStartingWith("AdCanShow").empty());
  MoxtelVideoAds::instance->WatchAndGet(50);
  (*run)->runFrames(2);
  EXPECT_EQ(run->linesStartingWith("OnShowStart"), std::vector<std::string>{"OnShowStart: Rewarded_Android"});
}

TEST(VideoAds, OnDebugLogHearsEveryLineWhileSubscribed) {
  std::vector<std::string> heard;
  // The listener list is static, so it can be joined before any instance exists, and the very
  // first line is heard. The callback holds `heard` by reference and has to be removed before that
  // vector goes.
  const int id = MoxtelVideoAds::AddDebugListener([&](const std::string& m) { heard.push_back(m); });
  auto run = videoRun();
  (*run)->runUntil(0.6);
  // At 0.6 s initialisation has completed but no load has. The "Load Success" lines logged up to 3
  // s must therefore be absent from `heard`.
  MoxtelVideoAds::RemoveDebugListener(id);
  (*run)->runUntil(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"Desktop platform is supported by the ad SDK", "Init Success"}));
}

// The first chooser finds adCanShow true, spawns its ad and clears the flag. The second decides at
// 30 s, inside the 60 s limit, finds it still false and spawns nothing.
TEST(NetworkChooser, TwoChoosersWithinTheLimitSpawnOneInterstitial) {
  auto run = videoRun(
      "", R"({"name": "VO1", "components": [{"type": "VideoAdsOrAdmob", "admobIntTemplate": {"template": "AdA"},
                                   "videoAdsIntTemplate": {"template": "AdB"}}]},
    {"name": "VO2", "components": [{"type": "VideoAdsOrAdmob", "delay": 30, "admobIntTemplate": {"template": "AdA"},
                                   "videoAdsIntTemplate": {"template": "AdB"}}]})");
  (*run)->runUntil(31);
  EXPECT_EQ(run->linesStartingWith("AdCanShow"),
            (std::vector<std::string>{"AdCanShow is true", "AdCanShow still false"}));
  // Either network may win the draw, so the test counts the spawned objects and does not name one.
  EXPECT_EQ(int((*run)->object("AdA") != nullptr) + int((*run)->object("AdB") != nullptr), 1);
  EXPECT_FALSE(TNAdmob::me->adCanShow);
  (*run)->runUntil(61.1);
  EXPECT_TRUE(TNAdmob::me->adCanShow);
}

// One run per seed from 1 to 24, each long enough for a single chooser to spawn. The seeds are
// fixed, so the split is the same every time the test runs.
TEST(NetworkChooser, TheDrawDividesTheSpawnsBetweenTheNetworks) {
  int admob = 0, video = 0;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    auto run = videoRun(
        "", R"({"name": "VO", "components": [{"type": "VideoAdsOrAdmob", "admobIntTemplate": {"template": "AdA"},
                                   "videoAdsIntTemplate": {"template": "AdB"}}]})",
        "", seed);
    (*run)->runUntil(1.1);
    admob += (*run)->object("AdA") != nullptr;
    video += (*run)->object("AdB") != nullptr;
  }
  // Together the spawns must number 24, one for each run, and each network must get at least 5 of
  // them. The bounds are loose because the test asks for a division, not an even one.
  EXPECT_EQ(admob + video, 24);
  EXPECT_GT(admob, 4);
  EXPECT_GT(video, 4);
}

}  // namespace
}  // namespace kb::test
