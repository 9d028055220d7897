/*
 * Fills the leaderboard panel by a chain of routines: start() settles the score and launches
 * SubmitNewScore, which on success starts InitCldb, which after a pause starts FetchLeaderboard to
 * build the rows. Without a nickname the chain is not started, and ReloadClp later enters it at
 * InitCldb. The routines take the profile from GameManager and the game name from
 * MoxtelLeaderboard::instance, so both must exist when a request is prepared. svparent and
 * loadingtext are switched in opposite directions to show whether the list is loading.
 */
#include "kit/online/moxtel_leaderboard_panel.hpp"

#include "core/game_manager.hpp"
#include "core/go_toggler.hpp"
#include "kit/coins/moxtel_coins.hpp"
#include "kit/online/ldb_player_info.hpp"
#include "kit/online/leaderboard_protocol.hpp"
#include "kit/online/moxtel_leaderboard.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(MoxtelLeaderboardPanel);

namespace {

// An unset or vanished reference is passed over, so the panel works without its optional objects.
void setActive(const ObjectRef& ref, bool active) {
  if (GameObject* o = ref.get()) o->setActive(active);
}

/// The game identifier of the scene's client, or null (logged) without one.
const std::string* clientGameName(std::string_view caller) {
  // The returned pointer leads into the client's own field, so the routines read it only before
  // they wait.
  if (!MoxtelLeaderboard::instance) {
    Log::error(std::string(caller) + ": no MoxtelLeaderboard in the scene; request not sent");
    return nullptr;
  }
  return &MoxtelLeaderboard::instance->gameUniqueName;
}

}  // namespace

void MoxtelLeaderboardPanel::describe(TypeBuilder<MoxtelLeaderboardPanel>& t) {
  t.field("plc", &MoxtelLeaderboardPanel::plc)
      .field("sv", &MoxtelLeaderboardPanel::sv)
      .field("svparent", &MoxtelLeaderboardPanel::svparent)
      .field("loadingtext", &MoxtelLeaderboardPanel::loadingtext)
      .field("nicknameInputPanel", &MoxtelLeaderboardPanel::nicknameInputPanel)
      .field("username", &MoxtelLeaderboardPanel::username)
      .field("score", &MoxtelLeaderboardPanel::score)
      .method("ReloadClp", &MoxtelLeaderboardPanel::ReloadClp)
      .method("DestroyLeaderboard", &MoxtelLeaderboardPanel::DestroyLeaderboard)
      .method("ToggleGo", &MoxtelLeaderboardPanel::ToggleGo);
}

void MoxtelLeaderboardPanel::start() {
  if (!GameManager::gdt) {
    // The general error is logged only when explainMissing returns false.
    if (!GameManager::explainMissing(*this)) Log::error("MoxtelLeaderboardPanel: no player profile (no GameManager); the leaderboard stays empty");
    return;
  }
  MoxtelGameData& profile = *GameManager::gdt;
  if (Text* label = username.get()) label->text = profile.nickname;

  int points = profile.poin;
  // The score is only ever raised here: with poin 40, a balance of 55 makes it 55 and saves, while
  // a balance of 30 leaves 40 and saves nothing.
  if (MoxtelCoins::cc && MoxtelCoins::cc->currentcoin > points) {
    points = MoxtelCoins::cc->currentcoin;
    profile.poin = points;
    if (GameManager::instance) GameManager::instance->SaveData();
  }
  if (Text* label = score.get()) label->text = std::to_string(points);

  // The routine chain needs a nickname, so start() stops here after opening the sub-panel.
  if (profile.nickname.empty()) {
    setActive(nicknameInputPanel, true);
    return;
  }
  setActive(nicknameInputPanel, false);
  setActive(svparent, false);
  // Must come after the raise above, because the score update is built from the same profile.
  startRoutine(SubmitNewScore());
}

void MoxtelLeaderboardPanel::ReloadClp() {
  setActive(svparent, false);
  setActive(loadingtext, true);
  // Old rows have to go because FetchLeaderboard only adds rows; without this the list would show
  // players twice.
  if (GameObject* content = sv.get())
    for (GameObject* row : content->children()) engine().destroy(row);
  startRoutine(InitCldb());
}

void MoxtelLeaderboardPanel::DestroyLeaderboard() { engine().destroy(&gameObject()); }

void MoxtelLeaderboardPanel::ToggleGo(const std::string& go) {
  // Looking below the panel first makes a name shared with another scene object resolve to this
  // copy's own child.
  if (GameObject* below = gameObject().findChild(go)) {
    below->setActive(!below->activeSelf());
    return;
  }
  GoToggler::flip(*this, go);
}

