/*
 * Keeps players, presence, house ads and banners in PostgreSQL. Each operation borrows one
 * connection from the pool for its whole length, runs its SQL with separate parameters, and copies
 * the rows out before the lease ends. Most operations are a single statement and so atomic without
 * an explicit transaction; registration needs several and wraps them in one under a per-game lock.
 * The methods don't call one another while holding a lease, and should not start to: with a pool
 * of one connection, the inner call would wait for ever. Failed statements surface as
 * StorageError.
 */
#include "postgres_storage.hpp"

#include <unordered_set>

#include "nickname_resolver.hpp"
#include "storage_error.hpp"

namespace kb::services {

namespace {

// Servers starting together against one database would otherwise race in
// CREATE ... IF NOT EXISTS and fail on the catalog's unique index. The script
// runs as one transaction, which releases the lock however it ends.
constexpr const char* kSchema = R"sql(
SET client_min_messages TO warning;
SELECT pg_advisory_xact_lock(7250861);
CREATE TABLE IF NOT EXISTS players (
    seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    game TEXT NOT NULL,
    player_id TEXT NOT NULL,
    nickname TEXT,
    score BIGINT NOT NULL DEFAULT 0,
    flag TEXT NOT NULL DEFAULT '',
    gamedata TEXT NOT NULL DEFAULT '',
    UNIQUE (game, player_id),
    UNIQUE (game, nickname)
);
CREATE INDEX IF NOT EXISTS players_ranking ON players (game, score DESC, seq) WHERE nickname IS NOT NULL;
CREATE TABLE IF NOT EXISTS presence (
    track_id TEXT NOT NULL,
    client TEXT NOT NULL,
    last_seen_ms BIGINT NOT NULL,
    PRIMARY KEY (track_id, client)
);
CREATE INDEX IF NOT EXISTS presence_recent ON presence (track_id, last_seen_ms);
CREATE TABLE IF NOT EXISTS house_ads (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    tag TEXT NOT NULL,
    link TEXT NOT NULL,
    image_type TEXT NOT NULL,
    image BYTEA NOT NULL,
    clicks BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS house_ads_feed ON house_ads (tag, id);
CREATE TABLE IF NOT EXISTS banners (
    seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    link TEXT NOT NULL,
    image_type TEXT NOT NULL,
    image BYTEA NOT NULL,
    clicks BIGINT NOT NULL DEFAULT 0
);
)sql";

// The own row joins the top rows in the same statement, hence the same
// snapshot: a concurrent write cannot make it missing or doubled.
constexpr const char* kLoadPlayers = R"sql(
WITH top AS (
    SELECT flag, nickname, score, player_id, seq FROM players
    WHERE game = $1 AND nickname IS NOT NULL
    ORDER BY score DESC, seq LIMIT $3
)
SELECT flag, nickname, score, player_id FROM (
    SELECT flag, nickname, score, player_id, seq, 0 AS part FROM top
    UNION ALL
    SELECT flag, nickname, score, player_id, seq, 1 AS part FROM players
    WHERE game = $1 AND player_id = $2 AND nickname IS NOT NULL
      AND NOT EXISTS (SELECT 1 FROM top WHERE top.player_id = $2)
) listed
ORDER BY part, score DESC, seq
)sql";

// Rolls back an open transaction unless it was committed, so a connection
// always goes back to the pool outside any transaction.
class Transaction {
 public:
  // If BEGIN throws, the destructor does not run, so no ROLLBACK is sent for a transaction that
  // never opened.
  explicit Transaction(PostgresConnection& connection) : connection_(connection) {
    connection_.exec("BEGIN");
  }
  // May run while another exception is unwinding, when a second one would end the process, so a
  // failing ROLLBACK is swallowed. On a lost link the server drops the open transaction by itself.
  ~Transaction() {
    if (!committed_) {
      try {
        connection_.exec("ROLLBACK");
      } catch (...) {
      }
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit() {
    connection_.exec("COMMIT");
    // Reached only if COMMIT did not throw; after a failed one the destructor still sends
    // ROLLBACK.
    committed_ = true;
  }

 private:
  PostgresConnection& connection_;
  bool committed_ = false;
};

// Parameters travel as text, so image bytes go as bytea's hex form and come back in it.
std::string toHex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // The two characters \x mark the hex form of bytea. A single byte 0x4f becomes \x4f: 4f >> 4
  // gives 4, and 4f & 15 gives 15, the digit f.
  std::string out = "\\x";
  out.reserve(2 + bytes.size() * 2);
  // Read as unsigned: with a signed char, bytes from 0x80 up would be negative and index before
  // the start of the digit table.
  for (const unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// Reverses the digits made by encode(..., 'hex'), which carry no \x prefix; text with the prefix
// would decode wrongly. Input is not checked for non-hex characters, and an odd last digit is
// dropped.
std::string fromHex(const std::string& hex) {
  // Digits sort below letters in ASCII, and | 0x20 folds upper case to lower. For "4f" this gives
  // 4 and 15, so the byte is 4 * 16 + 15 = 79.
  auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1])));
  }
  return out;
}

}  // namespace

