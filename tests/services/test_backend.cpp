/*
 * Gives storage tests a backend to run on: an SQLite file in a temporary directory, or a shared
 * PostgreSQL cluster whose URL is read from a file. openStorage() opens it in this process, while
 * storageArgs() builds the flags that lead another process to the same database. A missing URL or
 * a StorageError is recorded as a test failure instead of being thrown.
 */
#include "test_backend.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "postgres_storage.hpp"
#include "sqlite_storage.hpp"
#include "storage_error.hpp"

namespace kb::services::testing {

std::string backendName(Backend backend) {
  return backend == Backend::Sqlite ? "Sqlite" : "Postgres";
}

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "kumbaring-services-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and afterwards the pattern
  // holds the real directory name.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports filesystem errors without throwing, which a destructor must
  // not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string postgresUrl() {
  const char* file = std::getenv("KUMBARING_PG_URL_FILE");
  if (file == nullptr) {
    ADD_FAILURE()
        << "KUMBARING_PG_URL_FILE is not set (run through ctest, whose fixture starts PostgreSQL)";
    return {};
  }
  std::ifstream in(file);
  std::string url;
  // A file that cannot be opened leaves the string empty, so it ends in the same failure as an
  // empty file.
  std::getline(in, url);
  if (url.empty()) {
    ADD_FAILURE() << "no PostgreSQL URL in " << file << ": the test cluster did not start";
  }
  return url;
}

std::unique_ptr<Storage> openStorage(Backend backend, const TempDir& dir) {
  try {
    if (backend == Backend::Sqlite) {
      return std::make_unique<SqliteStorage>(dir.file("services.db"), "");
    }
    const std::string url = postgresUrl();
    if (url.empty()) {
      return nullptr;
    }
    return std::make_unique<PostgresStorage>(url, "");
  } catch (const StorageError& error) {
    ADD_FAILURE() << "cannot open " << backendName(backend) << ": " << error.what();
    return nullptr;
  }
}

std::vector<std::string> storageArgs(Backend backend, const TempDir& dir) {
  if (backend == Backend::Sqlite) {
    // Must stay the same file name as in openStorage(), or the program and the test would look at
    // different databases.
    return {"--db", dir.file("services.db")};
  }
  return {"--postgres", postgresUrl()};
}

std::string uniqueName(const std::string& stem) {
  // The process id separates concurrent runs, the clock separates runs that get the same id again,
  // and the counter separates calls within one clock tick.
  static std::atomic<int> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return stem + "-" + std::to_string(getpid()) + "-" + std::to_string(now) + "-" +
         std::to_string(++counter);
}

}  // namespace kb::services::testing
