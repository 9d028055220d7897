/*
 * Gives each live object a table slot and resolves handles, which are index and generation pairs,
 * back to the object. Releasing a slot raises its generation, so older handles stop matching even
 * after the slot is reused.
 */
#include "platform/object_ref.hpp"

#include <vector>

#include "platform/game_object.hpp"

namespace kb {
namespace {

struct Slot {
  GameObject* object = nullptr;
  std::uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots{Slot{}};  // index 0 is the empty handle
  std::vector<std::uint32_t> free;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

ObjectRef::ObjectRef(const GameObject* object) {
  if (!object) return;
  index_ = object->slot();
  generation_ = ObjectSlots::generation(index_);
}

GameObject* ObjectRef::get() const { return ObjectSlots::lookup(index_, generation_); }

std::uint32_t ObjectSlots::acquire(GameObject* object) {
  Table& t = table();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  t.slots[index].object = object;
  return index;
}

// Call once per acquire: a second release would list the index as free twice and let two objects
// share it.
void ObjectSlots::release(std::uint32_t index) {
  Table& t = table();
  t.slots[index].object = nullptr;
  // A handle with generation 1 fails lookup once this reads 2.
  ++t.slots[index].generation;
  t.free.push_back(index);
}

GameObject* ObjectSlots::lookup(std::uint32_t index, std::uint32_t generation) {
  Table& t = table();
  if (index == 0 || index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == generation ? s.object : nullptr;
}

std::uint32_t ObjectSlots::generation(std::uint32_t index) { return table().slots[index].generation; }

}  // namespace kb