PostgresStorage::PostgresStorage(const std::string& url, std::string flag, std::size_t poolSize)
    : flag_(std::move(flag)), pool_(url, poolSize) {
  auto connection = pool_.acquire();
  // The script creates only what is missing and leaves an existing table as it is, so a column
  // added to the script would not reach a database that already has the table. The lease ends with
  // the constructor, which lets a pool of one serve the first request.
  connection->execScript(kSchema);
}

std::string PostgresStorage::registerPlayer(const Registration& registration) {
  auto connection = pool_.acquire();
  PostgresConnection& db = *connection;
  // Declared after the lease, so it is destroyed first: the rollback happens while the connection
  // is still ours, not after another thread may have borrowed it.
  Transaction transaction(db);
  // Registrations for one game queue here until the holder's transaction ends. Without it, two
  // players could both find "Budi" free and the second insert would break the unique (game,
  // nickname) rule. Two games whose names hash alike merely wait for each other. Score updates
  // skip the lock because they never write a nickname.
  db.exec("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", {registration.game});
  const auto current = db.exec("SELECT nickname FROM players WHERE game = $1 AND player_id = $2",
                               {registration.game, registration.playerId});
  std::string kept;
  // A player who asks for the name they already hold skips the search. NULL is tested separately
  // because text() cannot tell it from an empty name; it marks a player stored by a score update
  // who has not registered yet.
  if (current.rows() == 1 && !current.isNull(0, 0) && current.text(0, 0) == registration.nickname) {
    kept = registration.nickname;
  } else {
    kept = NicknameResolver::resolve(
        registration.nickname, [&](const std::vector<std::string>& candidates) {
          // The player's own row is left out, so someone holding "Budi2" who asks for "Budi" gets
          // "Budi" if it has come free, and otherwise can keep "Budi2". The lookup runs on the
          // locked connection, as its answer is good only inside this transaction.
          std::string sql =
              "SELECT nickname FROM players WHERE game = $1 AND player_id <> $2 AND nickname IN (";
          std::vector<std::string> params{registration.game, registration.playerId};
          for (std::size_t i = 0; i < candidates.size(); ++i) {
            // $1 and $2 are the game and the player, so candidates start at $3: two of them give
            // "$3, $4". The list must not be empty, since IN () is a syntax error. A full batch of
            // 1024 makes 1026 parameters.
            sql += (i == 0 ? "$" : ", $") + std::to_string(i + 3);
            params.push_back(candidates[i]);
          }
          sql += ")";
          const auto held = db.exec(sql, params);
          std::unordered_set<std::string> taken;
          for (int row = 0; row < held.rows(); ++row) {
            taken.insert(held.text(row, 0));
          }
          return taken;
        });
  }
  // For a known player the flag is left alone, so a changed --flag affects new rows only. The
  // score never drops: with 500 stored and no initial score sent, GREATEST(500, 0) keeps 500.
  db.exec(
      "INSERT INTO players (game, player_id, nickname, score, flag, gamedata)"
      " VALUES ($1, $2, $3, $4, $5, $6)"
      " ON CONFLICT (game, player_id) DO UPDATE SET nickname = EXCLUDED.nickname,"
      " score = GREATEST(players.score, EXCLUDED.score), gamedata = EXCLUDED.gamedata",
      {registration.game, registration.playerId, kept,
       std::to_string(registration.initialScore.value_or(0)), flag_, registration.gamedata});
  // The name is returned only once it is stored; if the commit throws, the caller gets the error
  // and not a nickname that was rolled back.
  transaction.commit();
  return kept;
}

