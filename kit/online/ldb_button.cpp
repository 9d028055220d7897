/*
 * Passes a button press on to the leaderboard client, or logs an error naming the button's object
 * when no client instance is set.
 */
#include "kit/online/ldb_button.hpp"

#include "kit/online/moxtel_leaderboard.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(LdbButton);

void LdbButton::describe(TypeBuilder<LdbButton>& t) { t.method("ShowLdb", &LdbButton::ShowLdb); }

void LdbButton::ShowLdb() {
  if (!MoxtelLeaderboard::instance) {
    Log::error("LdbButton on '" + gameObject().name() + "': no MoxtelLeaderboard in the scene");
    return;
  }
  MoxtelLeaderboard::instance->ShowLeaderboard();
}

}  // namespace kb
