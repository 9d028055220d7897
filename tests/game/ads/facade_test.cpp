// The ad facade and its scene components, on the stand-in bridge: the intro wait, the ad
// switches, the frequency reset and the no-network pop-up.
#include <gtest/gtest.h>

#include "kit/ads/moxtel_admob_plugin.hpp"
#include "kit/ads/no_net_alert.hpp"
#include "kit/ads/tn_admob.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "tests/game/ads/ads_fixture.hpp"
#include "tests/platform/probe.hpp"

namespace kb::test {
namespace {

// The bridge stands in the same scene as the facade, so ad requests leave its
// "[MoxtelAdMobPlugin]" lines in the log for the tests to read.
const std::string kBridge = R"({"name": "AdMob", "components": [{"type": "MoxtelAdMobPlugin",
  "appId": "ca-app-pub-1~2", "bannerAdUnitId": "b", "interstitialAdUnitId": "i", "rewardedAdUnitId": "r"}]})";

// The comma is added only when there are more objects, as a trailing one would break the JSON
// array. `facadeFields` has to begin with its own comma, because it continues the facade's field
// list. The scene is not loaded yet, so a test can set prefs first.
std::unique_ptr<AdsRun> facadeRun(const std::string& objects, const std::string& facadeFields = "") {
  auto run = std::make_unique<AdsRun>(std::vector<std::pair<std::string, std::string>>{
      {"scenes/Start.json", sceneWithFacade(kBridge + (objects.empty() ? "" : ",\n" + objects), facadeFields)},
      {"scenes/Next.json", R"({"objects": [{"name": "NextThing"}]})"}});
  return run;
}

// The times 1.99 and 2.05 close in on the 2 s wait from both sides. The facade has moved to
// "DontDestroyOnLoad", which is why it is still there after the load of "Next".
TEST(AdFacade, TheIntroWaitLoadsTheNextSceneOnce) {
  auto run = facadeRun("", R"(, "nextScene": "Next", "introTimer": 2)");
  ASSERT_TRUE((*run)->load("Start"));
  (*run)->runUntil(1.99);
  EXPECT_EQ((*run)->engine().activeSceneName(), "Start");
  (*run)->runUntil(2.05);
  EXPECT_EQ((*run)->engine().activeSceneName(), "Next");
  ASSERT_NE(TNAdmob::me, nullptr) << "the facade survives the change";
  EXPECT_EQ(TNAdmob::me->gameObject().sceneName(), "DontDestroyOnLoad");
  (*run)->runUntil(6);
  EXPECT_EQ((*run)->engine().activeSceneName(), "Next");
}

TEST(AdFacade, TheIntroWaitDoesNotUndoASceneChangeMadeMeanwhile) {
  auto run = facadeRun("", R"(, "nextScene": "Next", "introTimer": 2)");
  ASSERT_TRUE((*run)->load("Start"));
  // Added to the overlay after the start, since facadeRun writes only "Start" and "Next". The
  // change comes at 0.5 s, the wait would end at 2 s, and by 3 s "Elsewhere" must still be
  // current.
  writeFile(run->dir.file("scenes/Elsewhere.json"), R"({"objects": [{"name": "There"}]})");
  (*run)->runUntil(0.5);
  (*run)->engine().loadScene("Elsewhere");
  (*run)->runUntil(3);
  EXPECT_EQ((*run)->engine().activeSceneName(), "Elsewhere");
}

// The banner and interstitial components stay in the scene but ask for nothing, whereas the object
// with DestroyOnNoAds is removed. The hide request still reaches the bridge and leaves the one
// banner line expected below.
TEST(AdFacade, ForcedNoAdsSilencesTheAdComponentsButNotTheHideRequest) {
  auto run = facadeRun(R"({"name": "Banner", "components": [{"type": "TNAdmobShowBanner"}]},
    {"name": "Inter", "components": [{"type": "TNAdmobShowInterstitial"}]},
    {"name": "Frame", "components": [{"type": "DestroyOnNoAds"}]},
    {"name": "Hide", "components": [{"type": "TNAdmobHideBanner"}]})",
                       R"(, "ForcedNoAds": true)");
  (*run)->engine().prefs().setString("KumbaringGame-scene", "KamarKosan");
  ASSERT_TRUE((*run)->load("Start"));
  (*run)->runFrames(6);
  EXPECT_TRUE(TNAdmob::me->NoAds);
  EXPECT_EQ((*run)->object("Frame"), nullptr);
  EXPECT_NE((*run)->object("Banner"), nullptr);
  EXPECT_EQ(run->linesStartingWith("[MoxtelAdMobPlugin] Banner"), std::vector<std::string>{});
  EXPECT_EQ(run->linesStartingWith("[MoxtelAdMobPlugin] Interstitial"), std::vector<std::string>{});
  EXPECT_EQ(run->linesStartingWith("[MoxtelAdMobPlugin] Android Debug: banner"),
            std::vector<std::string>{"[MoxtelAdMobPlugin] Android Debug: banner hidden"});
  EXPECT_EQ((*run)->engine().activeSceneName(), "Start") << "no connectivity check ran";
}

