/*
 * Flips a named object's own active flag, with the lookup and error report in a static helper that
 * any component can call under its own name.
 */
#include "core/go_toggler.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(GoToggler);

void GoToggler::describe(TypeBuilder<GoToggler>& t) { t.method("Toggle", &GoToggler::Toggle); }

void GoToggler::Toggle(const std::string& go) { flip(*this, go); }

void GoToggler::flip(const Component& who, const std::string& go) {
  // Switching an object back on needs this lookup to find inactive objects too.
  GameObject* target = who.engine().findAny(go);
  if (!target) {
    Log::error(who.type().name + " on '" + who.gameObject().name() + "': no object '" + go + "' to toggle");
    return;
  }
  target->setActive(!target->activeSelf());
}

}  // namespace kb
