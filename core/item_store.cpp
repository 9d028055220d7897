/*
 * Wraps the store lookup for callers that cannot work without one: they get null after the logged
 * error and must check for it.
 */
#include "core/item_store.hpp"

#include "platform/component.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

ItemStore* ItemStore::require(const Component& who) {
  ItemStore* store = current();
  if (!store)
    Log::error(who.type().name + " on '" + who.gameObject().name() + "': no SimpleInventory in the scene; nothing done");
  return store;
}

}  // namespace kb
