/*
 * Writes the phone test straight into the active state, overriding whatever the scene had set.
 */
#include "core/hide_in_pc.hpp"

#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(HideInPC);

void HideInPC::describe(TypeBuilder<HideInPC>&) {}

void HideInPC::start() { gameObject().setActive(engine().device().mobile()); }

}  // namespace kb
