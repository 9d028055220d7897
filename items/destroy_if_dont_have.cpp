/*
 * Filters scene objects at start by the store's collected string; without a store the object
 * stays, and an empty name, which counts as collected, keeps it too.
 */
#include "items/destroy_if_dont_have.hpp"

#include "items/simple_inventory.hpp"
#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(DestroyIfDontHave);

void DestroyIfDontHave::describe(TypeBuilder<DestroyIfDontHave>& t) {
  t.field("requiredObject", &DestroyIfDontHave::requiredObject);
}

void DestroyIfDontHave::start() {
  const SimpleInventory* store = SimpleInventory::require(*this);
  if (store && !store->IsCollected(requiredObject)) engine().destroy(&gameObject());
}

}  // namespace kb
