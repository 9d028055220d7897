/*
 * Checks that stored preferences keep their type and value, and that they outlast a reopened
 * store, an unreadable file and a killed process. The persistence tests write through one
 * PrefStore, let it go, then read through a new one on the same path, so the values must come from
 * disk. The type test needs no file and counts logged errors instead. The last test repeats a
 * fork, kill and reopen cycle on one file that grows from round to round.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "platform/prefs.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

TEST(PrefStoreTest, KeepsEachTypeAndReopensWithTheSameValues) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    PrefStore p(path);
    EXPECT_FALSE(p.hasKey("a"));
    EXPECT_EQ(p.getInt("a", 7), 7);
    p.setInt("a", -3);
    p.setFloat("b", 12.5f);
    p.setString("c", "Budi, \"@\" ok");
    p.setInt("a", 4);  // upsert
    p.setString("gone", "x");
    p.deleteKey("gone");
  }
  PrefStore p(path);
  EXPECT_EQ(p.getInt("a"), 4);
  EXPECT_FLOAT_EQ(p.getFloat("b"), 12.5f);
  EXPECT_EQ(p.getString("c"), "Budi, \"@\" ok");
  EXPECT_FALSE(p.hasKey("gone"));
  // Only a, b and c remain: the second write to a replaced its entry, and gone was deleted.
  EXPECT_EQ(p.all().size(), 3u);
}

TEST(PrefStoreTest, WrongTypeReadsAsTheDefaultAndIsLoggedOncePerKey) {
  LogCapture log;
  PrefStore p;
  p.setInt("GameLanguage", 5);
  p.setString("graphicq", "high");
  EXPECT_EQ(p.getString("GameLanguage", "en"), "en");
  EXPECT_EQ(p.getString("GameLanguage", "en"), "en");
  EXPECT_EQ(p.getInt("graphicq", 4), 4);
  EXPECT_FLOAT_EQ(p.getFloat("graphicq", 1.5f), 1.5f);
  // Four mismatched reads touch two keys, and each key logs once even when it is read as different
  // types.
  EXPECT_EQ(log.texts(LogLevel::Error).size(), 2u);
  p.setString("GameLanguage", "id");  // a good write clears the warning state
  EXPECT_EQ(p.getString("GameLanguage", "en"), "id");
}

TEST(PrefStoreTest, GarbageFileIsKeptAsideNotOverwritten) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  const std::string garbage(4096, '\x5a');
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // store opens it.
  std::ofstream(path, std::ios::binary) << garbage;
  LogCapture log;
  {
    PrefStore p(path);
    EXPECT_EQ(p.setAsidePath(), path + ".unreadable-1");
    p.setInt("x", 1);
  }
  ASSERT_EQ(log.texts(LogLevel::Error).size(), 1u);
  EXPECT_NE(log.texts(LogLevel::Error)[0].find(".unreadable-1"), std::string::npos);
  std::ifstream kept(path + ".unreadable-1", std::ios::binary);
  std::stringstream bytes;
  bytes << kept.rdbuf();
  EXPECT_EQ(bytes.str(), garbage);
  EXPECT_EQ(PrefStore(path).getInt("x"), 1);
}

// A child writes values and acknowledges each one after the call returned; the parent
// kills it with SIGKILL at a random moment. Every acknowledged value must be there.
TEST(PrefStoreTest, AcknowledgedWritesSurviveSigkill) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  // The fixed seed repeats the same kill counts in every run; the exact moment of the kill still
  // varies with scheduling.
  std::mt19937 rng(7);
  int acknowledgedTotal = 0;
  for (int round = 0; round < 100; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      PrefStore p(path);
      for (int i = 0;; ++i) {
        p.setString("r" + std::to_string(round) + "-" + std::to_string(i), std::string(100 + i % 50, 'v'));
        p.setInt("round", round);
        int ack = i;
        if (write(fds[1], &ack, sizeof ack) != sizeof ack) _exit(1);
      }
    }
    // The parent must drop its own write end, or the draining loop below would never see end of
    // file after the child dies.
    close(fds[1]);
    const int killAfter = std::uniform_int_distribution<int>(1, 8)(rng);
    int acked = -1, value;
    while (acked + 1 < killAfter && read(fds[0], &value, sizeof value) == sizeof value) acked = value;
    kill(child, SIGKILL);
    // Acks already in the pipe also count: the write returned before they were sent.
    while (read(fds[0], &value, sizeof value) == sizeof value) acked = value;
    close(fds[0]);
    int status;
    waitpid(child, &status, 0);
    PrefStore p(path);
    for (int i = 0; i <= acked; ++i)
      ASSERT_EQ(p.getString("r" + std::to_string(round) + "-" + std::to_string(i)), std::string(100 + i % 50, 'v'))
          << "round " << round << " value " << i;
    // The child stores the round before it sends an acknowledgement, so even a single one proves
    // this write too. With none, an earlier round's number may still be there.
    if (acked >= 0) {
      EXPECT_EQ(p.getInt("round", -1), round);
    }
    acknowledgedTotal += acked + 1;
  }
  // Guards against an empty pass: with no acknowledgements the loops above would check nothing.
  EXPECT_GE(acknowledgedTotal, 100);
}

}  // namespace
}  // namespace kb::test