// The resets start at about 0 s and 30 s and take 60 s each. The first ends at 60 s and sets the
// flag; the test clears it again, and the second sets it once more at 90 s. An introTimer of 1000
// keeps the scene change out of this time.
TEST(AdFacade, AdCanShowComesBackWhenTheFirstOfTwoResetsEnds) {
  auto run = facadeRun("", R"(, "nextScene": "Start", "introTimer": 1000)");
  ASSERT_TRUE((*run)->load("Start"));
  (*run)->runFrames(1);
  TNAdmob::me->adCanShow = false;
  TNAdmob::me->AdCanShowReset();
  (*run)->runUntil(30);
  TNAdmob::me->AdCanShowReset();
  (*run)->runUntil(59.9);
  EXPECT_FALSE(TNAdmob::me->adCanShow);
  (*run)->runUntil(60.1);
  EXPECT_TRUE(TNAdmob::me->adCanShow);
  TNAdmob::me->adCanShow = false;
  (*run)->runUntil(90.1);
  EXPECT_TRUE(TNAdmob::me->adCanShow) << "the second routine still ends on its own";
  // One line per finished routine. The odd spelling belongs to the logged text and has to match
  // it.
  EXPECT_EQ((*run)->log().count("AdCanShow is reset tp true"), 2);
}

// The second call comes while the first pop-up is open, and only one tagged object may remain. As
// a child of the facade's object it is carried through the scene change at 1 s.
TEST(AdFacade, TheNoNetPopUpReplacesAnOpenOneAndTravelsWithTheFacade) {
  auto run = facadeRun("", R"(, "nextScene": "Next", "introTimer": 1)");
  ASSERT_TRUE((*run)->load("Start"));
  (*run)->runFrames(1);
  TNAdmob::me->ShowNoNetAlert();
  (*run)->runFrames(1);
  TNAdmob::me->ShowNoNetAlert();
  (*run)->runFrames(1);
  auto open = (*run)->engine().findAllWithTag("NoNetAlert");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->parent(), &TNAdmob::me->gameObject());
  (*run)->runUntil(1.2);
  EXPECT_EQ((*run)->engine().activeSceneName(), "Next");
  EXPECT_EQ((*run)->engine().findAllWithTag("NoNetAlert").size(), 1u);
}

// The counter goes from no key to 1 and then 2. The third close finds 2, requests "NoNet" and
// leaves the counter alone. The fourth goes through OpenScene("Next"), which requests "Next" first
// and "NoNet" after it, again with the counter at 2.
TEST(AdFacade, ThePopUpCountsTwoClosesThenSendsToNoNet) {
  auto run = facadeRun("");
  ASSERT_TRUE((*run)->load("Start"));
  (*run)->runFrames(1);
  PrefStore& prefs = (*run)->engine().prefs();
  // Opens a pop-up, closes it by DestroyMe or OpenScene, and returns the names of the scenes
  // requested by that call, in order.
  auto closeOne = [&](const std::string& openScene) {
    TNAdmob::me->ShowNoNetAlert();
    (*run)->runFrames(1);
    auto* popup = (*run)->engine().findWithTag("NoNetAlert")->getComponent<NoNetAlert>();
    (*run)->log().clear();
    // Tracing is on only around the call, and the log was cleared just before, so requests from
    // opening the pop-up or from later frames are not collected.
    Log::setTraceEnabled(true);
    if (openScene.empty())
      popup->DestroyMe();
    else
      popup->OpenScene(openScene);
    Log::setTraceEnabled(false);
    std::vector<std::string> loads;
    // The prefix "scene load requested " is 21 characters long, so substr(21) leaves the bare
    // scene name.
    for (const LogLine& l : (*run)->log().lines())
      if (l.text.rfind("scene load requested ", 0) == 0) loads.push_back(l.text.substr(21));
    (*run)->runFrames(3);
    EXPECT_TRUE((*run)->engine().findAllWithTag("NoNetAlert").empty());
    return loads;
  };
  EXPECT_FALSE(prefs.hasKey("OfflineCounter"));
  EXPECT_EQ(closeOne(""), std::vector<std::string>{});
  EXPECT_EQ(prefs.getInt("OfflineCounter"), 1);
  EXPECT_EQ(closeOne(""), std::vector<std::string>{});
  EXPECT_EQ(prefs.getInt("OfflineCounter"), 2);
  EXPECT_EQ(closeOne(""), std::vector<std::string>{"NoNet"});
  EXPECT_EQ(closeOne("Next"), (std::vector<std::string>{"Next", "NoNet"}));
  EXPECT_EQ(prefs.getInt("OfflineCounter"), 2);
}

}  // namespace
}  // namespace kb::test

