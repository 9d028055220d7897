#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "sqlite_connection.hpp"
#include "sqlite_write_queue.hpp"
#include "test_backend.hpp"

namespace kb::services::testing {
namespace {

std::vector<std::string> rows(const std::string& path) {
  SqliteConnection db(path);
  auto& list = db.prepare("SELECT v FROM t ORDER BY k");
  std::vector<std::string> values;
  while (list.step()) {
    values.push_back(list.text(0));
  }
  return values;
}

// One job of a group of five writes a row and then fails: only its row is
// undone, every other job's row is committed once and acknowledged.
TEST(SqliteWriteQueue, AFailingJobIsUndoneAloneWhereverItIsInItsGroup) {
  for (const int failing : {0, 2, 4}) {
    SCOPED_TRACE("failing job " + std::to_string(failing));
    TempDir dir;
    const std::string path = dir.file("queue.db");
    std::vector<std::exception_ptr> errors(5);
    // The first job holds the writer, so that the five after it queue up and
    // are committed as one group.
    std::promise<void> started;
    std::promise<void> release;
    std::future<void> released = release.get_future();
    {
      auto connection = std::make_unique<SqliteConnection>(path);
      connection->exec("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT NOT NULL)");
      SqliteWriteQueue queue(std::move(connection));
      queue.submit(
          [&](SqliteConnection&) {
            started.set_value();
            released.wait();
          },
          [](std::exception_ptr) {});
      started.get_future().wait();
      for (int i = 0; i < 5; ++i) {
        queue.submit(
            [i, failing](SqliteConnection& db) {
              db.prepare("INSERT INTO t (k, v) VALUES (?1, ?2)")
                  .bind(1, std::int64_t{i})
                  .bind(2, "job" + std::to_string(i))
                  .run();
              if (i == failing) {
                throw std::runtime_error("job failed");
              }
            },
            [&errors, i](std::exception_ptr error) { errors[static_cast<std::size_t>(i)] = error; });
      }
      release.set_value();
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(errors[static_cast<std::size_t>(i)] != nullptr, i == failing) << "job " << i;
      if (i != failing) {
        expected.push_back("job" + std::to_string(i));
      }
    }
    EXPECT_EQ(rows(path), expected);
  }
}

}  // namespace
}  // namespace kb::services::testing
