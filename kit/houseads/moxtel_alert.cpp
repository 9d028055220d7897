/*
 * Holds the texts of the latest alert and creates the pop-up that reads them back through the
 * shared pointer. That pointer is set in start() and cleared on destruction, so callers must check
 * it for null.
 */
#include "kit/houseads/moxtel_alert.hpp"

#include "core/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(MoxtelAlert);

void MoxtelAlert::describe(TypeBuilder<MoxtelAlert>& t) {
  t.field("calert", &MoxtelAlert::calert)
      .field("alerttitle", &MoxtelAlert::alerttitle)
      .field("alertcontent", &MoxtelAlert::alertcontent)
      .method("Alert", &MoxtelAlert::Alert);
}

void MoxtelAlert::start() {
  engine().dontDestroyOnLoad(&gameObject());
  me = this;
}

void MoxtelAlert::onDestroy() {
  // Leaves the pointer alone when a later instance has taken it over.
  if (me == this) me = nullptr;
}

void MoxtelAlert::Alert(const std::string& title, const std::string& content) {
  // Stored before the pop-up is created, because its start() reads the texts from here.
  alerttitle = title;
  alertcontent = content;
  if (calert.empty())
    Log::error("MoxtelAlert has no pop-up template; alert not shown: " + title);
  else
    engine().instantiate(calert.name);  // at the root of the active scene, not under this object
  if (GameManager::instance) GameManager::instance->isrunning = false;
}

}  // namespace kb
