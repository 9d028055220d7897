/*
 * Takes a nickname from the input field, registers it online and spreads the accepted one to the
 * panel and the game state. SetNickname checks the length, switches to the loading look and starts
 * SubmitInitialData, which on success updates the label, stores the nickname, reloads the panel's
 * list and restores the controls. AcakNama only fills the field, so a drawn name goes through the
 * same check as a typed one.
 */
#include "kit/online/nickname_input.hpp"

#include "core/game_manager.hpp"
#include "kit/houseads/moxtel_alert.hpp"
#include "kit/online/given_names.hpp"
#include "kit/online/leaderboard_protocol.hpp"
#include "kit/online/moxtel_leaderboard.hpp"
#include "kit/online/moxtel_leaderboard_panel.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(NicknameInput);

namespace {

void setActive(const ObjectRef& ref, bool active) {
  if (GameObject* o = ref.get()) o->setActive(active);
}

// Without a MoxtelAlert the player sees nothing, and the log keeps only the title.
void alert(const char* title, const char* content) {
  if (!MoxtelAlert::me) {
    Log::error(std::string("NicknameInput: no MoxtelAlert to show \"") + title + "\"");
    return;
  }
  MoxtelAlert::me->Alert(title, content);
}

}  // namespace

void NicknameInput::describe(TypeBuilder<NicknameInput>& t) {
  t.field("nicknameInput", &NicknameInput::nicknameInput)
      .field("ldbNickname", &NicknameInput::ldbNickname)
      .field("nicknameInputPanel", &NicknameInput::nicknameInputPanel)
      .field("mainUi", &NicknameInput::mainUi)
      .field("loadingText", &NicknameInput::loadingText)
      .field("clp", &NicknameInput::clp)
      .method("AcakNama", &NicknameInput::AcakNama)
      .method("SetNickname", &NicknameInput::SetNickname);
}

// The names are held as one comma-separated string, which AcakNama splits on each draw.
NicknameInput::NicknameInput() : namabocil(joinedGivenNames()) {}

void NicknameInput::start() {
  if (InputField* field = nicknameInput.get()) field->setText(GameManager::gdt ? GameManager::gdt->nickname : "");
}

void NicknameInput::AcakNama() {
  std::vector<std::string> names;
  std::size_t begin = 0;
  for (std::size_t end; (end = namabocil.find(',', begin)) != std::string::npos; begin = end + 1)
    names.push_back(namabocil.substr(begin, end - begin));
  // The loop stops at the last comma, so the final name is added here: "A,B,C" yields A and B
  // above and C now. The list therefore has at least one entry to pick from.
  names.push_back(namabocil.substr(begin));
  const int pick = engine().random().range(0, static_cast<int>(names.size()));
  if (InputField* field = nicknameInput.get()) field->setText(names[static_cast<std::size_t>(pick)]);
}

void NicknameInput::SetNickname() {
  InputField* field = nicknameInput.get();
  if (!field) {
    Log::error("NicknameInput on '" + gameObject().name() + "' has no input field");
    return;
  }
  const std::string typed = field->text();
  // A character outside the basic plane counts as two units, so a single emoji of that kind is
  // refused as too short while two of them pass with 4.
  const std::size_t length = utf16Length(typed);
  if (length >= 18) {
    alert(kTooLongTitle, kTooLongText);
    return;
  }
  if (length <= 2) {
    alert(kTooShortTitle, kTooShortText);
    return;
  }
  setActive(loadingText, true);
  setActive(mainUi, false);
  startRoutine(SubmitInitialData(typed));
}

// newnickname is a copy owned by the coroutine, so later edits to the field do not affect a
// registration under way.
Routine NicknameInput::SubmitInitialData(std::string newnickname) {
  const MoxtelGameData* profile = leaderboardProfile("SubmitInitialData");
  if (!MoxtelLeaderboard::instance) Log::error("SubmitInitialData: no MoxtelLeaderboard in the scene; request not sent");
  auto url = leaderboard::serviceUrl(engine().settings(), "SubmitInitialData");
  if (!profile || !MoxtelLeaderboard::instance || !url) co_return;
  HttpRequestPtr request = engine().http().postForm(
      *url, leaderboard::registerWithScore(*profile, newnickname, MoxtelLeaderboard::instance->gameUniqueName), 0,
      leaderboard::kMaxShortAnswerBytes);
  WaitUntil completion{[request] { return request->done(); }};
  co_await completion;
  if (leaderboard::logFailure(*request, "SubmitInitialData")) co_return;
  // A reference into the request's text; the request pointer held by this routine keeps it valid
  // to the end.
  const std::string& accepted = request->text();
  Log::info("SubmitInitialData Result : " + outsideText(accepted));
  if (!plausibleNicknameAnswer(*request, "SubmitInitialData")) co_return;
  // Deactivating the sub-panel stops this routine at its next wait; there is none left.
  setActive(nicknameInputPanel, false);
  if (Text* label = ldbNickname.get()) label->text = accepted;
  storeAcceptedNickname(accepted, "SubmitInitialData");
  // The reload runs as the panel's own routine, so it goes on although this sub-panel is now
  // inactive.
  if (MoxtelLeaderboardPanel* panel = clp.get()) panel->ReloadClp();
  // Resets the look so that the controls are ready if the sub-panel is opened again.
  setActive(loadingText, false);
  setActive(mainUi, true);
}

}  // namespace kb
