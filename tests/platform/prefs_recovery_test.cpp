#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "platform/prefs.hpp"
#include "tests/platform/power_loss_vfs.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

/// Runs SQL on the file through a connection of its own (another program, or the disk).
void sql(const std::string& path, const std::string& statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

/// Overwrites the file from byte `from` to its end with a pattern: every page after the
/// header page is damaged.
void damagePagesFrom(const std::string& path, std::uintmax_t from) {
  const auto size = std::filesystem::file_size(path);
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(from));
  for (auto i = from; i < size; ++i) f.put(static_cast<char>(0xA5 ^ (i & 0x3F)));
}

/// A store of 300 rows over many pages, written and closed (so all of it is in the file).
void fillStore(const std::string& path) {
  PrefStore p(path);
  PrefStore::Batch b = p.beginBatch();
  for (int i = 0; i < 300; ++i) p.setString("row" + std::to_string(i), std::string(200, 'a' + i % 26));
  b.commit();
}

TEST(PrefStoreRecoveryTest, StoreThatCannotBeReadWholeIsSetAsideWithReadableValuesCarriedOver) {
  struct Case {
    const char* label;
    std::function<void(const std::string&)> damage;
    std::vector<std::pair<std::string, PrefValue>> carried;
  };
  const std::vector<Case> cases = {
      {"rows of another table layout with NULL columns",
       [](const std::string& path) {
         sql(path,
             "CREATE TABLE prefs (key, type, value);"
             "INSERT INTO prefs VALUES ('scene', 2, 'Temple'), (NULL, 2, 'lost'), ('coins', 0, 40),"
             "  ('name', 2, NULL), ('q', NULL, 3), ('speed', 1, 1.5);");
       },
       {{"scene", std::string("Temple")}, {"coins", 40}, {"speed", 1.5f}}},
      {"a page truncated",
       [](const std::string& path) {
         fillStore(path);
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 100);
       },
       {}},
      {"damaged pages",
       [](const std::string& path) {
         fillStore(path);
         damagePagesFrom(path, 4096 + 50);
       },
       {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    c.damage(path);
    LogCapture log;
    {
      PrefStore p(path);
      EXPECT_EQ(p.setAsidePath(), path + ".unreadable-1") << c.label;
      EXPECT_TRUE(p.onDisk()) << c.label;
      for (const auto& [key, value] : c.carried) EXPECT_EQ(p.get(key), std::optional<PrefValue>(value)) << c.label;
      p.setInt("after", 1);
    }
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 1u) << c.label;
    EXPECT_TRUE(std::filesystem::exists(path + ".unreadable-1")) << c.label;
    PrefStore again(path);
    EXPECT_EQ(again.setAsidePath(), "") << c.label;
    EXPECT_EQ(again.getInt("after"), 1) << c.label;
    for (const auto& [key, value] : c.carried) EXPECT_EQ(again.get(key), std::optional<PrefValue>(value)) << c.label;
  }
}

TEST(PrefStoreRecoveryTest, PagesDamagedDuringPlayMoveTheFileAsideAndKeepEveryValue) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  fillStore(path);
  LogCapture log;
  {
    PrefStore p(path);
    ASSERT_EQ(p.setAsidePath(), "");
    damagePagesFrom(path, 4096 + 50);
    // Another write to the file makes the store read its pages again instead of its cache.
    sql(path, "PRAGMA user_version = 7");
    p.setString("KumbaringGame-scene", "Temple");
    EXPECT_EQ(p.setAsidePath(), path + ".unreadable-1");
    p.setString("KumbaringGame-startPoint", "Gate");
  }
  EXPECT_EQ(log.texts(LogLevel::Error).size(), 1u);
  PrefStore again(path);
  EXPECT_EQ(again.setAsidePath(), "");
  EXPECT_EQ(again.getString("KumbaringGame-scene"), "Temple");
  EXPECT_EQ(again.getString("KumbaringGame-startPoint"), "Gate");
  EXPECT_EQ(again.getString("row299"), std::string(200, 'a' + 299 % 26));
  EXPECT_EQ(again.all().size(), 302u);
}

/// Holds an exclusive lock on the file from another connection until released.
class Locker {
 public:
  explicit Locker(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value;", nullptr,
                 nullptr, nullptr);
  }
  void release() {
    if (db_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }
  ~Locker() { release(); }

 private:
  sqlite3* db_ = nullptr;
};

TEST(PrefStoreRecoveryTest, LockedStoreIsWaitedForAndNeverSetAside) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  PrefStore(path).setString("KumbaringGame-scene", "Temple");
  {
    // Released while the store waits: it opens with every value.
    Locker locker(path);
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      locker.release();
    });
    PrefStore p(path, 3000);
    release.join();
    EXPECT_EQ(p.setAsidePath(), "");
    EXPECT_EQ(p.getString("KumbaringGame-scene"), "Temple");
    EXPECT_TRUE(p.onDisk());
  }
  {
    // Held longer than the wait: the file is left alone and the run keeps to memory.
    Locker locker(path);
    LogCapture log;
    PrefStore p(path, 200);
    EXPECT_EQ(p.setAsidePath(), "");
    EXPECT_FALSE(p.onDisk());
    ASSERT_EQ(log.texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.texts(LogLevel::Error)[0].find("locked"), std::string::npos);
    p.setString("KumbaringGame-scene", "Forest");
  }
  EXPECT_FALSE(std::filesystem::exists(path + ".unreadable-1"));
  EXPECT_EQ(PrefStore(path).getString("KumbaringGame-scene"), "Temple");
}

