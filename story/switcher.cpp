/*
 * Chooses between two objects by the language found at start; a later language change does not
 * switch them.
 */
#include "story/switcher.hpp"

#include "platform/type_registry.hpp"

#include "story/game_language.hpp"

namespace kb {

KB_COMPONENT(Switcher);

void Switcher::describe(TypeBuilder<Switcher>& t) { t.field("idel", &Switcher::idel).field("enel", &Switcher::enel); }

void Switcher::start() {
  GameObject* id = idel.get();
  GameObject* en = enel.get();
  // Both are hidden first, so at most one stays active whatever state the scene gave them.
  if (id) id->setActive(false);
  if (en) en->setActive(false);
  const bool indonesian = GameLanguage::gl && GameLanguage::gl->currentLanguage == GameLanguage::kIndonesian;
  if (GameObject* shown = indonesian ? id : en) shown->setActive(true);
}

}  // namespace kb