namespace kb::test {
namespace {

// The desktop display on the boot scene's wiring: AdMob's full-screen ad can be closed only
// after its countdown, and closing a rewarded one earns the reward once.
TEST(DesktopAdDisplayTest, TheFullScreenAdClosesAfterItsCountdownAndRewardsOnce) {
  // The events are wired by object name, as in a scene file. Shown and closed go to the display,
  // while the earned reward goes to a recorder that logs "event Reward (none)", so counting that
  // line counts rewards.
  const std::string scene = R"({"objects": [
    {"name": "AdMob", "components": [{"type": "MoxtelAdMobPlugin", "appId": "ca-app-pub-1~2", "rewardedAdUnitId": "r",
      "onRewardedShown": [{"target": "DesktopAds", "component": "DesktopAdDisplay", "method": "AdMobFullScreenShown"}],
      "onRewardedClosed": [{"target": "DesktopAds", "component": "DesktopAdDisplay", "method": "AdMobFullScreenClosed"}],
      "onUserEarnedReward": [{"target": "Reward", "component": "AdEventRecorder", "method": "HeardNothing"}]}]},
    {"name": "Reward", "components": [{"type": "AdEventRecorder"}]},
    {"name": "DesktopAds", "components": [{"type": "DesktopAdDisplay", "bannerTemplate": {"template": "AdBannerStrip"},
                                           "fullScreenTemplate": {"template": "AdFullScreen"}}]}]})";
  AdsRun run({{"scenes/D.json", scene}});
  ASSERT_TRUE(run->load("D"));
  run->runFrames(1);
  MoxtelAdMobPlugin::Instance->ShowRewarded();
  run->runFrames(2);
  GameObject* screen = run->object("AdFullScreen");
  ASSERT_NE(screen, nullptr);
  // Looks the text up again at every call, through `screen`, so it may be called only while the ad
  // is open.
  auto countdown = [&] { return screen->findChild("AdClose/AdCountdown")->getComponent<Text>()->text; };
  EXPECT_EQ(countdown(), "5");
  auto* close = screen->findChild("AdClose")->getComponent<Button>();
  close->click();  // too early: nothing happens
  run->runFrames(1);
  EXPECT_EQ(run->log().count("event Reward (none)"), 0);
  // Slightly more than the 5 s countdown, to allow for the frames that ran before the ad opened.
  run->runUntil(5.1);
  EXPECT_EQ(countdown(), "X");
  close->click();
  // A second click before any frame has run must not earn a second reward. The button is still
  // used here, so the screen has to outlast the first click; three frames later it is gone.
  close->click();
  run->runFrames(3);
  EXPECT_EQ(run->log().count("event Reward (none)"), 1);
  EXPECT_EQ(run->object("AdFullScreen"), nullptr);
}

}  // namespace
}  // namespace kb::test

namespace kb::test {
namespace {

// Drawn and hit-tested after the scene's own UI, although the facade was created first.
TEST(AdFacade, TheNoNetPopUpLiesOverTheScenesLoadedLater) {
  // The field string closes the facade's JSON object and begins a Canvas on the same game object.
  // It is left open on purpose, as sceneWithFacade supplies the last brace.
  AdsRun run(std::vector<std::pair<std::string, std::string>>{
      {"scenes/Start.json",
       sceneWithFacade(kBridge,
                       R"(, "nextScene": "Next", "introTimer": 0.1}, {"type": "Canvas", "sortingOrder": 100)")},
      {"scenes/Next.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Image"}]}]})"}});
  ASSERT_TRUE(run->load("Start"));
  run->runUntil(0.2);
  ASSERT_EQ(run->engine().activeSceneName(), "Next");
  TNAdmob::me->ShowNoNetAlert();
  run->runFrames(1);
  // The layout is built straight from the engine, without drawing. Its element order is the
  // drawing order, so the pop-up has to come after "Menu" to lie on top.
  UiLayout layout;
  layout.build(run->engine(), approximateTextSize);
  std::vector<std::string> order;
  // An element's object may be null, hence the test before its name is read; all but the two
  // compared names are skipped.
  for (const UiElement& e : layout.elements())
    if (GameObject* o = e.object.get(); o && (o->name() == "Menu" || o->name() == "NoNetAlert"))
      order.push_back(o->name());
  EXPECT_EQ(order, (std::vector<std::string>{"Menu", "NoNetAlert"}));
}

}  // namespace
}  // namespace kb::test
