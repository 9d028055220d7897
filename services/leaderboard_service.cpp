/*
 * Answers leaderboard posts that register a player, update a score or load a list as text rows.
 * refusal() makes sure a body asks for one of the three, then the field helpers check values and
 * throw BadRequest, which the entry points turn into a 400. handle() does the whole job in the
 * calling thread, while start() settles what needs no storage and may queue a score update whose
 * reply comes later through a callback. Both use refusal() and scoreUpdateOf(), so an update gets
 * the same checks on either path.
 */
#include "leaderboard_service.hpp"

#include <iostream>
#include <optional>
#include <string>

#include "form_body.hpp"
#include "storage_error.hpp"
#include "text_rules.hpp"

namespace kb::services {

namespace {

// A refused request: thrown while reading fields, answered with 400.
struct BadRequest {
  std::string reason;
};

// The reference points into form, so it must not outlive it. An empty value passes here; callers
// that need text use nonEmptyField().
const std::string& field(const FormBody& form, std::string_view name) {
  const std::string* value = form.find(name);
  if (value == nullptr) {
    throw BadRequest{"missing field " + std::string(name)};
  }
  if (!text::isCleanUtf8(*value)) {
    throw BadRequest{"field " + std::string(name) + " is not valid UTF-8"};
  }
  return *value;
}

const std::string& nonEmptyField(const FormBody& form, std::string_view name) {
  const std::string& value = field(form, name);
  if (value.empty()) {
    throw BadRequest{"empty field " + std::string(name)};
  }
  return value;
}

// The player id goes back out verbatim as a list field, so it may not hold a
// separator; stripping it instead would merge distinct players.
const std::string& playerIdField(const FormBody& form, std::string_view name) {
  const std::string& value = nonEmptyField(form, name);
  if (text::hasSeparator(value)) {
    throw BadRequest{"field " + std::string(name) + " holds '@' or ','"};
  }
  return value;
}

int scoreField(const FormBody& form, std::string_view name) {
  const std::optional<int> score = text::parseScore(field(form, name));
  if (!score) {
    throw BadRequest{"field " + std::string(name) +
                     " is not a non-negative 32-bit decimal integer"};
  }
  return *score;
}

std::string nicknameField(const FormBody& form) {
  const std::string& typed = field(form, "newnickname");
  // The length is taken before separators are stripped, so '@' and ',' count towards the limit. A
  // short name made only of separators passes here and is refused as empty below.
  if (text::utf16Length(typed) > text::kMaxNicknameUnits) {
    throw BadRequest{"nickname longer than 17 characters"};
  }
  std::string nickname = text::stripSeparators(typed);
  if (nickname.empty()) {
    throw BadRequest{"empty nickname"};
  }
  return nickname;
}

// Appends one row, for example xx,Ann,120,p1@. The last row ends in '@' too.
void appendRow(std::string& out, const PlayerRow& row) {
  // Stored fields are clean already; stripping again keeps a hand-edited
  // database from breaking the client's split.
  out += text::stripSeparators(row.flag);
  out += ',';
  out += text::stripSeparators(row.nickname);
  out += ',';
  out += std::to_string(row.score);
  out += ',';
  out += text::stripSeparators(row.playerId);
  out += '@';
}

}  // namespace

namespace {

// The refusal of a body whatever its fields, if any.
std::optional<Reply> refusal(std::string_view body, std::optional<FormBody>& form) {
  if (body.size() > LeaderboardService::kMaxBodyBytes) {
    return Reply{400, "request body too large"};
  }
  // Both callers dereference form once no refusal is returned, so every path to nullopt must leave
  // it filled.
  form = FormBody::parse(body);
  if (!form) {
    return Reply{400, "malformed form body or repeated field"};
  }
  const bool update = form->has("playerupdate");
  const bool load = form->has("loadplayers");
  const bool reg = form->has("newnickname");
  // Each bool adds 0 or 1: playerupdate together with loadplayers gives 2 and is refused, as is a
  // sum of 0. initialscore is accepted only beside newnickname.
  if (update + load + reg != 1 || (form->has("initialscore") && !reg)) {
    return Reply{400, "unknown or ambiguous request"};
  }
  return std::nullopt;
}

// The value of playerupdate is itself the player id. gamedata must be present but may be empty.
// The first field that fails decides the reason sent back.
ScoreUpdate scoreUpdateOf(const FormBody& form) {
  ScoreUpdate update;
  update.playerId = playerIdField(form, "playerupdate");
  update.score = scoreField(form, "score");
  update.game = nonEmptyField(form, "gamename");
  update.gamedata = field(form, "gamedata");
  return update;
}

}  // namespace

// Answered means the reply is in answer, Queued that it comes through done, and Blocking that
// neither was used, which leaves the body for handle().
LeaderboardService::Started LeaderboardService::start(std::string_view body, Reply& answer,
                                                      std::function<void(Reply)> done) {
  std::optional<FormBody> form;
  if (std::optional<Reply> refused = refusal(body, form)) {
    answer = std::move(*refused);
    return Started::Answered;
  }
  if (!form->has("playerupdate") || !storage_.writesInBackground()) {
    return Started::Blocking;
  }
  ScoreUpdate update;
  try {
    update = scoreUpdateOf(*form);
  } catch (const BadRequest& bad) {
    answer = Reply{400, bad.reason};
    return Started::Answered;
  }
  storage_.updateScoreLater(update, [done = std::move(done)](std::exception_ptr error) {
    if (!error) {
      done(Reply{200, "OK"});
      return;
    }
    // Rethrowing recovers the exception's type, which decides what is logged; the client gets the
    // same 500 either way.
    try {
      std::rethrow_exception(error);
    } catch (const StorageError& failure) {
      std::cerr << "kumbaring-services: leaderboard: " << failure.what() << '\n';
    } catch (...) {
      std::cerr << "kumbaring-services: leaderboard: unexpected error\n";
    }
    done(Reply{500, "storage error"});
  });
  return Started::Queued;
}

Reply LeaderboardService::handle(std::string_view body) {
  std::optional<FormBody> form;
  if (std::optional<Reply> refused = refusal(body, form)) {
    return std::move(*refused);
  }
  const bool update = form->has("playerupdate");
  const bool reg = form->has("newnickname");
  try {
    if (reg) {
      return registerPlayer(*form);
    }
    if (update) {
      return updateScore(*form);
    }
    // refusal() let through exactly one of the three, so with the other two ruled out this is
    // loadplayers.
    return loadPlayers(*form);
  } catch (const BadRequest& bad) {
    return Reply{400, bad.reason};
  } catch (const StorageError& error) {
    std::cerr << "kumbaring-services: leaderboard: " << error.what() << '\n';
    return Reply{500, "storage error"};
  }
}

Reply LeaderboardService::registerPlayer(const FormBody& form) {
  Registration registration;
  registration.playerId = playerIdField(form, "playerid");
  // Without initialscore the member keeps its default; a malformed one refuses the whole
  // registration.
  if (form.has("initialscore")) {
    registration.initialScore = scoreField(form, "initialscore");
  }
  registration.nickname = nicknameField(form);
  registration.game = nonEmptyField(form, "gamename");
  registration.gamedata = field(form, "gamedata");
  return Reply{200, storage_.registerPlayer(registration)};
}

Reply LeaderboardService::updateScore(const FormBody& form) {
  storage_.updateScore(scoreUpdateOf(form));
  return Reply{200, "OK"};
}

Reply LeaderboardService::loadPlayers(const FormBody& form) {
  const std::string& playerId = playerIdField(form, "playerid");
  // The value of loadplayers is the game's name. When storage returns no rows, the reply is a 200
  // with an empty body.
  const std::string& game = nonEmptyField(form, "loadplayers");
  std::string out;
  for (const PlayerRow& row : storage_.loadPlayers(game, playerId, kListLength)) {
    appendRow(out, row);
  }
  return Reply{200, out};
}

}  // namespace kb::services