// Logs under the name "SubmitNs", the same as the client's routine, so the log lines alone do not
// tell which of the two sent the update.
Routine MoxtelLeaderboardPanel::SubmitNewScore() {
  const MoxtelGameData* profile = leaderboardProfile("SubmitNs");
  const std::string* game = clientGameName("SubmitNs");
  auto url = leaderboard::serviceUrl(engine().settings(), "SubmitNs");
  // Each lookup above has already logged its own reason, so leaving silently is enough.
  if (!profile || !game || !url) co_return;
  HttpRequestPtr request = engine().http().postForm(*url, leaderboard::scoreUpdate(*profile, *game), 0,
                                                    leaderboard::kMaxShortAnswerBytes);
  WaitUntil completion{[request] { return request->done(); }};
  co_await completion;
  if (leaderboard::logFailure(*request, "SubmitNs")) co_return;
  Log::info("SubmitNs Result : " + outsideText(request->text()));
  // Reached only after a successful update; a failed one returns above and the list is not
  // requested.
  startRoutine(InitCldb());
}

Routine MoxtelLeaderboardPanel::SubmitInitialData() {
  const MoxtelGameData* profile = leaderboardProfile("SubmitInitialData");
  const std::string* game = clientGameName("SubmitInitialData");
  auto url = leaderboard::serviceUrl(engine().settings(), "SubmitInitialData");
  if (!profile || !game || !url) co_return;
  HttpRequestPtr request = engine().http().postForm(*url, leaderboard::registerNickname(*profile, *game), 0,
                                                    leaderboard::kMaxShortAnswerBytes);
  WaitUntil completion{[request] { return request->done(); }};
  co_await completion;
  if (leaderboard::logFailure(*request, "SubmitInitialData")) co_return;
  Log::info("SubmitInitialData Result : " + outsideText(request->text()));
  if (!plausibleNicknameAnswer(*request, "SubmitInitialData")) co_return;
  storeAcceptedNickname(request->text(), "SubmitInitialData");
}

// Both SubmitNewScore and ReloadClp come through here, so the list request follows either by two
// seconds.
Routine MoxtelLeaderboardPanel::InitCldb() {
  co_await WaitSeconds{2};
  startRoutine(FetchLeaderboard());
}

Routine MoxtelLeaderboardPanel::FetchLeaderboard() {
  const MoxtelGameData* profile = leaderboardProfile("FetchLeaderboard");
  const std::string* game = clientGameName("FetchLeaderboard");
  auto url = leaderboard::serviceUrl(engine().settings(), "FetchLeaderboard");
  if (!profile || !game || !url) co_return;
  HttpRequestPtr request = engine().http().postForm(*url, leaderboard::loadPlayers(*profile, *game), 0,
                                                    leaderboard::kMaxListAnswerBytes);
  WaitUntil completion{[request] { return request->done(); }};
  co_await completion;
  if (leaderboard::logFailure(*request, "FetchLeaderboard")) co_return;
  // The container is shown before parsing, so an answer without usable rows ends as an empty list
  // and not as a lasting loading label.
  setActive(svparent, true);
  setActive(loadingtext, false);
  Log::info("FetchLeaderboard Result : " + outsideText(request->text()));

  leaderboard::PlayerList list = leaderboard::parsePlayers(request->text());
  for (const std::string& problem : list.problems) Log::warning("FetchLeaderboard: " + problem);
  // The profile may have been replaced while the request ran; compare with the current one.
  const std::string ownId = GameManager::gdt ? GameManager::gdt->playerid : std::string();
  int place = 0;
  for (const leaderboard::PlayerRow& entry : list.rows) {
    // Ranks count the rows parsePlayers kept, not those sent: if the second of three rows was
    // skipped, the third is shown as rank 2.
    ++place;
    // The template is tried per row, so an empty list needs none, and the first failure ends the
    // whole build instead of logging once per player.
    GameObject* row = plc.empty() ? nullptr : engine().instantiate(plc.name);
    if (!row) {
      Log::error("MoxtelLeaderboardPanel has no usable row template; the list is not shown");
      co_return;
    }
    // A row without LdbPlayerInfo is still added to the list, just with its texts unfilled.
    if (auto* info = row->getComponent<LdbPlayerInfo>()) {
      info->flagid = entry.flagId;
      if (Text* t = info->nickname.get()) t->text = entry.nickname;
      if (Text* t = info->score.get()) t->text = entry.score;
      if (Text* t = info->rank.get()) t->text = std::to_string(place);
      // Marks the player's own row; the others keep the template's state.
      if (entry.playerId == ownId)
        if (GameObject* green = info->green.get()) green->setActive(true);
    }
    if (GameObject* content = sv.get()) row->setParent(content, false);
    // Set after parenting, so the row ends at local scale 1 whatever the template or the new
    // parent left there.
    row->transform().setLocalScale({1, 1, 1});
  }
}

}  // namespace kb
