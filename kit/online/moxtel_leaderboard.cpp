/*
 * Sends leaderboard requests for the current player profile and offers the profile and nickname
 * helpers that the panel and the nickname entry also use. Each request routine collects its
 * profile and address, posts a form, waits for the answer and logs it. A registration goes two
 * steps further: the answer must pass plausibleNicknameAnswer before storeAcceptedNickname hands
 * it to the game state. Other code reaches the running client through the static instance.
 */
#include "kit/online/moxtel_leaderboard.hpp"

#include "core/game_manager.hpp"
#include "kit/online/leaderboard_protocol.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(MoxtelLeaderboard);

void MoxtelLeaderboard::describe(TypeBuilder<MoxtelLeaderboard>& t) {
  t.field("gameUniqueName", &MoxtelLeaderboard::gameUniqueName)
      .field("leaderboardPanel", &MoxtelLeaderboard::leaderboardPanel)
      .method("ShowLeaderboard", &MoxtelLeaderboard::ShowLeaderboard)
      .method("SubmitNewScore", &MoxtelLeaderboard::SubmitNewScore);
}

// The result points into GameManager::gdt itself, so it is good only while that profile stays in
// place. Callers build their form from it before their first wait and do not touch it afterwards.
const MoxtelGameData* leaderboardProfile(std::string_view caller) {
  if (!GameManager::gdt) {
    Log::error(std::string(caller) + ": no player profile (no GameManager); request not sent");
    return nullptr;
  }
  return &*GameManager::gdt;
}

bool plausibleNicknameAnswer(const HttpRequest& request, std::string_view caller) {
  const std::string problem = leaderboard::nicknameProblem(request.text());
  if (problem.empty()) return true;
  // A portal's login page or an image must never become the player's nickname.
  Log::error(std::string(caller) + " Error : the answer is not a nickname (" + problem + "): " +
             outsideText(request.text(), 200));
  return false;
}

// Checks nothing about the text, so callers must have passed the answer through
// plausibleNicknameAnswer first.
void storeAcceptedNickname(const std::string& nickname, std::string_view caller) {
  if (!GameManager::instance) {
    Log::error(std::string(caller) + ": no GameManager; the accepted nickname is not stored");
    return;
  }
  GameManager::instance->SetNickname(nickname);
}

void MoxtelLeaderboard::start() { instance = this; }

void MoxtelLeaderboard::onDestroy() {
  // A client started later may already have taken over instance; clearing it unconditionally would
  // lose that newer one.
  if (instance == this) instance = nullptr;
}

void MoxtelLeaderboard::ShowLeaderboard() {
  if (leaderboardPanel.empty()) {
    Log::error("MoxtelLeaderboard on '" + gameObject().name() + "' has no panel template");
    return;
  }
  engine().instantiate(leaderboardPanel.name);
}

void MoxtelLeaderboard::SubmitNewScore() { startRoutine(SubmitNs()); }

Routine MoxtelLeaderboard::SubmitNs() {
  const MoxtelGameData* profile = leaderboardProfile("SubmitNs");
  auto url = leaderboard::serviceUrl(engine().settings(), "SubmitNs");
  // Both lookups run before this test, so a missing profile and a missing address are each logged
  // in the same attempt.
  if (!profile || !url) co_return;
  HttpRequestPtr request = engine().http().postForm(*url, leaderboard::scoreUpdate(*profile, gameUniqueName), 0,
                                                    leaderboard::kMaxShortAnswerBytes);
  WaitUntil completion{[request] { return request->done(); }};
  co_await completion;
  if (leaderboard::logFailure(*request, "SubmitNs")) co_return;
  Log::info("SubmitNs Result : " + outsideText(request->text()));
}

Routine MoxtelLeaderboard::SubmitInitialData() {
  const MoxtelGameData* profile = leaderboardProfile("SubmitInitialData");
  auto url = leaderboard::serviceUrl(engine().settings(), "SubmitInitialData");
  if (!profile || !url) co_return;
  HttpRequestPtr request = engine().http().postForm(*url, leaderboard::registerNickname(*profile, gameUniqueName), 0,
                                                    leaderboard::kMaxShortAnswerBytes);
  WaitUntil completion{[request] { return request->done(); }};
  co_await completion;
  // An earlier exit here leaves the stored nickname as it was.
  if (leaderboard::logFailure(*request, "SubmitInitialData")) co_return;
  Log::info("SubmitInitialData Result : " + outsideText(request->text()));
  if (!plausibleNicknameAnswer(*request, "SubmitInitialData")) co_return;
  storeAcceptedNickname(request->text(), "SubmitInitialData");
}

// The registration runs as a separate routine, so this one ends as soon as the delay is over.
Routine MoxtelLeaderboard::InitCl() {
  co_await WaitSeconds{1.5};
  startRoutine(SubmitInitialData());
}

}  // namespace kb
