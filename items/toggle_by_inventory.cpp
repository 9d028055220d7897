/*
 * Places an object by one item in the store, using height alone; without a store it is not moved
 * at all.
 */
#include "items/toggle_by_inventory.hpp"

#include "platform/type_registry.hpp"

#include "items/simple_inventory.hpp"

namespace kb {

KB_COMPONENT(ToggleByInventory);

void ToggleByInventory::describe(TypeBuilder<ToggleByInventory>& t) {
  t.field("collectionToCheck", &ToggleByInventory::collectionToCheck)
      .field("hideIfCollected", &ToggleByInventory::hideIfCollected)
      .field("hideDistance", &ToggleByInventory::hideDistance);
}

void ToggleByInventory::start() {
  const SimpleInventory* store = SimpleInventory::require(*this);
  if (!store) return;
  Transform& tr = transform();
  glm::vec3 p = tr.position();
  p.y -= hideDistance;
  tr.setPosition(p);
  // p still holds the lowered position. From y = 3 with hideDistance 1024 the object goes to
  // -1021, and this branch brings it back to 3.
  if (store->IsCollected(collectionToCheck) && !hideIfCollected) {
    p.y += hideDistance;
    tr.setPosition(p);
  }
}

}  // namespace kb