TEST(PrefStoreRecoveryTest, BatchCommitsOnceAndAnAbandonedBatchLeavesNoTrace) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  PrefStore p(path);
  p.setString("scene", "Village");
  const long before = p.commitCount();
  {
    PrefStore::Batch b = p.beginBatch();
    p.setString("scene", "Temple");
    p.setString("startPoint", "Gate");
    EXPECT_EQ(p.getString("scene"), "Temple");  // reads inside the batch see its writes
    {
      PrefStore::Batch inner = p.beginBatch();
      p.setInt("headLightOn", 1);
      inner.commit();
    }
    EXPECT_EQ(p.commitCount(), before);
    b.commit();
  }
  EXPECT_EQ(p.commitCount(), before + 1);

  struct Case {
    const char* label;
    std::function<void()> abandon;
  };
  const std::vector<Case> cases = {
      {"outer batch dropped", [&] {
         PrefStore::Batch b = p.beginBatch();
         p.setString("scene", "Forest");
         p.deleteKey("startPoint");
         p.setInt("new", 3);
       }},
      {"inner batch dropped inside a committed one", [&] {
         PrefStore::Batch b = p.beginBatch();
         p.setString("scene", "Forest");
         { PrefStore::Batch inner = p.beginBatch(); p.setInt("new", 3); }
         b.commit();
       }},
      {"everything deleted then dropped", [&] {
         PrefStore::Batch b = p.beginBatch();
         p.deleteAll();
         p.setInt("new", 3);
       }},
  };
  for (const Case& c : cases) {
    c.abandon();
    EXPECT_EQ(p.getString("scene"), "Temple") << c.label;
    EXPECT_EQ(p.getString("startPoint"), "Gate") << c.label;
    EXPECT_FALSE(p.hasKey("new")) << c.label;
    PrefStore reread(path);
    EXPECT_EQ(reread.all(), p.all()) << c.label;
  }
}

TEST(PrefStoreRecoveryTest, FileStoreSyncsEveryCommit) {
  TempDir dir;
  PrefStore p(dir.file("prefs.db"));
  EXPECT_EQ(p.synchronousLevel(), 2);  // FULL: the write-ahead log is synced at each commit
}

// The bytes each file held at its last sync are what a power cut leaves; every value
// acknowledged before the cut must be in them.
TEST(PrefStoreRecoveryTest, AcknowledgedWritesSurviveAPowerCut) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  PowerLossVfs vfs;
  PrefStore p(path);
  for (int i = 0; i < 12; ++i) {
    if (i % 3 == 2) {
      PrefStore::Batch b = p.beginBatch();
      p.setInt("group-a", i);
      p.setInt("group-b", i);
      b.commit();
    } else {
      p.setString("k" + std::to_string(i), std::string(300, 'x'));
    }
    const std::string copy = dir.file("cut" + std::to_string(i) + ".db");
    vfs.restoreAfterPowerCut(path, copy);
    PrefStore after(copy);
    EXPECT_EQ(after.setAsidePath(), "") << "after write " << i;
    EXPECT_EQ(after.all(), p.all()) << "after write " << i;
  }
}

// A child saves groups of seven keys (one value per save) and acknowledges each save
// after it returned; the parent kills it at a random moment. The store must hold one
// whole save, the last acknowledged one or the one being written.
TEST(PrefStoreRecoveryTest, SigkillLeavesAWholeGroup) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  const std::vector<std::string> keys = {"scene", "startPoint", "currentAction", "angkotPos",
                                         "headLightOn", "graphicq", "camsens"};
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      PrefStore p(path);
      for (int i = 0;; ++i) {
        const std::string save = std::to_string(round) + "-" + std::to_string(i);
        PrefStore::Batch b = p.beginBatch();
        for (const auto& key : keys) p.setString(key, save);
        b.commit();
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    close(fds[1]);
    const int killAfter = std::uniform_int_distribution<int>(0, 6)(rng);
    int acked = -1, value;
    while (acked < killAfter && read(fds[0], &value, sizeof value) == sizeof value) acked = value;
    kill(child, SIGKILL);
    while (read(fds[0], &value, sizeof value) == sizeof value) acked = value;
    close(fds[0]);
    int status;
    waitpid(child, &status, 0);
    PrefStore p(path);
    const std::string first = p.getString(keys[0]);
    for (const auto& key : keys) ASSERT_EQ(p.getString(key), first) << "round " << round << " key " << key;
    const std::string lastAcked = std::to_string(round) + "-" + std::to_string(acked);
    const std::string next = std::to_string(round) + "-" + std::to_string(acked + 1);
    EXPECT_TRUE(first == lastAcked || first == next) << "round " << round << ": " << first;
  }
}

}  // namespace
}  // namespace kb::test
