/*
 * Removes the whole owning object, not just this component, when a routine begun by start has
 * waited out the configured delay.
 */
#include "core/destroy_after_seconds.hpp"

#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(DestroyAfterSeconds);

void DestroyAfterSeconds::describe(TypeBuilder<DestroyAfterSeconds>& t) {
  t.field("seconds", &DestroyAfterSeconds::seconds);
}

void DestroyAfterSeconds::start() { startRoutine(DestroyMe()); }

Routine DestroyAfterSeconds::DestroyMe() {
  co_await WaitSeconds{seconds};
  engine().destroy(&gameObject());
}

}  // namespace kb
