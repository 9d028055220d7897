#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sqlite_checkpointer.hpp"
#include "sqlite_connection.hpp"
#include "sqlite_write_queue.hpp"
#include "storage.hpp"

namespace kb::services {

/// Storage in one SQLite file. Writes go through a SqliteWriteQueue (one
/// writer, group commits); reads use a pool of further connections, which WAL
/// mode lets run alongside the writer; a SqliteCheckpointer copies the log
/// back into the database beside the writer.
class SqliteStorage : public Storage {
 public:
  /// Opens or creates the database at `path` and its schema; `flag` is the
  /// flag id given to players stored from now on. Throws StorageError.
  SqliteStorage(const std::string& path, std::string flag, SqliteLogLimits limits = {});
  ~SqliteStorage() override;

  std::string registerPlayer(const Registration& registration) override;
  void updateScore(const ScoreUpdate& update) override;
  bool writesInBackground() const override { return true; }
  void updateScoreLater(const ScoreUpdate& update, WriteDone done) override;
  std::vector<PlayerRow> loadPlayers(const std::string& game, const std::string& playerId,
                                     int limit) override;
  void recordPresence(const std::string& trackId, const std::string& client,
                      std::int64_t nowMs) override;
  std::int64_t countPresence(const std::string& trackId, std::int64_t sinceMs) override;

  std::int64_t addHouseAd(const std::string& tag, const std::string& link,
                          const StoredImage& image) override;
  std::vector<HouseAdRow> listHouseAds(const std::string& tag) override;
  bool removeHouseAd(std::int64_t id) override;
  std::optional<StoredImage> houseAdImage(std::int64_t id) override;
  bool recordHouseAdClick(std::int64_t id) override;
  bool addBanner(const std::string& name, const std::string& link, const StoredImage& image) override;
  std::vector<BannerRow> listBanners() override;
  bool removeBanner(const std::string& name) override;
  std::optional<StoredImage> bannerImage(const std::string& name) override;
  std::optional<std::string> recordBannerClick(const std::string& name) override;

 private:
  class Reader;

  std::unique_ptr<SqliteConnection> takeReader();
  void returnReader(std::unique_ptr<SqliteConnection> connection);

  std::string path_;
  std::string flag_;
  // Outlives the writer, which reports to it until its last commit; its
  // connection, closed last, copies the rest of the log into the database.
  std::unique_ptr<SqliteCheckpointer> checkpointer_;
  std::unique_ptr<SqliteWriteQueue> writer_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<SqliteConnection>> readers_;
};

}  // namespace kb::services
