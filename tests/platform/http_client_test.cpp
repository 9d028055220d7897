// The HTTP client against a real server on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "platform/http/http_client.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Runs a real server on its own thread for each test, so codes, timeouts and refusals come from
// actual sockets.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no", "text/plain");
    });
    // The delay of 1.5 s is longer than the 0.3 s timeout of one test and shorter than the 5 s
    // allowed in another.
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
    // Lets the system pick a free port, which avoids clashes between tests running in parallel.
    // Binding comes before the thread starts so that the port is known to url().
    port = server.bind_to_any_port("127.0.0.1");
    // Listening blocks until the server is stopped, so it needs its own thread. The wait that
    // follows keeps a test from sending requests before the server runs.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    // Makes the listening call return. Joining first would wait forever, and destroying a thread
    // that was not joined ends the program.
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
  auto form = http.postForm(url("/echo"), {{"playerid", "12345"}, {"newnickname", "Budi Santoso"}, {"gamedata", "{\"a\":1}&x"}});
  // Holds however quickly loopback answers, because results are delivered in a poll and none has
  // run yet.
  EXPECT_FALSE(ok->done()) << "a request completes in a later poll, never at once";
  http.finishAll();
  EXPECT_EQ(ok->result(), HttpResult::Success);
  EXPECT_EQ(ok->responseCode(), 200);
  EXPECT_EQ(ok->text(), "hello");
  // The server did answer, so the code and body are available. A connection error has no answer
  // and reports code 0.
  EXPECT_EQ(missing->result(), HttpResult::ProtocolError);
  EXPECT_EQ(missing->responseCode(), 404);
  // Values are percent-encoded: a space becomes %20, not a plus sign, and the & inside gamedata
  // becomes %26 so that it does not read as a field separator.
  EXPECT_EQ(form->text(), "playerid=12345&newnickname=Budi%20Santoso&gamedata=%7B%22a%22%3A1%7D%26x") << "fields in order";
}

TEST_F(HttpClientTest, RefusedAndTimedOutAreConnectionErrors) {
  HttpClient http;
  // Relies on nothing listening on port 1 of the local machine, so the connection is refused
  // without leaving it.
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
  // Ten polls take far less than the server's 1.5 s unless one of them waits, so the request must
  // still be open afterwards.
  for (int i = 0; i < 10; ++i) http.poll();
  EXPECT_FALSE(slow->done()) << "a poll that waited for the answer would have completed it";
  EXPECT_EQ(http.outstanding(), 1u);
  // Unlike poll, this waits for the answer, so it suits tests and not a frame.
  http.finishAll();
  EXPECT_EQ(slow->text(), "late");
}

}  // namespace
}  // namespace kb::test
