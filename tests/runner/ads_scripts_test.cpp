// Ads end to end through the runner program on the JVM: the intro wait, requests reaching
// the Java plug-in across a scene change, rewarded coins of both networks, the frequency
// limit and the offline gate.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/json.hpp"
#include "tests/platform/probe.hpp"
#include "tests/support/command.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Runs the game's runner program as a child process on the ads test data and judges it by its exit
// status, by how often given log lines occur and by the scene it dumps. runAds starts the program
// and returns its text, which count() then searches. Tests that need a connection start a local
// OnlineEndpoints server and hand its address to the program through a settings file, while the
// offline test hands over a port that refuses. The server must be listening before the run starts
// and live until it ends, so it is declared ahead of the call.
struct Output : CommandOutput {
  int count(const std::string& line) const {
    int n = 0;
    // The search goes on one character past each match. A text that ends in a newline must reach
    // the end of its line but may begin anywhere in it, which lets callers leave out the time
    // stamp.
    for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++n;
    return n;
  }
};

Output runAds(const std::string& args) {
  const std::string cmd = std::string(KUMBARING_RUN) + " --data " + testData("ads").string() + " " + args + " 2>&1";
  Output r;
  // runCommand returns the base type, so this fills the base part of the Output, which adds no
  // data of its own.
  static_cast<CommandOutput&>(r) = runCommand(cmd);
  return r;
}

// The connectivity endpoints as the kit's services answer them.
class OnlineEndpoints {
 public:
  OnlineEndpoints() {
    // No other path has a handler, so a check that moved on to a second endpoint would get a 404
    // there.
    server_.Get("/generate_204", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    // Binding here, before the thread starts, makes the port known by the time base() is called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop(), so it needs a thread; the wait below keeps a run from
    // starting before the server listens.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~OnlineEndpoints() {
    // This makes listen_after_bind return. Joining first would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// Finds a loopback port with no listener: the system assigns a free one, its number is read back
// and the socket is closed, so a connection is refused at once instead of timing out.
int refusingPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  // sin_port stays 0 from this initialisation, which asks bind for a free port.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  close(s);
  return ntohs(addr.sin_port);
}

// All three endpoints share one base address, so one server or one closed port decides how each of
// them answers.
std::string settingsFile(TempDir& dir, const std::string& base) {
  writeFile(dir.file("settings.json"), R"({"generate204BaseUrl": ")" + base + R"(", "connectTestBaseUrl": ")" + base +
                                           R"(", "cdnTraceBaseUrl": ")" + base + R"(", "videoAdsGameId": "g1"})");
  return dir.file("settings.json");
}

std::string common(TempDir& dir, const std::string& base) {
  return "--scene AdsBoot --jvm --trace --pref-init " + testData("ads/prefs.json").string() + " --settings " +
         settingsFile(dir, base);
}

TEST(AdsScripts, TheBootSceneWaitsForTheIntroThenOpensTheMenu) {
  Output r = runAds("--scene Boot --jvm --trace --seconds 4.5");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.count("4.000 trace scene load requested MainMenu\n"), 1) << r.out;
  EXPECT_EQ(r.count("trace scene load done MainMenu\n"), 1) << r.out;
  EXPECT_EQ(r.count("info [MoxtelAdMobPlugin] Android Debug: ads started for "), 1) << "answered by Java";
}

TEST(AdsScripts, ABannerAndAnInterstitialReachTheJavaPluginAfterTheSceneChange) {
  TempDir dir;
  OnlineEndpoints online;
  Output r = runAds(common(dir, online.base()) + " --seconds 5");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.count("info [MoxtelAdMobPlugin] Banner loaded: banner-1\n"), 1) << r.out;
  EXPECT_EQ(r.count("info [MoxtelAdMobPlugin] Interstitial shown: inter-1\n"), 1) << r.out;
  EXPECT_EQ(r.count("trace request GET " + online.base() + "/generate_204\n"), 2) << "one check per component";
  EXPECT_EQ(r.count("NoNet"), 0) << r.out;
}

