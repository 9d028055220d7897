/*
 * Checks the device once, at start, and only ever switches its object off, never on.
 */
#include "core/hide_in_mobile.hpp"

#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(HideInMobile);

void HideInMobile::describe(TypeBuilder<HideInMobile>&) {}

void HideInMobile::start() {
  if (engine().device().mobile()) gameObject().setActive(false);
}

}  // namespace kb
