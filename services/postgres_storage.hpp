#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "postgres_connection_pool.hpp"
#include "storage.hpp"

namespace kb::services {

/// Storage in a PostgreSQL database, through a small connection pool. Every
/// statement is parameterised; writes are single upserts except registration,
/// which holds a per-game advisory lock while it picks a free nickname.
class PostgresStorage : public Storage {
 public:
  /// Connections opened when none is asked for.
  static constexpr std::size_t kDefaultPoolSize = 16;

  /// Connects to `url` and creates the schema when missing; `flag` is the
  /// flag id given to players stored from now on. Throws StorageError.
  PostgresStorage(const std::string& url, std::string flag,
                  std::size_t poolSize = kDefaultPoolSize);

  std::string registerPlayer(const Registration& registration) override;
  void updateScore(const ScoreUpdate& update) override;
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
  std::string flag_;
  PostgresConnectionPool pool_;
};

}  // namespace kb::services
