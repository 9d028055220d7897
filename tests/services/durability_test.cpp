/*
 * Registers players, updates their scores and sends one heartbeat to a server running as a child
 * process, kills it and starts another on the same storage. The list and presence count from the
 * second server must match what the first one acknowledged. The expected rows are built from the
 * answers as they arrive, so they hold the nicknames the server really gave out.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <map>

#include "test_backend.hpp"
#include "test_http.hpp"

namespace kb::services::testing {
namespace {

class DurabilityTest : public ::testing::TestWithParam<Backend> {};

// Every write is acknowledged before the next is sent, and the process is
// killed right after the last acknowledgement: what was acknowledged must be
// there after a restart.
TEST_P(DurabilityTest, AcknowledgedWritesSurviveSigkill) {
  TempDir dir;
  // Both servers get the same arguments, which is what makes the second one open the first one's
  // data.
  const std::vector<std::string> args = storageArgs(GetParam(), dir);
  const std::string game = uniqueName("durable");
  const std::string track = uniqueName("track");
  constexpr int kPlayers = 20;
  std::map<std::string, std::string> expected;
  {
    ChildServer server(args);
    ASSERT_NE(server.port(), 0);
    for (int i = 0; i < kPlayers; ++i) {
      const std::string id = std::to_string(10000 + i);
      const HttpAnswer reg =
          postLeaderboard(server.port(), formEncode({{"playerid", id},
                                                     {"initialscore", std::to_string(i)},
                                                     {"newnickname", "Tahan"},
                                                     {"gamename", game},
                                                     {"gamedata", "{}"}}));
      ASSERT_EQ(reg.status, 200) << reg.body;
      // All players ask for "Tahan", so the name comes from the answer: the second player is
      // expected as "Tahan2,100".
      expected[id] = reg.body + "," + std::to_string(i * 100);
      const HttpAnswer update =
          postLeaderboard(server.port(), formEncode({{"playerupdate", id},
                                                     {"score", std::to_string(i * 100)},
                                                     {"gamename", game},
                                                     {"gamedata", "{}"}}));
      ASSERT_EQ(update.status, 200) << update.body;
    }
    ASSERT_EQ(get(server.port(), "/index.php?property=" + track).status, 200);
    // SIGKILL can't be caught, so the server has no chance to flush anything on its way out.
    const int status = server.stop(SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  ChildServer restarted(args);
  ASSERT_NE(restarted.port(), 0);
  const HttpAnswer listed =
      postLeaderboard(restarted.port(), formEncode({{"playerid", "10000"}, {"loadplayers", game}}));
  std::map<std::string, std::string> found;
  std::size_t start = 0;
  while (start < listed.body.size()) {
    const std::size_t end = listed.body.find('@', start);
    const std::string row = listed.body.substr(start, end - start);
    start = end + 1;
    // flag,nickname,score,id -> id => nickname,score
    const std::size_t idAt = row.rfind(',');
    // In ",Tahan2,100,10001" the last comma is at 11, so the id is "10001" and the ten characters
    // after the first comma are "Tahan2,100".
    found[row.substr(idAt + 1)] = row.substr(row.find(',') + 1, idAt - row.find(',') - 1);
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(get(restarted.port(), "/admin/online?property=" + track).body, "1");
  EXPECT_EQ(restarted.stop(SIGTERM), 0) << "a stop signal ends the server cleanly";
}

INSTANTIATE_TEST_SUITE_P(Backends, DurabilityTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return backendName(info.param); });

}  // namespace
}  // namespace kb::services::testing
