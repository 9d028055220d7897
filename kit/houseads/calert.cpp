/*
 * Copies the texts held by the alert source into the pop-up at start, and on closing sets the
 * running flag before asking the engine to destroy the pop-up.
 */
#include "kit/houseads/calert.hpp"

#include "core/game_manager.hpp"
#include "kit/houseads/moxtel_alert.hpp"
#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(calert);

void calert::describe(TypeBuilder<calert>& t) {
  t.field("alerttitle", &calert::alerttitle)
      .field("alertcontent", &calert::alertcontent)
      .method("CloseAlert", &calert::CloseAlert);
}

void calert::start() {
  const MoxtelAlert* source = MoxtelAlert::me;
  // Without a source the two fields keep whatever text they already have.
  if (!source) return;
  if (Text* t = alerttitle.get()) t->text = source->alerttitle;
  if (Text* c = alertcontent.get()) c->text = source->alertcontent;
}

void calert::CloseAlert() {
  if (GameManager::instance) GameManager::instance->isrunning = true;
  engine().destroy(&gameObject());
}

}  // namespace kb
