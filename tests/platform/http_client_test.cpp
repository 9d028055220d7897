// The HTTP client against a real server on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <thread>

#include "platform/http/http_client.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Runs an HTTP server on a free loopback port in its own thread and sends it requests through
// HttpClient. Each route plays one kind of answer: plain, missing, slow, too long or redirected. A
// request call returns a handle at once, the client's poll() or finishAll() brings it to its end,
// and the test then reads the result, code, text and error from the handle.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no", "text/plain");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the 0.3 second limit of the timeout test and well under the 5 seconds of the
      // polling test, so one route serves both.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
    server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
      // Chunked with no announced length: only the client's own count can stop it.
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        // The provider never marks the answer as finished, so it goes on until a write fails
        // because the client has gone. The 64 KiB bound is reached after four chunks, the 4096
        // byte bound within the first.
        static const std::string chunk(16 * 1024, 'z');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(5000, 'b'), "text/plain");
    });
    server.Get("/same-host", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://127.0.0.1:" + std::to_string(port) + "/ok");
    });
    server.Get("/other-host", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://localhost:" + std::to_string(port) + "/ok");
    });
    server.Get("/other-protocol", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // Status 307 asks the client to repeat the POST with its body at the new address.
    server.Post("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok", 307); });
    port = server.bind_to_any_port("127.0.0.1");
    // The port is set before the thread starts, so the redirect handlers can read it without a
    // lock. The wait that follows makes sure the server is listening before a test sends anything
    // or TearDown stops it.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    // stop() makes the listening call return; joining first would wait forever.
    server.stop();
    thread.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server server;
  std::thread thread;
  int port = 0;
};

TEST_F(HttpClientTest, ResultKindsCodesAndBodies) {
  HttpClient http;
  auto ok = http.get(url("/ok"));
  auto missing = http.get(url("/missing"));
  // Spaces, braces, quotes, colons and the & in these values must be escaped: an unescaped & would
  // split gamedata into two fields. A space becomes %20, not a plus sign.
  auto form = http.postForm(url("/echo"), {{"playerid", "12345"}, {"newnickname", "Budi Santoso"}, {"gamedata", "{\"a\":1}&x"}});
  EXPECT_FALSE(ok->done()) << "a request completes in a later poll, never at once";
  http.finishAll();
  EXPECT_EQ(ok->result(), HttpResult::Success);
  EXPECT_EQ(ok->responseCode(), 200);
  EXPECT_EQ(ok->text(), "hello");
  // A 404 is still an answer, so its code is kept. A connection that fails has no answer, and its
  // code is 0, as the next test checks.
  EXPECT_EQ(missing->result(), HttpResult::ProtocolError);
  EXPECT_EQ(missing->responseCode(), 404);
  EXPECT_EQ(form->text(), "playerid=12345&newnickname=Budi%20Santoso&gamedata=%7B%22a%22%3A1%7D%26x") << "fields in order";
}

TEST_F(HttpClientTest, RefusedAndTimedOutAreConnectionErrors) {
  HttpClient http;
  // This counts on nothing listening on port 1 of the local machine.
  auto refused = http.get("http://127.0.0.1:1/nothing");
  auto slow = http.get(url("/slow"), 0.3);
  http.finishAll();
  EXPECT_EQ(refused->result(), HttpResult::ConnectionError);
  EXPECT_EQ(refused->responseCode(), 0);
  EXPECT_FALSE(refused->error().empty());
  EXPECT_EQ(slow->result(), HttpResult::ConnectionError);
  EXPECT_NE(slow->error().find("timed out"), std::string::npos) << slow->error();
}

TEST_F(HttpClientTest, PollingNeverBlocksTheFrame) {
  HttpClient http;
  auto slow = http.get(url("/slow"), 5);
  for (int i = 0; i < 10; ++i) http.poll();
  EXPECT_FALSE(slow->done()) << "a poll that waited for the answer would have completed it";
  EXPECT_EQ(http.outstanding(), 1u);
  http.finishAll();
  EXPECT_EQ(slow->text(), "late");
}

TEST_F(HttpClientTest, AnswersLongerThanTheirBoundEndAsDataProcessingErrors) {
  // A bound of 0 means not set: the request then falls under the client's bound, or the client
  // keeps its default.
  struct Case {
    const char* path;
    std::size_t requestBound;
    std::size_t clientBound;
    HttpResult result;
  };
  const std::vector<Case> cases = {
      {"/endless", 0, 64 * 1024, HttpResult::DataProcessingError},  // the client's bound
      {"/endless", 4096, 0, HttpResult::DataProcessingError},       // the request's own
      {"/big", 4096, 0, HttpResult::DataProcessingError},           // announced length over it
      {"/big", 5000, 0, HttpResult::Success},                       // exactly the bound
  };
  for (const Case& c : cases) {
    HttpClient http;
    if (c.clientBound) http.setMaxAnswerBytes(c.clientBound);
    auto r = http.get(url(c.path), 5, c.requestBound);
    http.finishAll();
    EXPECT_EQ(r->result(), c.result) << c.path << " " << r->error();
    // Every row sets at least one bound, so the limit compared here is never 0. A cut-off answer
    // may keep some text, but no more than its bound.
    EXPECT_LE(r->text().size(), c.requestBound ? c.requestBound : c.clientBound) << c.path;
    if (c.result != HttpResult::Success) {
      EXPECT_NE(r->error().find("longer than"), std::string::npos) << r->error();
    }
  }
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyForGetToTheSameHost) {
  struct Case {
    const char* label;
    // Takes the client as an argument because the loop makes a new one for each row.
    std::function<HttpRequestPtr(HttpClient&)> send;
    HttpResult result;
    std::string text;
  };
  // The loop route stays on the same host, so the host rule cannot end it; the client has to give
  // up on the chain of redirects itself.
  const std::vector<Case> cases = {
      {"GET, same host", [&](HttpClient& h) { return h.get(url("/same-host")); }, HttpResult::Success, "hello"},
      {"GET, other host", [&](HttpClient& h) { return h.get(url("/other-host")); }, HttpResult::ProtocolError, ""},
      {"GET, other protocol", [&](HttpClient& h) { return h.get(url("/other-protocol")); }, HttpResult::ProtocolError,
       ""},
      {"GET, endless loop", [&](HttpClient& h) { return h.get(url("/loop")); }, HttpResult::ProtocolError, ""},
      {"POST", [&](HttpClient& h) { return h.postForm(url("/moved"), {{"a", "1"}}); }, HttpResult::ProtocolError, ""},
  };
  for (const Case& c : cases) {
    HttpClient http;
    auto r = c.send(http);
    http.finishAll();
    EXPECT_EQ(r->result(), c.result) << c.label << ": " << r->error();
    if (c.result == HttpResult::Success) {
      EXPECT_EQ(r->text(), c.text) << c.label;
    } else {
      // The redirect answer may carry text of its own, so this checks only that the target's
      // "hello" was not fetched.
      EXPECT_NE(r->text(), "hello") << c.label;
    }
  }
}

}  // namespace
}  // namespace kb::test
