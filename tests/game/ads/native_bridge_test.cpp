// The bridge's message queue: messages posted from any thread reach their object at the
// start of the next frame, in order; one posted while delivering waits a frame more.
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine.hpp"
#include "tests/game/ads/ads_fixture.hpp"

namespace kb::test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

TEST(NativeBridgeQueue, MessagesFromOtherThreadsArriveInOrderAtTheNextFrame) {
  AdsRun run(
      Files{{"scenes/Q.json", R"({"objects": [{"name": "Rec", "components": [{"type": "AdEventRecorder"}]}]})"}});
  ASSERT_TRUE(run->load("Q"));
  run->runFrames(1);
  std::thread sender([&] {
    for (int i = 0; i < 100; ++i) run->engine().bridge().post({"Rec", "Heard", std::to_string(i)});
  });
  sender.join();
  EXPECT_EQ(run->engine().bridge().pending(), 100u);
  EXPECT_TRUE(run.linesStartingWith("event").empty());
  run->runFrames(1);
  const auto heard = run.linesStartingWith("event Rec ");
  ASSERT_EQ(heard.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(heard[i], "event Rec " + std::to_string(i));
}

// Posts another message while it is being told one.
class Echo : public Component {
 public:
  static void describe(TypeBuilder<Echo>& t) { t.method("Ping", &Echo::Ping); }
  void Ping(const std::string& n) {
    Log::info("ping " + n);
    if (n == "1") engine().bridge().post({"Echo", "Ping", "2"});
  }
};
KB_COMPONENT(Echo);

TEST(NativeBridgeQueue, AMessagePostedWhileDeliveringWaitsForTheNextFrame) {
  AdsRun run(Files{{"scenes/Q.json", R"({"objects": [{"name": "Echo", "components": [{"type": "Echo"}]}]})"}});
  ASSERT_TRUE(run->load("Q"));
  run->engine().bridge().post({"Echo", "Ping", "1"});
  run->runFrames(1);
  EXPECT_EQ(run.linesStartingWith("ping"), std::vector<std::string>{"ping 1"});
  run->runFrames(1);
  EXPECT_EQ(run.linesStartingWith("ping"), (std::vector<std::string>{"ping 1", "ping 2"}));
}

}  // namespace
}  // namespace kb::test
