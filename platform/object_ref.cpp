/*
 * Implements weak object handles as a table, a slot index and a generation number. A slot's
 * generation is copied into the handle at construction and compared again on lookup, so releasing
 * the slot makes older handles read null. Tables circulate through a mutex-guarded pool.
 */
#include "platform/object_ref.hpp"

#include <mutex>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace kb {
namespace {

struct Pool {
  std::mutex mutex;
  std::vector<SlotTable*> idle;
};

// Never destroyed, like the tables it holds: handles may be read until the process ends.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

}  // namespace

ObjectRef::ObjectRef(const GameObject* object) {
  if (!object) return;
  table_ = &object->engine().slots();
  index_ = object->slot();
  generation_ = table_->generation(index_);
}

GameObject* ObjectRef::get() const { return table_ ? table_->lookup(index_, generation_) : nullptr; }

SlotTable* SlotTable::take() {
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  if (p.idle.empty()) return new SlotTable();  // never freed: stale handles may still read it
  SlotTable* t = p.idle.back();
  p.idle.pop_back();
  return t;
}

void SlotTable::giveBack(SlotTable* table) {
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  // The table keeps its slots and generations, so its next user continues the numbering and old
  // handles still mismatch.
  p.idle.push_back(table);
}

std::uint32_t SlotTable::acquire(GameObject* object) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[index].object = object;
  return index;
}

void SlotTable::release(std::uint32_t index) {
  slots_[index].object = nullptr;
  // A handle made at generation 1 stops matching once this becomes 2, even after the slot holds a
  // new object.
  ++slots_[index].generation;
  free_.push_back(index);
}

GameObject* SlotTable::lookup(std::uint32_t index, std::uint32_t generation) const {
  if (index == 0 || index >= slots_.size()) return nullptr;
  const Slot& s = slots_[index];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace kb