// Also accepts a player who has not registered: the row is inserted with a NULL nickname, which
// the unique rule allows many times per game and which the leaderboard query leaves out. With 900
// stored, an update of 700 with new gamedata replaces the gamedata and keeps 900.
void PostgresStorage::updateScore(const ScoreUpdate& update) {
  auto connection = pool_.acquire();
  connection->exec(
      "INSERT INTO players (game, player_id, score, flag, gamedata) VALUES ($1, $2, $3, $4, $5)"
      " ON CONFLICT (game, player_id) DO UPDATE SET"
      " score = GREATEST(players.score, EXCLUDED.score), gamedata = EXCLUDED.gamedata"
      // The same profile sent again (the common case) writes nothing.
      " WHERE players.score < EXCLUDED.score OR players.gamedata IS DISTINCT FROM "
      "EXCLUDED.gamedata",
      {update.game, update.playerId, std::to_string(update.score), flag_, update.gamedata});
}

std::vector<PlayerRow> PostgresStorage::loadPlayers(const std::string& game,
                                                    const std::string& playerId, int limit) {
  auto connection = pool_.acquire();
  // Returns at most limit + 1 rows. With a limit of 100, a player ranked 250th comes as row 101,
  // while one ranked 40th appears just once, in place. An unknown or unregistered player adds no
  // row. Equal scores are ordered by seq, so the row created first ranks higher.
  const auto result = connection->exec(kLoadPlayers, {game, playerId, std::to_string(limit)});
  std::vector<PlayerRow> rows;
  rows.reserve(static_cast<std::size_t>(result.rows()));
  for (int row = 0; row < result.rows(); ++row) {
    // Fields are filled by position, so the column order of the query and the member order of
    // PlayerRow must change together.
    rows.push_back(PlayerRow{result.text(row, 0), result.text(row, 1), result.integer(row, 2),
                             result.text(row, 3)});
  }
  return rows;
}

// Keeps one row per track and client, which makes a later count of rows a count of distinct
// clients. GREATEST guards against requests finishing out of order: after 5000, a late 4800 leaves
// 5000 in place.
void PostgresStorage::recordPresence(const std::string& trackId, const std::string& client,
                                     std::int64_t nowMs) {
  auto connection = pool_.acquire();
  connection->exec(
      "INSERT INTO presence (track_id, client, last_seen_ms) VALUES ($1, $2, $3)"
      " ON CONFLICT (track_id, client) DO UPDATE SET"
      " last_seen_ms = GREATEST(presence.last_seen_ms, EXCLUDED.last_seen_ms)",
      {trackId, client, std::to_string(nowMs)});
}

// The bound is inclusive: with sinceMs at 10000, a client last seen at 10000 counts and one at
// 9999 does not. count(*) yields one row even when nothing matches, so reading row 0 is valid.
std::int64_t PostgresStorage::countPresence(const std::string& trackId, std::int64_t sinceMs) {
  auto connection = pool_.acquire();
  const auto result =
      connection->exec("SELECT count(*) FROM presence WHERE track_id = $1 AND last_seen_ms >= $2",
                       {trackId, std::to_string(sinceMs)});
  return result.integer(0, 0);
}

std::int64_t PostgresStorage::addHouseAd(const std::string& tag, const std::string& link,
                                         const StoredImage& image) {
  auto connection = pool_.acquire();
  // The cast makes the server parse the hex text into bytes. RETURNING hands back the generated id
  // in the same statement, so a concurrent insert cannot be mistaken for this one.
  const auto result = connection->exec(
      "INSERT INTO house_ads (tag, link, image_type, image) VALUES ($1, $2, $3, $4::bytea) RETURNING id",
      {tag, link, image.contentType, toHex(image.bytes)});
  return result.integer(0, 0);
}

