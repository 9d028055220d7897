// The AdMob bridge on a real JVM (and the stand-in, which must answer the same): the calls
// that reach Java, the callbacks that come back, and the failures that never reach the game.
#include <gtest/gtest.h>

#include "kit/ads/moxtel_admob_plugin.hpp"
#include "platform/bridge/jni_backend.hpp"
#include "platform/bridge/standin_backend.hpp"
#include "tests/game/ads/ads_fixture.hpp"
#include "tests/game/ads/java_side.hpp"

namespace kb::test {
namespace {

// Each name is used in bridgeScene as the bridge's event field, as the binding's target and as the
// recorder object's name. The recorder logs its object's name, so a log line tells which event was
// raised.
const char* kEvents[] = {"onUserEarnedReward", "onInterstitialClosed", "onBannerLoaded",
                         "onBannerFailed",     "onInterstitialShown",  "onInterstitialFailed",
                         "onRewardedShown",    "onRewardedFailed",     "onRewardedClosed"};

// A bridge named "AdMob" whose events each go to a recorder object named after the event.
std::string bridgeScene(const std::string& fields) {
  // Every piece starts with its own comma: handlers continue the bridge's field list, recorders
  // continue the object array.
  std::string handlers, recorders;
  for (const char* e : kEvents) {
    // These two events pass no argument, so they bind to HeardNothing and show up as "(none)"; the
    // other seven bind to Heard and show their text.
    const bool noArg = std::string(e) == "onUserEarnedReward" || std::string(e) == "onInterstitialClosed";
    handlers += std::string(", \"") + e + "\": [{\"target\": \"" + e +
                R"(", "component": "AdEventRecorder", "method": ")" + (noArg ? "HeardNothing" : "Heard") + "\"}]";
    recorders += std::string(",\n {\"name\": \"") + e + R"(", "components": [{"type": "AdEventRecorder"}]})";
  }
  return R"({"objects": [
 {"name": "AdMob", "components": [{"type": "MoxtelAdMobPlugin", "bannerAdUnitId": "banner-1",
   "interstitialAdUnitId": "inter-1", "rewardedAdUnitId": "reward-1")" +
         fields + handlers + "}]}" + recorders + "]}";
}

// Starts with a comma because bridgeScene puts it straight after the rewardedAdUnitId field;
// further fields can be appended in the same form.
constexpr const char* kAppId = R"(, "appId": "ca-app-pub-1~2")";

// Hides the plug-in class from a real JVM, as on a device without the plug-in.
class WithoutPlugin : public NativeBackend {
 public:
  std::string name() const override { return "jni without the plug-in"; }
  std::shared_ptr<NativeClass> findClass(const std::string& className) override {
    // Only the plug-in's class name is swapped, for one the JVM cannot find. The failure therefore
    // comes from a real class lookup and carries its Java message, while other classes resolve as
    // usual.
    return inner_.findClass(className == MoxtelAdMobPlugin::kPluginClass ? "com.moxtel.admobplugin.Absent" : className);
  }
  void attach(NativeBridge& bridge) override { inner_.attach(bridge); }

 private:
  JniBackend inner_;
};

// Runs each TEST_P against both backends. The Java call log exists only on the JVM, so checks on
// it are guarded by jvm(), while the game's log must come out the same for both.
class AdMobBridge : public ::testing::TestWithParam<std::string> {
 protected:
  bool jvm() const { return GetParam() == "jni"; }
  // Loads the scene with a fresh backend of the test's kind and runs its first frame.
  void start(const std::string& fields, std::unique_ptr<NativeBackend> backend = nullptr) {
    run.reset();  // the old run's bridge leaves the static slot first
    // "Other" holds the same objects as "Bridge" with a valid app id; it serves the test that
    // brings in a second bridge.
    run = std::make_unique<AdsRun>(std::vector<std::pair<std::string, std::string>>{
        {"scenes/Bridge.json", bridgeScene(fields)}, {"scenes/Other.json", bridgeScene(kAppId)}});
    if (!backend)
      backend =
          jvm() ? std::unique_ptr<NativeBackend>(std::make_unique<JniBackend>()) : std::make_unique<StandInBackend>();
    (*run)->engine().bridge().setBackend(std::move(backend));
    // The Java call log is static and outlives a run, so it is emptied before the load. After
    // start() it holds just the calls made by this scene's initialisation.
    if (jvm()) javaClearCallLog();
    ASSERT_TRUE((*run)->load("Bridge"));
    (*run)->runFrames(1);
  }
  std::vector<std::string> lines() const { return (*run)->log().formatted(); }
  std::unique_ptr<AdsRun> run;
};

INSTANTIATE_TEST_SUITE_P(Backends, AdMobBridge, ::testing::Values("jni", "stand-in"),
                         [](const auto& info) { return info.param == "jni" ? "Jvm" : "StandIn"; });

TEST_P(AdMobBridge, InitialisationSendsTheReceiverAndIdsInOrder) {
  struct Case {
    std::string fields;
    std::string calls;
    std::vector<std::string> log;
  };
  // The receiver comes first in both cases. An empty app id leaves out setAppId and with it the
  // "ads started" message; a warning is logged instead, and the three ad unit ids are still sent
  // in the same order.
  const Case cases[] = {
      {kAppId,
       "setReceiverObject(AdMob)\nsetAppId(ca-app-pub-1~2)\nsetBannerAdUnitId(banner-1)\n"
       "setInterstitialAdUnitId(inter-1)\nsetRewardedAdUnitId(reward-1)",
       {"0.000 info [MoxtelAdMobPlugin] AdMob App ID set for initialization.",
        "0.000 info [MoxtelAdMobPlugin] Android Debug: ads started for ca-app-pub-1~2"}},
      {R"(, "appId": "")",
       "setReceiverObject(AdMob)\nsetBannerAdUnitId(banner-1)\nsetInterstitialAdUnitId(inter-1)\n"
       "setRewardedAdUnitId(reward-1)",
       {"0.000 warning [MoxtelAdMobPlugin] AdMob App ID is empty."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    start(c.fields);
    (*run)->allowProblems();
    if (jvm()) {
      EXPECT_EQ(javaCallLog(), c.calls);
    }
    // The whole log is compared, so an additional line from either backend fails the test.
    EXPECT_EQ(lines(), c.log);
    EXPECT_EQ(MoxtelAdMobPlugin::Instance, (*run)->object("AdMob")->getComponent<MoxtelAdMobPlugin>());
  }
}

TEST_P(AdMobBridge, RequestsReachThePluginAndItsCallbacksRaiseTheEvents) {
  start(kAppId);
  // Drops the initialisation calls, so the comparison below covers the requests alone.
  if (jvm()) javaClearCallLog();
  (*run)->log().clear();
  MoxtelAdMobPlugin& bridge = *MoxtelAdMobPlugin::Instance;
  bridge.ShowBanner();
  bridge.HideBanner();
  bridge.ShowInterstitial();
  EXPECT_TRUE((*run)->log().lines().empty()) << "callbacks wait for the next frame";
  (*run)->runFrames(1);
  // Closes the interstitial still showing from the frame before. Asking for an ad while one is
  // showing is an error, as the next test demonstrates, so the order of these calls matters.
  bridge.CloseAd();
  bridge.ShowRewarded();
  bridge.CloseAd();
  bridge.DestroyAllAds();
  (*run)->runFrames(1);
  if (jvm()) {
    EXPECT_EQ(javaCallLog(),
              "showBannerAd()\nhideBannerAd()\nshowInterstitialAd()\ncloseAd()\nshowRewardedAd()\ncloseAd()\n"
              "destroyAllAds()");
  }
  // The stamps are frame times at 60 frames per second: start() used the frame at 0.000, so these
  // two fall at 0.017 and 0.033. Each callback logs its own line before its event is heard. Hiding
  // the banner and destroying all ads answer with a debug message only, so no event line follows
  // them.
  const std::vector<std::string> expected = {"0.017 info [MoxtelAdMobPlugin] Banner loaded: banner-1",
                                             "0.017 info event onBannerLoaded banner-1",
                                             "0.017 info [MoxtelAdMobPlugin] Android Debug: banner hidden",
                                             "0.017 info [MoxtelAdMobPlugin] Interstitial shown: inter-1",
                                             "0.017 info event onInterstitialShown inter-1",
                                             "0.033 info [MoxtelAdMobPlugin] Interstitial closed: inter-1",
                                             "0.033 info event onInterstitialClosed (none)",
                                             "0.033 info [MoxtelAdMobPlugin] Rewarded shown: reward-1",
                                             "0.033 info event onRewardedShown reward-1",
                                             "0.033 info [MoxtelAdMobPlugin] User earned reward: reward 1",
                                             "0.033 info event onUserEarnedReward (none)",
                                             "0.033 info [MoxtelAdMobPlugin] Rewarded closed: reward-1",
                                             "0.033 info event onRewardedClosed reward-1",
                                             "0.033 info [MoxtelAdMobPlugin] Android Debug: all ads destroyed"};
  EXPECT_EQ(lines(), expected);
}

TEST_P(AdMobBridge, AJavaExceptionBecomesAnErrorLineAndAnAlertLineOnlyInDebugMode) {
  // Keeps error lines and lines that begin with "[ALERT]", whatever level the latter have; rfind
  // with position 0 matches only at the start of the text.
  auto problems = [&] {
    std::vector<std::string> out;
    for (const LogLine& l : (*run)->log().lines())
      if (l.level == LogLevel::Error || l.text.rfind("[ALERT]", 0) == 0) out.push_back(l.text);
    return out;
  };
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    const std::string debugField = std::string(R"(, "DebugMode": )") + (debug ? "true" : "false");
    start(R"(, "appId": "not-an-id")" + debugField);
    (*run)->allowProblems();
    std::vector<std::string> expected = {"[MoxtelAdMobPlugin] Initialization failed: not an AdMob app id: not-an-id"};
    if (debug)
      expected.push_back(
          "[ALERT] Plugin Init Error: Failed to initialize Android plugin: not an AdMob app id: not-an-id");
    EXPECT_EQ(problems(), expected);
    // The class was found and only a call on it failed, so the handle stays set. When the class
    // itself is missing, the handle stays null, as the test with WithoutPlugin checks.
    EXPECT_NE(MoxtelAdMobPlugin::Instance->_plugin, nullptr) << "a failure after the handle keeps it";
    if (jvm()) {
      // The exception ends the initialisation at setAppId: the receiver has already been sent, but
      // none of the ad unit ids follow.
      EXPECT_EQ(javaCallLog(), "setReceiverObject(AdMob)\nsetAppId(not-an-id)");
    }

    // A fresh run with a valid id, so initialisation adds no problem lines and the list holds only
    // what the second ShowInterstitial causes.
    start(kAppId + debugField);
    (*run)->allowProblems();
    MoxtelAdMobPlugin::Instance->ShowInterstitial();
    MoxtelAdMobPlugin::Instance->ShowInterstitial();  // one is showing already
    (*run)->runFrames(1);
    expected = {
        "[MoxtelAdMobPlugin] Android Plugin Call 'showInterstitialAd' failed: an ad is already showing: interstitial"};
    if (debug)
      expected.push_back(
          "[ALERT] Android Call Error: Failed to call 'showInterstitialAd': an ad is already showing: interstitial");
    EXPECT_EQ(problems(), expected);
    EXPECT_EQ((*run)->log().count("[MoxtelAdMobPlugin] Interstitial shown: inter-1"), 1) << "the game goes on";
  }
}

TEST_P(AdMobBridge, TwoCallbacksRaiseTheirEventsWithTheTextAsItCame) {
  start(kAppId);
  (*run)->log().clear();
  (*run)->allowProblems();
  (*run)->engine().bridge().post({"AdMob", "OnBannerFailed", " no fill, 3 "});
  (*run)->engine().bridge().post({"Nobody", "OnBannerLoaded", "x"});
  (*run)->runFrames(1);
  // The text is not trimmed: of the two spaces after "failed:", one belongs to the line's wording
  // and one to the message, and the space after the 3 survives too. A message for an unknown
  // object costs a warning and raises no event.
  EXPECT_EQ(lines(), (std::vector<std::string>{"0.017 error [MoxtelAdMobPlugin] Banner failed:  no fill, 3 ",
                                               "0.017 info event onBannerFailed  no fill, 3 ",
                                               "0.017 warning Native message 'OnBannerLoaded' for missing object "
                                               "'Nobody' dropped"}));
}

// The first bridge must outlive its scene and stay in Instance, while the one that arrives with
// "Other" disappears without a Java call or a log line.
TEST_P(AdMobBridge, ASecondBridgeDestroysItselfAndSendsNothing) {
  start(kAppId);
  auto* first = MoxtelAdMobPlugin::Instance;
  if (jvm()) javaClearCallLog();
  (*run)->log().clear();
  (*run)->engine().loadScene("Other");
  (*run)->runFrames(2);
  EXPECT_EQ(MoxtelAdMobPlugin::Instance, first);
  int bridges = 0;
  // Looking at root objects is enough, because bridgeScene places the bridge at the top level.
  for (GameObject* root : (*run)->engine().roots())
    if (root->getComponent<MoxtelAdMobPlugin>()) ++bridges;
  EXPECT_EQ(bridges, 1);
  if (jvm()) {
    EXPECT_EQ(javaCallLog(), "");
  }
  EXPECT_TRUE(lines().empty());
}

// The counterpart of the duplicate's silent end: when the bridge held in Instance goes, the slot
// becomes null and exactly one destroyAllAds reaches Java.
TEST_P(AdMobBridge, DestroyingTheLiveBridgeDestroysAllAds) {
  start(kAppId);
  if (jvm()) javaClearCallLog();
  (*run)->engine().destroy((*run)->object("AdMob"));
  (*run)->runFrames(1);
  EXPECT_EQ(MoxtelAdMobPlugin::Instance, nullptr);
  if (jvm()) {
    EXPECT_EQ(javaCallLog(), "destroyAllAds()");
  }
}

// Runs on the JVM alone, since javaSend starts each callback from Java.
TEST(AdMobBridgeJvm, EveryCallbackOfThePluginWritesItsLineAndRaisesItsEvent) {
  struct Case {
    const char* method;
    const char* level;
    const char* line;
    const char* event;  // the recorder's line, "" when the callback has no event
  };
  // OnInterstitialClosed and OnUserEarnedReward put their text in the log line but not in the
  // event, hence "(none)". ShowDebugMessage raises no event.
  const Case cases[] = {
      {"OnBannerLoaded", "info", "Banner loaded: ", "onBannerLoaded t"},
      {"OnBannerFailed", "error", "Banner failed: ", "onBannerFailed t"},
      {"OnInterstitialShown", "info", "Interstitial shown: ", "onInterstitialShown t"},
      {"OnInterstitialFailed", "error", "Interstitial failed: ", "onInterstitialFailed t"},
      {"OnInterstitialClosed", "info", "Interstitial closed: ", "onInterstitialClosed (none)"},
      {"OnRewardedShown", "info", "Rewarded shown: ", "onRewardedShown t"},
      {"OnRewardedFailed", "error", "Rewarded failed: ", "onRewardedFailed t"},
      {"OnRewardedClosed", "info", "Rewarded closed: ", "onRewardedClosed t"},
      {"OnUserEarnedReward", "info", "User earned reward: ", "onUserEarnedReward (none)"},
      {"ShowDebugMessage", "info", "Android Debug: ", ""},
  };
  AdsRun run({{"scenes/Bridge.json", bridgeScene(kAppId)}});
  run->engine().bridge().setBackend(std::make_unique<JniBackend>());
  ASSERT_TRUE(run->load("Bridge"));
  run->runFrames(1);
  run->allowProblems();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // One run serves all the rows, so the log is emptied before each and then holds only this
    // callback's lines.
    run->log().clear();
    javaSend("AdMob", c.method, "t");  // from Java, through the registered native method
    run->runFrames(1);
    // For OnInterstitialClosed this gives "info [MoxtelAdMobPlugin] Interstitial closed: t",
    // followed by "info event onInterstitialClosed (none)".
    std::vector<std::string> expected = {std::string(c.level) + " [MoxtelAdMobPlugin] " + c.line + "t"};
    if (*c.event) expected.push_back(std::string("info event ") + c.event);
    std::vector<std::string> got;
    // Built from level and text without the time, which differs from row to row as each one runs
    // another frame.
    for (const LogLine& l : run->log().lines()) got.push_back(std::string(levelName(l.level)) + " " + l.text);
    EXPECT_EQ(got, expected);
  }
}

TEST(AdMobBridgeJvm, WithoutThePluginClassEveryRequestTriesOnceAndIsDropped) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    AdsRun run(
        {{"scenes/Bridge.json", bridgeScene(std::string(kAppId) + ", \"DebugMode\": " + (debug ? "true" : "false"))}});
    // Installed before the load, because the first class lookup already happens while the scene
    // starts.
    run->engine().bridge().setBackend(std::make_unique<WithoutPlugin>());
    run->allowProblems();
    ASSERT_TRUE(run->load("Bridge"));
    run->runFrames(1);
    MoxtelAdMobPlugin::Instance->ShowBanner();
    MoxtelAdMobPlugin::Instance->HideBanner();
    run->runFrames(1);
    const std::string init = "[MoxtelAdMobPlugin] Initialization failed: com/moxtel/admobplugin/Absent";
    const std::string alert =
        "[ALERT] Plugin Init Error: Failed to initialize Android plugin: com/moxtel/admobplugin/Absent";
    // Without debug mode five lines are expected: the failed start, then a notice and a failed
    // retry for each of the two requests. Debug mode adds an alert after each of the three
    // failures, making eight.
    std::vector<std::string> expected = {init};
    if (debug) expected.push_back(alert);
    for (const char* m : {"showBannerAd", "hideBannerAd"}) {
      expected.push_back(
          std::string("[MoxtelAdMobPlugin] Plugin not initialized. Attempting reinitialization for method '") + m +
          "'...");
      expected.push_back(init);
      if (debug) expected.push_back(alert);
    }
    std::vector<std::string> got;
    for (const LogLine& l : run->log().lines()) got.push_back(l.text);
    EXPECT_EQ(got, expected);
    // The failed lookups leave no handle behind, which is why HideBanner tries again after
    // ShowBanner has already failed.
    EXPECT_EQ(MoxtelAdMobPlugin::Instance->_plugin, nullptr);
  }
}

// Uses the backend directly, without engine or scene, so the exceptions arrive here instead of
// being turned into log lines by the bridge component.
TEST(JniBackend, MissingMethodsAndClassesAreNativeErrorsWithTheJavaMessage) {
  JniBackend backend;
  auto plugin = backend.findClass(MoxtelAdMobPlugin::kPluginClass);
  try {
    plugin->callStatic("noSuchMethod", {"a"});
    FAIL() << "a missing method throws";
  } catch (const NativeError& e) {
    // For a missing method the JVM's message is just the method's name, and NativeError passes it
    // on unchanged.
    EXPECT_STREQ(e.what(), "noSuchMethod");
  }
  EXPECT_THROW(backend.findClass("com.moxtel.Nothing"), NativeError);
  // JNI forbids most calls while a Java exception is pending, so this call also depends on the
  // backend having cleared the earlier ones.
  plugin->callStatic("clearCallLog", {});  // the VM is still usable after each failure
}

}  // namespace
}  // namespace kb::test
