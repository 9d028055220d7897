#pragma once

#include <memory>
#include <string>

#include "storage.hpp"

namespace kb::services::testing {

/// The storage backends every contract test runs against.
enum class Backend { Sqlite, Postgres };

/// "Sqlite" or "Postgres", as used in test names and ctest filters.
std::string backendName(Backend backend);

/// A fresh directory removed with its contents at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// `name` inside the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// The URL of the test PostgreSQL cluster, read from the file named by
/// KUMBARING_PG_URL_FILE; "" (with a test failure) when there is none.
std::string postgresUrl();

/// Opens `backend`: SQLite in `dir`, PostgreSQL on the test cluster.
/// Returns nullptr (with a test failure) when it cannot be opened.
std::unique_ptr<Storage> openStorage(Backend backend, const TempDir& dir);

/// Command-line arguments that point the services program at `backend`.
std::vector<std::string> storageArgs(Backend backend, const TempDir& dir);

/// A name no other test run uses, for game names and tracking ids; the
/// PostgreSQL database is shared, so tests keep apart by name.
std::string uniqueName(const std::string& stem);

}  // namespace kb::services::testing