// Leaves the image bytes in the database and reads only their type, from which the file extension
// is derived: "image/jpeg" gives jpg, and every other type gives png.
std::vector<HouseAdRow> PostgresStorage::listHouseAds(const std::string& tag) {
  auto connection = pool_.acquire();
  const auto result = connection->exec(
      "SELECT id, tag, link, image_type, clicks FROM house_ads WHERE $1 = '' OR tag = $1 ORDER BY id",
      {tag});
  std::vector<HouseAdRow> rows;
  for (int row = 0; row < result.rows(); ++row) {
    rows.push_back(HouseAdRow{result.integer(row, 0), result.text(row, 1), result.text(row, 2),
                              result.text(row, 3) == "image/jpeg" ? "jpg" : "png",
                              result.integer(row, 4)});
  }
  return rows;
}

// RETURNING turns each deleted row into a result row, so the row count tells whether the ad
// existed. The id is the primary key, hence never more than one.
bool PostgresStorage::removeHouseAd(std::int64_t id) {
  auto connection = pool_.acquire();
  return connection->exec("DELETE FROM house_ads WHERE id = $1 RETURNING id", {std::to_string(id)})
             .rows() == 1;
}

std::optional<StoredImage> PostgresStorage::houseAdImage(std::int64_t id) {
  auto connection = pool_.acquire();
  // encode() fixes the hex form, whatever bytea output format the server is set to, and fromHex
  // relies on that.
  const auto result = connection->exec(
      "SELECT image_type, encode(image, 'hex') FROM house_ads WHERE id = $1", {std::to_string(id)});
  if (result.rows() != 1) {
    return std::nullopt;
  }
  return StoredImage{result.text(0, 0), fromHex(result.text(0, 1))};
}

// The addition happens in the database under the row's lock, so simultaneous clicks are each
// counted. Reading the count here and writing it back could lose some.
bool PostgresStorage::recordHouseAdClick(std::int64_t id) {
  auto connection = pool_.acquire();
  return connection
             ->exec("UPDATE house_ads SET clicks = clicks + 1 WHERE id = $1 RETURNING id",
                    {std::to_string(id)})
             .rows() == 1;
}

// A name already in use gives false and leaves the existing banner untouched, because DO NOTHING
// returns no row. Replacing one means removing it first, which also discards its click count.
bool PostgresStorage::addBanner(const std::string& name, const std::string& link,
                                const StoredImage& image) {
  auto connection = pool_.acquire();
  return connection
             ->exec("INSERT INTO banners (name, link, image_type, image) VALUES ($1, $2, $3, $4::bytea)"
                    " ON CONFLICT (name) DO NOTHING RETURNING seq",
                    {name, link, image.contentType, toHex(image.bytes)})
             .rows() == 1;
}

std::vector<BannerRow> PostgresStorage::listBanners() {
  auto connection = pool_.acquire();
  // Sorted by seq, the order of insertion. The numbers may have gaps, as a refused duplicate can
  // use one up, so they serve for order and not as a count.
  const auto result = connection->exec("SELECT name, link, clicks FROM banners ORDER BY seq");
  std::vector<BannerRow> rows;
  for (int row = 0; row < result.rows(); ++row) {
    rows.push_back(BannerRow{result.text(row, 0), result.text(row, 1), result.integer(row, 2)});
  }
  return rows;
}

bool PostgresStorage::removeBanner(const std::string& name) {
  auto connection = pool_.acquire();
  return connection->exec("DELETE FROM banners WHERE name = $1 RETURNING seq", {name}).rows() == 1;
}

std::optional<StoredImage> PostgresStorage::bannerImage(const std::string& name) {
  auto connection = pool_.acquire();
  const auto result =
      connection->exec("SELECT image_type, encode(image, 'hex') FROM banners WHERE name = $1", {name});
  if (result.rows() != 1) {
    return std::nullopt;
  }
  return StoredImage{result.text(0, 0), fromHex(result.text(0, 1))};
}

// Counts the click and fetches its destination in one statement, so a banner removed at the same
// moment cannot be counted without its link being returned. An unknown name changes nothing and
// gives nullopt.
std::optional<std::string> PostgresStorage::recordBannerClick(const std::string& name) {
  auto connection = pool_.acquire();
  const auto result = connection->exec(
      "UPDATE banners SET clicks = clicks + 1 WHERE name = $1 RETURNING link", {name});
  if (result.rows() != 1) {
    return std::nullopt;
  }
  return result.text(0, 0);
}

}  // namespace kb::services
