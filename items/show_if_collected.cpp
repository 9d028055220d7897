#include "items/show_if_collected.hpp"

#include "platform/type_registry.hpp"

#include "items/simple_inventory.hpp"

namespace kb {

KB_COMPONENT(ShowIfCollected);

void ShowIfCollected::describe(TypeBuilder<ShowIfCollected>& t) {
  t.field("collectedObjects", &ShowIfCollected::collectedObjects)
      .method("ReloadCollectedObject", &ShowIfCollected::ReloadCollectedObject);
}

void ShowIfCollected::start() { ReloadCollectedObject(); }

std::string ShowIfCollected::itemName(std::string objectName) {
  // One pass, left to right, like a replace-all: the text left after a removal is not
  // searched again, so "-Colle-Collectedcted" keeps one "-Collected".
  std::string out;
  out.reserve(objectName.size());
  for (std::size_t i = 0; i < objectName.size();) {
    if (objectName.compare(i, kSuffix.size(), kSuffix) == 0) {
      i += kSuffix.size();
    } else {
      out += objectName[i++];
    }
  }
  return out;
}

void ShowIfCollected::ReloadCollectedObject() {
  const SimpleInventory* store = SimpleInventory::require(*this);
  if (!store) return;
  const bool collected = store->IsCollected(itemName(gameObject().name()));
  for (const ObjectRef& ref : collectedObjects)
    if (GameObject* o = ref.get()) o->setActive(collected);
}

}  // namespace kb
