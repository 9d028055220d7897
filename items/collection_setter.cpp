/*
 * Grants one item silently at scene start: CollectObject is called with false, so this grant does
 * not repaint the panel rows itself.
 */
#include "items/collection_setter.hpp"

#include "platform/type_registry.hpp"

#include "items/simple_inventory.hpp"

namespace kb {

KB_COMPONENT(CollectionSetter);

void CollectionSetter::describe(TypeBuilder<CollectionSetter>& t) {
  t.field("Collectible", &CollectionSetter::Collectible);
}

void CollectionSetter::start() {
  // Returning before require means an unset name logs no error in a scene without a store.
  if (Collectible.empty()) return;
  SimpleInventory* store = SimpleInventory::require(*this);
  if (!store || store->IsCollected(Collectible)) return;
  store->CollectObject(Collectible, false);
  store->SaveInventoryData();
}

}  // namespace kb
