#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "sqlite_connection.hpp"
#include "sqlite_storage.hpp"
#include "test_backend.hpp"

namespace kb::services::testing {
namespace {

// Small limits, so that a few thousand score updates go through many
// checkpoints and a log that were never started over would show.
constexpr SqliteLogLimits kSmallLog{64, 256};
constexpr int kPlayers = 200;
const std::string kGame = "log";

std::string playerId(int index) { return std::to_string(100000 + index); }

void registerPlayers(SqliteStorage& storage) {
  for (int i = 0; i < kPlayers; ++i) {
    storage.registerPlayer(Registration{kGame, playerId(i), "Pemain", 0, "{}"});
  }
}

// The score every listed player has, read back through a fresh storage.
std::map<std::string, std::int64_t> storedScores(const std::string& path) {
  SqliteStorage storage(path, "");
  std::map<std::string, std::int64_t> scores;
  for (const PlayerRow& row : storage.loadPlayers(kGame, playerId(0), kPlayers)) {
    scores[row.playerId] = row.score;
  }
  return scores;
}

std::string integrity(const std::string& path) {
  SqliteConnection db(path);
  auto& check = db.prepare("PRAGMA integrity_check");
  check.step();
  return check.text(0);
}

std::uintmax_t fileSize(const std::string& path) {
  std::error_code missing;
  const std::uintmax_t size = std::filesystem::file_size(path, missing);
  return missing ? 0 : size;
}

TEST(SqliteLog, StaysBoundedUnderSustainedWrites) {
  TempDir dir;
  const std::string path = dir.file("log.db");
  constexpr int kThreads = 8;
  constexpr int kUpdatesEach = 1000;
  std::atomic<std::uintmax_t> largestLog{0};
  std::vector<std::map<std::string, std::int64_t>> best(kThreads);
  {
    SqliteStorage storage(path, "", kSmallLog);
    registerPlayers(storage);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([&, t] {
        std::mt19937 random(static_cast<unsigned>(t + 1));
        for (int n = 0; n < kUpdatesEach; ++n) {
          const std::string id = playerId(static_cast<int>(random() % kPlayers));
          const int score = static_cast<int>(random() % 1000000);
          storage.updateScore(ScoreUpdate{kGame, id, score, "{\"poin\":" + std::to_string(score) + "}"});
          best[t][id] = std::max(best[t][id], std::int64_t{score});
          const std::uintmax_t log = fileSize(path + "-wal");
          std::uintmax_t seen = largestLog.load();
          while (log > seen && !largestLog.compare_exchange_weak(seen, log)) {
          }
        }
      });
    }
    for (std::thread& writer : writers) {
      writer.join();
    }
  }
  // Without a checkpoint that lets the log start over, these updates would
  // write about 8,000 pages of it. Allowed: the hard limit, plus what the
  // groups of eight jobs committed before the writer saw it.
  constexpr std::uintmax_t kFrame = 1024 + 24;
  EXPECT_LE(largestLog.load(), 32 + (kSmallLog.hardPages + 128) * kFrame);
  EXPECT_GT(largestLog.load(), 0u) << "the log was never seen";

  std::map<std::string, std::int64_t> expected;
  for (const auto& scores : best) {
    for (const auto& [id, score] : scores) {
      expected[id] = std::max(expected[id], score);
    }
  }
  std::map<std::string, std::int64_t> stored = storedScores(path);
  std::erase_if(stored, [&](const auto& entry) { return !expected.contains(entry.first); });
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(integrity(path), "ok");
}

// Updates still queued when the storage closes are committed and answered
// first, and the log is copied back: the database file alone holds them.
TEST(SqliteLog, ClosingUnderLoadKeepsEveryAcknowledgedScore) {
  TempDir dir;
  const std::string path = dir.file("close.db");
  constexpr int kUpdates = 5000;
  std::mutex mutex;
  std::map<std::string, std::int64_t> acknowledged;
  int failed = 0;
  {
    SqliteStorage storage(path, "", kSmallLog);
    registerPlayers(storage);
    std::mt19937 random(7);
    for (int n = 0; n < kUpdates; ++n) {
      const std::string id = playerId(static_cast<int>(random() % kPlayers));
      const int score = static_cast<int>(random() % 1000000);
      storage.updateScoreLater(ScoreUpdate{kGame, id, score, "{}"}, [&, id, score](std::exception_ptr error) {
        std::lock_guard lock(mutex);
        if (error) {
          ++failed;
        } else {
          acknowledged[id] = std::max(acknowledged[id], std::int64_t{score});
        }
      });
    }
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(fileSize(path + "-wal"), 0u) << "the log is copied back when the storage closes";
  std::map<std::string, std::int64_t> stored = storedScores(path);
  std::erase_if(stored, [&](const auto& entry) { return !acknowledged.contains(entry.first); });
  EXPECT_EQ(stored, acknowledged);
  EXPECT_EQ(integrity(path), "ok");
}

}  // namespace
}  // namespace kb::services::testing