TEST(AdsScripts, ARewardedAdOfEachNetworkCreditsTheWalletOnce) {
  TempDir dir;
  OnlineEndpoints online;
  Output r = runAds(common(dir, online.base()) + " --seconds 16 --script " + testData("ads/rewarded.json").string() +
                    " --dump-scene " + dir.file("scene.json"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.count("info [MoxtelAdMobPlugin] User earned reward: "), 1) << r.out;
  EXPECT_EQ(r.count("info OnShowComplete: [COMPLETED]: Rewarded_Android\n"), 1) << r.out;
  std::ifstream in(dir.file("scene.json"));
  std::stringstream text;
  text << in.rdbuf();
  // Stays -1 if the dump has no Wallet, so a missing object fails the comparison.
  int coins = -1;
  for (const Json& o : Json::parse(text.str()))
    if (o["name"] == "Wallet") coins = o["components"][0]["currentcoin"].get<int>();
  // 250 in all; a reward credited twice would give 350 or 300.
  EXPECT_EQ(coins, 100 + 100 + 50) << "a new wallet's 100, AdMob's reward handler's 100, the second network's 50";
}

// The coin shop's offers tapped as a player taps them: the shop opens from its button, AdMob's
// offer credits through the bridge's earned-reward handler, a second press within 30 s is
// refused with the shop's message (dismissed with its OK), and the second network's offer
// credits its own amount; on the JVM and on the stand-in.
TEST(AdsScripts, ARewardedAdFromTheShopCreditsTheWalletOnceThroughEachNetwork) {
  for (const bool onJvm : {true, false}) {
    SCOPED_TRACE(onJvm ? "JVM" : "stand-in");
    TempDir dir;
    OnlineEndpoints online;
    std::string args = common(dir, online.base()) + " --seconds 16 --script " + testData("ads/shop.json").string() +
                       " --dump-scene " + dir.file("scene.json");
    // Six is the length of " --jvm" with its leading space. If the switch were not there, erase
    // would throw.
    if (!onJvm) args.erase(args.find(" --jvm"), 6);
    Output r = runAds(args);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.count("5.000 trace object instantiated CoinShop\n"), 1) << r.out;
    EXPECT_EQ(r.count("info [MoxtelAdMobPlugin] User earned reward: "), 1) << r.out;
    EXPECT_EQ(r.count("info OnShowComplete: [COMPLETED]: Rewarded_Android\n"), 1) << r.out;
    EXPECT_EQ(r.count("trace object instantiated LoadingReward\n"), 2) << "one overlay per ad started\n" << r.out;
    EXPECT_EQ(r.count("CoinButtons: no "), 0) << "both networks reached\n" << r.out;
    std::ifstream in(dir.file("scene.json"));
    std::stringstream text;
    text << in.rdbuf();
    int coins = -1;
    std::string message;
    for (const Json& o : Json::parse(text.str())) {
      if (o["name"] == "Wallet") coins = o["components"][0]["currentcoin"].get<int>();
      if (o["name"] == "CoinShopAlertText") message = o["components"][0]["text"].get<std::string>();
    }
    // 350 in all; crediting the refused press as well would give 450.
    EXPECT_EQ(coins, 100 + 100 + 150) << "a new wallet's 100, AdMob's reward handler's 100, the 150 offer";
    EXPECT_EQ(message, "Ad has been watched. Try again after later...") << "the second AdMob press within 30 s";
  }
}

TEST(AdsScripts, TwoChoosersWithinAMinuteSpawnOneInterstitial) {
  TempDir dir;
  OnlineEndpoints online;
  Output r = runAds(common(dir, online.base()) + " --seconds 30 --script " + testData("ads/chooser.json").string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.count("info AdCanShow is true\n"), 1) << r.out;
  EXPECT_EQ(r.count("info AdCanShow still false\n"), 1) << r.out;
  // Which network is picked is left open: the sum is 1 only if exactly one interstitial appeared.
  EXPECT_EQ(r.count("trace object instantiated AdMobInterstitial\n") +
                r.count("trace object instantiated VideoInterstitial\n"),
            1)
      << r.out;
}

TEST(AdsScripts, AnOfflineDeviceIsSentToNoNetAfterThreeFailedEndpoints) {
  TempDir dir;
  const std::string base = "http://127.0.0.1:" + std::to_string(refusingPort());
  Output r = runAds(common(dir, base) + " --seconds 5");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* path : {"/generate_204", "/connecttest.txt", "/cdn-cgi/trace"})
    EXPECT_EQ(r.count("trace request GET " + base + path + "\n"), 2) << path << "\n" << r.out;
  EXPECT_EQ(r.count("trace scene load requested NoNet\n"), 2) << "once per running check";
  EXPECT_EQ(r.count("trace scene load done NoNet\n"), 2) << r.out;
}

TEST(AdsScripts, WithoutJvmTheStandInAnswersTheSame) {
  TempDir dir;
  OnlineEndpoints online;
  // Both runs share these arguments and the server, so the addresses in their request lines agree.
  const std::string args =
      common(dir, online.base()) + " --seconds 16 --script " + testData("ads/rewarded.json").string();
  Output jvm = runAds(args);
  std::string standInArgs = args;
  standInArgs.erase(standInArgs.find(" --jvm"), 6);
  Output standIn = runAds(standInArgs);
  ASSERT_EQ(jvm.status, 0);
  ASSERT_EQ(standIn.status, 0);
  const std::string started = "0.000 trace JVM started with class path ";
  ASSERT_EQ(jvm.out.rfind(started, 0), 0u) << jvm.out;
  // Drops the first line, which only the JVM run has; the rest must match byte for byte, times
  // included.
  EXPECT_EQ(jvm.out.substr(jvm.out.find('\n') + 1), standIn.out);
}

}  // namespace
}  // namespace kb::test
