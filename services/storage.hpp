#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kb::services {

/// A registration: the player asks to be listed under `nickname`.
struct Registration {
  std::string game;
  std::string playerId;
  /// Already cleaned of separators, non-empty, within the nickname length.
  std::string nickname;
  /// Present for "register with score"; raises the stored score, never lowers it.
  std::optional<int> initialScore;
  std::string gamedata;
};

/// A score report for one player of one game.
struct ScoreUpdate {
  std::string game;
  std::string playerId;
  int score = 0;
  std::string gamedata;
};

/// One listed player, as the player list sends it.
struct PlayerRow {
  std::string flag;
  std::string nickname;
  std::int64_t score = 0;
  std::string playerId;
};

/// A picture kept with a house ad or a banner.
struct StoredImage {
  /// "image/png" or "image/jpeg".
  std::string contentType;
  std::string bytes;
};

/// One house ad as the admin lists it.
struct HouseAdRow {
  std::int64_t id = 0;
  std::string tag;
  std::string link;
  /// "png" or "jpg", the extension of its image address.
  std::string imageExtension;
  std::int64_t clicks = 0;
};

/// One banner as the admin lists it.
struct BannerRow {
  std::string name;
  std::string link;
  std::int64_t clicks = 0;
};

/// Where the leaderboard, presence, house-ad and banner data live. Every call is safe from any
/// number of threads at once, and a call that returns has its writes durable.
/// Failures are thrown as StorageError.
class Storage {
 public:
  virtual ~Storage() = default;

  /// Gives the player the nickname asked for, or the lowest numbered variant
  /// not held by another player of the same game; creates the player when new.
  /// Returns the nickname the player now holds.
  virtual std::string registerPlayer(const Registration& registration) = 0;

  /// Raises the player's score to `update.score` when higher and keeps the
  /// latest gamedata. An unknown player is stored without a nickname, so it
  /// stays unlisted until it registers.
  virtual void updateScore(const ScoreUpdate& update) = 0;

  /// Called once a write queued without waiting is durable (null), or with
  /// its failure (a StorageError). It may run on a thread of the storage and
  /// must not block.
  using WriteDone = std::function<void(std::exception_ptr)>;

  /// True when updateScoreLater() queues the write and returns at once; when
  /// false it does the write before returning, as updateScore() does.
  virtual bool writesInBackground() const { return false; }

  /// updateScore() whose outcome goes to `done` instead of to the caller.
  virtual void updateScoreLater(const ScoreUpdate& update, WriteDone done) {
    try {
      updateScore(update);
    } catch (...) {
      done(std::current_exception());
      return;
    }
    done(nullptr);
  }

  /// The `limit` best listed players of `game` (score descending, earlier
  /// first seen first on ties), followed by the row of `playerId` when it is
  /// listed but not among them.
  virtual std::vector<PlayerRow> loadPlayers(const std::string& game, const std::string& playerId,
                                             int limit) = 0;

  /// Records that `client` sent a heartbeat for `trackId` at `nowMs`
  /// (milliseconds since the Unix epoch).
  virtual void recordPresence(const std::string& trackId, const std::string& client,
                              std::int64_t nowMs) = 0;

  /// How many distinct clients sent a heartbeat for `trackId` at or after `sinceMs`.
  virtual std::int64_t countPresence(const std::string& trackId, std::int64_t sinceMs) = 0;

  /// Stores a house ad shown to games asking for `tag`; returns its id (ids grow, so the
  /// feed of a tag is in the order the ads were added).
  virtual std::int64_t addHouseAd(const std::string& tag, const std::string& link,
                                  const StoredImage& image) = 0;
  /// The house ads of `tag` in feed order; every house ad when `tag` is empty.
  virtual std::vector<HouseAdRow> listHouseAds(const std::string& tag) = 0;
  /// Removes a house ad; false when there is none with that id.
  virtual bool removeHouseAd(std::int64_t id) = 0;
  virtual std::optional<StoredImage> houseAdImage(std::int64_t id) = 0;
  /// Counts a click; false when there is no house ad with that id.
  virtual bool recordHouseAdClick(std::int64_t id) = 0;

  /// Stores a banner; false (nothing changed) when one of that name exists.
  virtual bool addBanner(const std::string& name, const std::string& link,
                         const StoredImage& image) = 0;
  /// Every banner, in the order added.
  virtual std::vector<BannerRow> listBanners() = 0;
  /// Removes a banner; false when there is none of that name.
  virtual bool removeBanner(const std::string& name) = 0;
  virtual std::optional<StoredImage> bannerImage(const std::string& name) = 0;
  /// Counts a click and returns the banner's link; nullopt when there is no such banner.
  virtual std::optional<std::string> recordBannerClick(const std::string& name) = 0;
};

}  // namespace kb::services
