/*
 * Keeps players, presence, house ads and banners in one SQLite file. Writes are lambdas handed to
 * the write queue, which runs them on the one writing connection; reads borrow a pooled connection
 * through Reader for the length of the method. Results leave a write lambda through locals
 * captured by reference, so run() has to finish the lambda before it returns. A check and the
 * change that depends on it share one lambda or one SQL statement, so that no other queued write
 * comes between them.
 */
#include "sqlite_storage.hpp"

#include <unordered_set>

#include "nickname_resolver.hpp"
#include "storage_error.hpp"

namespace kb::services {

namespace {

// SQLite treats NULLs as distinct in a UNIQUE constraint, so a game can hold many players without
// a nickname. players_ranking has the filter and order of the ranking query in loadPlayers, which
// can then read the best rows without sorting; change the two together. AUTOINCREMENT keeps the id
// of a deleted ad from being given out again.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
    seq INTEGER PRIMARY KEY,
    game TEXT NOT NULL,
    player_id TEXT NOT NULL,
    nickname TEXT,
    score INTEGER NOT NULL DEFAULT 0,
    flag TEXT NOT NULL DEFAULT '',
    gamedata TEXT NOT NULL DEFAULT '',
    UNIQUE (game, player_id),
    UNIQUE (game, nickname)
);
CREATE INDEX IF NOT EXISTS players_ranking ON players (game, score DESC, seq) WHERE nickname IS NOT NULL;
CREATE TABLE IF NOT EXISTS presence (
    track_id TEXT NOT NULL,
    client TEXT NOT NULL,
    last_seen_ms INTEGER NOT NULL,
    PRIMARY KEY (track_id, client)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS presence_recent ON presence (track_id, last_seen_ms);
CREATE TABLE IF NOT EXISTS house_ads (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tag TEXT NOT NULL,
    link TEXT NOT NULL,
    image_type TEXT NOT NULL,
    image BLOB NOT NULL,
    clicks INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS house_ads_feed ON house_ads (tag, id);
CREATE TABLE IF NOT EXISTS banners (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    link TEXT NOT NULL,
    image_type TEXT NOT NULL,
    image BLOB NOT NULL,
    clicks INTEGER NOT NULL DEFAULT 0
);
)sql";

// Columns must be selected in the order flag, nickname, score, player_id, as both queries in
// loadPlayers do.
PlayerRow readRow(const SqliteStatement& st) {
  return PlayerRow{st.text(0), st.text(1), st.integer(2), st.text(3)};
}

}  // namespace

// Borrows a read connection for one operation and always gives it back.
class SqliteStorage::Reader {
 public:
  explicit Reader(SqliteStorage& owner) : owner_(owner), connection_(owner.takeReader()) {}
  // Resets the statements first, so that an idle pooled connection holds no read snapshot that
  // would keep a checkpoint from finishing the log. Also runs when a query throws.
  ~Reader() {
    connection_->finishStatements();
    owner_.returnReader(std::move(connection_));
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  SqliteConnection& operator*() { return *connection_; }

 private:
  SqliteStorage& owner_;
  std::unique_ptr<SqliteConnection> connection_;
};



SqliteStorage::SqliteStorage(const std::string& path, std::string flag, SqliteLogLimits limits)
    : path_(path), flag_(std::move(flag)) {
  auto connection = std::make_unique<SqliteConnection>(path_);
  connection->exec(kSchema);
  // A log that a long reader let grow past the hard limit is cut back to it
  // when it starts over.
  const std::string sizeLimit =
      "PRAGMA journal_size_limit=" + std::to_string(limits.hardPages * connection->pageSize());
  connection->exec(sizeLimit.c_str());
  checkpointer_ = std::make_unique<SqliteCheckpointer>(path_, limits);
  checkpointer_->attach(*connection);
  // The lambda's plain pointer stays valid because checkpointer_ is declared before writer_ and so
  // destroyed after it.
  writer_ = std::make_unique<SqliteWriteQueue>(
      std::move(connection),
      [checkpointer = checkpointer_.get()](SqliteConnection& db) { checkpointer->betweenTransactions(db); });
}

SqliteStorage::~SqliteStorage() = default;

// Opens a new connection when the pool is empty, outside the lock so that a slow open does not
// hold up other readers. The pool has no upper limit.
std::unique_ptr<SqliteConnection> SqliteStorage::takeReader() {
  {
    std::lock_guard lock(readersMutex_);
    if (!readers_.empty()) {
      auto connection = std::move(readers_.back());
      readers_.pop_back();
      return connection;
    }
  }
  auto connection = std::make_unique<SqliteConnection>(path_);
  // Makes SQLite refuse writes here, so a change cannot bypass the queue through a reader.
  connection->exec("PRAGMA query_only=1");
  return connection;
}

void SqliteStorage::returnReader(std::unique_ptr<SqliteConnection> connection) {
  std::lock_guard lock(readersMutex_);
  readers_.push_back(std::move(connection));
}

std::string SqliteStorage::registerPlayer(const Registration& registration) {
  std::string kept;
  writer_->run([&](SqliteConnection& db) {
    auto& current = db.prepare("SELECT nickname FROM players WHERE game = ?1 AND player_id = ?2");
    current.bind(1, registration.game).bind(2, registration.playerId);
    // A missing row and a NULL nickname both count as not holding the wanted name.
    const bool holdsWanted =
        current.step() && !current.isNull(0) && current.text(0) == registration.nickname;
    if (holdsWanted) {
      kept = registration.nickname;
    } else {
      kept = NicknameResolver::resolve(registration.nickname, [&](const std::vector<std::string>&
                                                                      candidates) {
        // The player's own row is left out, so a name this player already holds counts as free.
        std::string sql =
            "SELECT nickname FROM players WHERE game = ?1 AND player_id <> ?2 AND nickname IN (";
        for (std::size_t i = 0; i < candidates.size(); ++i) {
          // Numbers 1 and 2 are used above, so two candidates give "?3, ?4". The connection caches
          // one statement per candidate count.
          sql += (i == 0 ? "?" : ", ?") + std::to_string(i + 3);
        }
        sql += ")";
        auto& lookup = db.prepare(sql);
        lookup.bind(1, registration.game).bind(2, registration.playerId);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
          lookup.bind(static_cast<int>(i + 3), candidates[i]);
        }
        std::unordered_set<std::string> taken;
        while (lookup.step()) {
          taken.insert(lookup.text(0));
        }
        return taken;
      });
    }
    // For a known player the flag stays as first stored and the higher score wins: with 50 stored
    // and no initial score, max(50, 0) keeps 50. The conflict clause covers the player key alone;
    // a nickname held by another row would make the statement fail.
    db.prepare(
          "INSERT INTO players (game, player_id, nickname, score, flag, gamedata)"
          " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
          " ON CONFLICT (game, player_id) DO UPDATE SET nickname = excluded.nickname,"
          " score = max(score, excluded.score), gamedata = excluded.gamedata")
        .bind(1, registration.game)
        .bind(2, registration.playerId)
        .bind(3, kept)
        .bind(4, static_cast<std::int64_t>(registration.initialScore.value_or(0)))
        .bind(5, flag_)
        .bind(6, registration.gamedata)
        .run();
  });
  return kept;
}

namespace {

// A new player is inserted without a nickname and so stays out of the rankings until registered.
// With 120 stored, a report of 100 with unchanged gamedata writes nothing, while 150 passes the
// second statement's test.
void writeScore(SqliteConnection& db, const ScoreUpdate& update, const std::string& flag) {
  // Two statements, so that a report that neither raises the score nor
  // changes the gamedata (the common case: the same profile sent again)
  // writes nothing, and the ranking index is only touched on a raise.
  db.prepare(
        "INSERT INTO players (game, player_id, score, flag, gamedata) VALUES (?1, ?2, ?3, ?4, ?5)"
        " ON CONFLICT (game, player_id) DO UPDATE SET gamedata = excluded.gamedata"
        " WHERE gamedata IS NOT excluded.gamedata")
      .bind(1, update.game)
      .bind(2, update.playerId)
      .bind(3, static_cast<std::int64_t>(update.score))
      .bind(4, flag)
      .bind(5, update.gamedata)
      .run();
  db.prepare("UPDATE players SET score = ?3 WHERE game = ?1 AND player_id = ?2 AND score < ?3")
      .bind(1, update.game)
      .bind(2, update.playerId)
      .bind(3, static_cast<std::int64_t>(update.score))
      .run();
}

}  // namespace

void SqliteStorage::updateScore(const ScoreUpdate& update) {
  writer_->run([&](SqliteConnection& db) { writeScore(db, update, flag_); });
}

// The lambda can run after this call has returned, so it holds its own copy of update; flag_
// outlives the queue, being declared before writer_.
void SqliteStorage::updateScoreLater(const ScoreUpdate& update, WriteDone done) {
  writer_->submit([this, update](SqliteConnection& db) { writeScore(db, update, flag_); },
                  std::move(done));
}

// Returns the best rows, then the player's own row if it is not among them: with a limit of 10 and
// the player in 25th place, 11 rows come back. A player without a nickname is not added.
std::vector<PlayerRow> SqliteStorage::loadPlayers(const std::string& game,
                                                  const std::string& playerId, int limit) {
  Reader reader(*this);
  SqliteConnection& db = *reader;
  // One snapshot for both queries, so the own row cannot be missed or
  // doubled by a write landing between them.
  db.prepare("BEGIN").run();
  std::vector<PlayerRow> rows;
  try {
    auto& top = db.prepare(
        "SELECT flag, nickname, score, player_id FROM players"
        " WHERE game = ?1 AND nickname IS NOT NULL ORDER BY score DESC, seq LIMIT ?2");
    top.bind(1, game).bind(2, static_cast<std::int64_t>(limit));
    bool ownListed = false;
    while (top.step()) {
      rows.push_back(readRow(top));
      ownListed = ownListed || rows.back().playerId == playerId;
    }
    if (!ownListed) {
      auto& own = db.prepare(
          "SELECT flag, nickname, score, player_id FROM players"
          " WHERE game = ?1 AND player_id = ?2 AND nickname IS NOT NULL");
      own.bind(1, game).bind(2, playerId);
      if (own.step()) {
        rows.push_back(readRow(own));
      }
    }
    // An unfinished SELECT would keep the snapshot open past the COMMIT.
    db.finishStatements();
    db.prepare("COMMIT").run();
  } catch (...) {
    db.finishStatements();
    // The connection returns to the pool, where an open transaction would make the next BEGIN
    // fail. An error from ROLLBACK is dropped so that the caller gets the first one.
    try {
      db.exec("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
  return rows;
}

// Keeps one row per track and client. max() stops the time from going back: 1500 arriving after
// 2000 leaves 2000.
void SqliteStorage::recordPresence(const std::string& trackId, const std::string& client,
                                   std::int64_t nowMs) {
  writer_->run([&](SqliteConnection& db) {
    db.prepare(
          "INSERT INTO presence (track_id, client, last_seen_ms) VALUES (?1, ?2, ?3)"
          " ON CONFLICT (track_id, client) DO UPDATE SET"
          " last_seen_ms = max(last_seen_ms, excluded.last_seen_ms)")
        .bind(1, trackId)
        .bind(2, client)
        .bind(3, nowMs)
        .run();
  });
}

std::int64_t SqliteStorage::countPresence(const std::string& trackId, std::int64_t sinceMs) {
  Reader reader(*this);
  auto& count =
      (*reader).prepare("SELECT count(*) FROM presence WHERE track_id = ?1 AND last_seen_ms >= ?2");
  count.bind(1, trackId).bind(2, sinceMs);
  // count(*) yields one row even when nothing matches, so the result needs no check.
  count.step();
  return count.integer(0);
}

std::int64_t SqliteStorage::addHouseAd(const std::string& tag, const std::string& link,
                                       const StoredImage& image) {
  std::int64_t id = 0;
  writer_->run([&](SqliteConnection& db) {
    auto& insert = db.prepare(
        "INSERT INTO house_ads (tag, link, image_type, image) VALUES (?1, ?2, ?3, ?4) RETURNING id");
    insert.bind(1, tag).bind(2, link).bind(3, image.contentType).bindBlob(4, image.bytes);
    // SQLite makes the whole change before it returns the first RETURNING row, so one step both
    // inserts and yields the id.
    insert.step();
    id = insert.integer(0);
  });
  return id;
}

std::vector<HouseAdRow> SqliteStorage::listHouseAds(const std::string& tag) {
  Reader reader(*this);
  auto& list = (*reader).prepare(
      "SELECT id, tag, link, image_type, clicks FROM house_ads WHERE ?1 = '' OR tag = ?1 ORDER BY id");
  list.bind(1, tag);
  std::vector<HouseAdRow> rows;
  while (list.step()) {
    // Any stored type other than image/jpeg is reported as png.
    rows.push_back(HouseAdRow{list.integer(0), list.text(1), list.text(2),
                              list.text(3) == "image/jpeg" ? "jpg" : "png", list.integer(4)});
  }
  return rows;
}

bool SqliteStorage::removeHouseAd(std::int64_t id) {
  bool removed = false;
  writer_->run([&](SqliteConnection& db) {
    auto& remove = db.prepare("DELETE FROM house_ads WHERE id = ?1 RETURNING id");
    remove.bind(1, id);
    removed = remove.step();
    // The statement stopped at its RETURNING row and would still count as running; the reset ends
    // it.
    db.finishStatements();
  });
  return removed;
}

std::optional<StoredImage> SqliteStorage::houseAdImage(std::int64_t id) {
  Reader reader(*this);
  auto& image = (*reader).prepare("SELECT image_type, image FROM house_ads WHERE id = ?1");
  image.bind(1, id);
  if (!image.step()) {
    return std::nullopt;
  }
  return StoredImage{image.text(0), image.blob(1)};
}

bool SqliteStorage::recordHouseAdClick(std::int64_t id) {
  bool found = false;
  writer_->run([&](SqliteConnection& db) {
    auto& click = db.prepare("UPDATE house_ads SET clicks = clicks + 1 WHERE id = ?1 RETURNING id");
    click.bind(1, id);
    found = click.step();
    db.finishStatements();
  });
  return found;
}

// A name already in use leaves the stored banner as it is: DO NOTHING returns no row, so the
// result is false.
bool SqliteStorage::addBanner(const std::string& name, const std::string& link,
                              const StoredImage& image) {
  bool added = false;
  writer_->run([&](SqliteConnection& db) {
    auto& insert = db.prepare(
        "INSERT INTO banners (name, link, image_type, image) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT (name) DO NOTHING RETURNING seq");
    insert.bind(1, name).bind(2, link).bind(3, image.contentType).bindBlob(4, image.bytes);
    added = insert.step();
    db.finishStatements();
  });
  return added;
}

std::vector<BannerRow> SqliteStorage::listBanners() {
  Reader reader(*this);
  auto& list = (*reader).prepare("SELECT name, link, clicks FROM banners ORDER BY seq");
  std::vector<BannerRow> rows;
  while (list.step()) {
    rows.push_back(BannerRow{list.text(0), list.text(1), list.integer(2)});
  }
  return rows;
}

bool SqliteStorage::removeBanner(const std::string& name) {
  bool removed = false;
  writer_->run([&](SqliteConnection& db) {
    auto& remove = db.prepare("DELETE FROM banners WHERE name = ?1 RETURNING seq");
    remove.bind(1, name);
    removed = remove.step();
    db.finishStatements();
  });
  return removed;
}

std::optional<StoredImage> SqliteStorage::bannerImage(const std::string& name) {
  Reader reader(*this);
  auto& image = (*reader).prepare("SELECT image_type, image FROM banners WHERE name = ?1");
  image.bind(1, name);
  if (!image.step()) {
    return std::nullopt;
  }
  return StoredImage{image.text(0), image.blob(1)};
}

// Counts the click and fetches the link in one statement; an unknown name gives nullopt.
std::optional<std::string> SqliteStorage::recordBannerClick(const std::string& name) {
  std::optional<std::string> link;
  writer_->run([&](SqliteConnection& db) {
    auto& click = db.prepare("UPDATE banners SET clicks = clicks + 1 WHERE name = ?1 RETURNING link");
    click.bind(1, name);
    if (click.step()) {
      link = click.text(0);
    }
    db.finishStatements();
  });
  return link;
}

}  // namespace kb::services
