// The connectivity gate against a real test server: which answers count as online, the
// order and number of requests, the 5 s timeout, and what ends a check without a verdict.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "kit/ads/connectivity_check.hpp"
#include "tests/game/ads/ads_fixture.hpp"

namespace kb::test {
namespace {

/// The three endpoints on one loopback port; each answers with a set status and body, or
/// never (until the server stops). Counts the requests per path.
class EndpointServer {
 public:
  // Both constructors are implicit, so a table row can write {204} or {200, "text"} for an answer,
  // and {} leaves the default 404 with no body, which counts as a refusal.
  struct Answer {
    Answer() = default;
    Answer(int s, std::string b = "", bool h = false) : status(s), body(std::move(b)), hang(h) {}
    int status = 404;
    std::string body;
    bool hang = false;
  };
  EndpointServer() {
    for (const char* path : {"/generate_204", "/connecttest.txt", "/cdn-cgi/trace"})
      server_.Get(path, [this, path](const httplib::Request&, httplib::Response& res) {
        Answer a;
        {
          // The lock covers the count and the copying of the answer. A hanging request gives it up
          // inside wait(), so hits() and the handlers of the other paths go on meanwhile.
          std::unique_lock lock(mutex_);
          ++hits_[path];
          a = answers_[path];
          // The predicate makes the wait end at once if the server is already stopping, even when
          // the notification came before the wait began.
          if (a.hang) released_.wait(lock, [this] { return stopping_; });
        }
        res.status = a.status;
        if (!a.body.empty()) res.set_content(a.body, "text/plain");
      });
    // Binding happens before the thread starts, so the port is known and settings() can use it.
    // The constructor then returns only once the server runs, and a test's first request meets a
    // listening server.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The order matters: the flag is set under the lock, hanging handlers are woken, and only then
  // is the server stopped and its thread joined. A handler still waiting would keep the join from
  // ending.
  ~EndpointServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  // Handlers copy the answer when a request arrives, so a change affects later requests only.
  void answer(const std::string& path, Answer a) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(a);
  }
  int hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  // One base address ends in a slash and the other two do not, so every run covers both ways of
  // joining base and path.
  std::string settings() const {
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    return R"({"generate204BaseUrl": ")" + base + R"(", "connectTestBaseUrl": ")" + base +
           R"(/", "cdnTraceBaseUrl": ")" + base + "\"}";
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> hits_;
};

const std::string kGate = R"({"name": "Gate", "components": [{"type": "TNAdmobShowBanner"}]})";

// Counts the loads of "NoNet" that a run carried out.
int noNetLoads(AdsRun& run) {
  // Each comparison adds 0 or 1. The whole text is compared, so the load of "Gate" itself does not
  // count.
  int n = 0;
  for (const LogLine& l : run->log().lines()) n += l.text == "scene load done NoNet";
  return n;
}

// Loads the scene but runs no frame, so a caller can still change prefs or destroy objects before
// the components act. The server must outlive the returned run, whose requests go to it.
std::unique_ptr<AdsRun> gateRun(EndpointServer& server, const std::string& objects = kGate) {
  auto run = std::make_unique<AdsRun>(
      std::vector<std::pair<std::string, std::string>>{{"scenes/Gate.json", sceneWithFacade(objects)}},
      server.settings());
  Log::setTraceEnabled(true);
  (*run)->allowProblems();  // no bridge in these scenes: the facade warns
  EXPECT_TRUE((*run)->load("Gate"));
  return run;
}

class ConnectivityGate : public ::testing::Test {
 protected:
  // The trace switch is static and gateRun turns it on, so it is put back here for the tests that
  // follow.
  void TearDown() override { Log::setTraceEnabled(false); }
  EndpointServer server;
};

// Each row is one full run against the shared server. In "another text fails, trace passes" the
// 500 fails, the 200 fails on its extra "!", and the trace endpoint's 200 passes: one hit each,
// and no load of NoNet.
TEST_F(ConnectivityGate, AnswersDecideOnlineInTheTableOrder) {
  using A = EndpointServer::Answer;
  struct Case {
    const char* name;
    A generate, connect, trace;
    std::vector<int> hits;  // per endpoint
    bool offline;
  };
  // An endpoint left as {} should not be reached; a request to it would show in the hit counts. In
  // "case counts" the last answer is 201, so a success status other than 200 or 204 still ends
  // offline.
  const Case cases[] = {
      {"204 first", {204}, {}, {}, {1, 0, 0}, false},
      {"200 counts as 204", {200, "anything"}, {}, {}, {1, 0, 0}, false},
      {"201 is no pass; the text is", {201}, {200, "Microsoft Connect Test"}, {}, {1, 1, 0}, false},
      {"spaces and a line break trimmed", {404}, {200, "  Microsoft Connect Test\r\n"}, {}, {1, 1, 0}, false},
      {"204 from the trace endpoint", {500}, {404}, {204}, {1, 1, 1}, false},
      {"another text fails, trace passes",
       {500},
       {200, "Microsoft Connect Test!"},
       {200, "fl=1\nip=x"},
       {1, 1, 1},
       false},
      {"case counts", {404}, {200, "microsoft connect test"}, {201, "ok"}, {1, 1, 1}, true},
      {"the text on an error status", {404}, {500, "Microsoft Connect Test"}, {404}, {1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer("/generate_204", c.generate);
    server.answer("/connecttest.txt", c.connect);
    server.answer("/cdn-cgi/trace", c.trace);
    // The server lives through all rows and its counts go on rising, so each row compares
    // differences. The log belongs to the new run and starts afresh.
    const int before[3] = {server.hits("/generate_204"), server.hits("/connecttest.txt"),
                           server.hits("/cdn-cgi/trace")};
    auto run = gateRun(server);
    (*run)->runFrames(8);
    EXPECT_EQ(server.hits("/generate_204") - before[0], c.hits[0]);
    EXPECT_EQ(server.hits("/connecttest.txt") - before[1], c.hits[1]);
    EXPECT_EQ(server.hits("/cdn-cgi/trace") - before[2], c.hits[2]);
    EXPECT_EQ(noNetLoads(*run), c.offline ? 1 : 0);
  }
}

// Every endpoint answers its default 404 here, so both checks fail. The stored scene name is
// needed for the interstitial's check: on a first run the current scene would be the intro, where
// it makes none.
TEST_F(ConnectivityGate, TwoChecksOfOneSceneEachLoadNoNet) {
  auto run = gateRun(server, kGate + R"(, {"name": "Gate2", "components": [{"type": "TNAdmobShowInterstitial"}]})");
  (*run)->engine().prefs().setString("KumbaringGame-scene", "KamarKosan");
  (*run)->runFrames(10);
  EXPECT_EQ(server.hits("/generate_204"), 2);
  EXPECT_EQ(noNetLoads(*run), 2);
}

// Only the first endpoint hangs. The lower bound sits just under the 5 s timeout, and the upper
// one stays below the 10 s that two timeouts would take.
TEST_F(ConnectivityGate, AServerThatNeverAnswersTimesOutAfterFiveSeconds) {
  server.answer("/generate_204", {204, "", true});
  auto run = gateRun(server);
  // Wall-clock time, not game time, taken after the load so that only the frames with the check
  // are measured.
  const auto began = std::chrono::steady_clock::now();
  (*run)->runFrames(8);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_GE(waited, 4.9);
  EXPECT_LT(waited, 9.0) << "one timeout, then the other two answered at once";
  EXPECT_EQ(server.hits("/connecttest.txt"), 1);
  EXPECT_EQ(noNetLoads(*run), 1);
}

// The default 404 would send a living check on to the second endpoint, so zero hits there shows
// that it ended after the first request.
TEST_F(ConnectivityGate, ACheckWhoseObjectGoesEndsWithoutAVerdict) {
  auto run = gateRun(server);
  // Gone at the end of the first frame: its start has sent the first request by then.
  (*run)->engine().destroy((*run)->object("Gate"));
  (*run)->runFrames(8);
  EXPECT_EQ(server.hits("/generate_204"), 1);
  EXPECT_EQ(server.hits("/connecttest.txt"), 0);
  EXPECT_EQ(noNetLoads(*run), 0);
}

TEST_F(ConnectivityGate, NoCheckInTheEditorOrWhileTheIntroSceneIsCurrent) {
  // The interstitial rule reads the game state's current scene ("IntroScene" on a first run).
  auto intro = gateRun(server, R"({"name": "Gate", "components": [{"type": "TNAdmobShowInterstitial"}]})");
  (*intro)->runFrames(5);
  EXPECT_EQ(server.hits("/generate_204"), 0);
  EXPECT_EQ((*intro)->log().count("TNAdmob: no AdMob bridge; ShowInterstitial dropped"), 0) << "no ad asked for";

  // Built by hand because gateRun loads the scene itself, and the editor flag has to be set before
  // that.
  auto run = std::make_unique<AdsRun>(
      std::vector<std::pair<std::string, std::string>>{{"scenes/Gate.json", sceneWithFacade(kGate)}},
      server.settings());
  (*run)->allowProblems();
  (*run)->engine().device().setEditor(true);
  ASSERT_TRUE((*run)->load("Gate"));
  (*run)->runFrames(5);
  EXPECT_EQ(server.hits("/generate_204"), 0);
  // The two halves differ here: in the intro neither the check nor the ad request happens, while
  // in the editor only the check is left out.
  EXPECT_EQ((*run)->log().count("TNAdmob: no AdMob bridge; ShowBanner dropped"), 1) << "the ad is still asked for";
}

// Compares addresses only, so no server is needed. The second base ends in a slash, which must not
// be doubled in the result.
TEST(ConnectivityEndpoints, BaseAddressesFromTheSettingsWithTheFixedPaths) {
  Settings s;
  s.set("generate204BaseUrl", "http://127.0.0.1:9");
  s.set("connectTestBaseUrl", "http://127.0.0.1:9/");
  const auto urls = connectivityEndpoints(s);
  EXPECT_EQ(urls[0], "http://127.0.0.1:9/generate_204");
  EXPECT_EQ(urls[1], "http://127.0.0.1:9/connecttest.txt");
  EXPECT_EQ(urls[2], "https://www.cloudflare.com/cdn-cgi/trace") << "an unset address falls back to the public one";
}

}  // namespace
}  // namespace kb::test
