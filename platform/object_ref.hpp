#pragma once
#include <cstdint>
#include <vector>

namespace kb {

class GameObject;
class SlotTable;

/// A weak handle to a scene object. It never dangles: once the object is destroyed (at the
/// end of the frame its destroy was requested in), or its engine is, every copy reads as
/// gone.
class ObjectRef {
 public:
  ObjectRef() = default;
  explicit ObjectRef(const GameObject* object);

  /// The object, or null when it was destroyed or the handle is empty.
  GameObject* get() const;
  bool alive() const { return get() != nullptr; }
  explicit operator bool() const { return alive(); }
  GameObject* operator->() const { return get(); }
  bool operator==(const ObjectRef&) const = default;

 private:
  const SlotTable* table_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

/// One engine's slot table behind ObjectRef. Tables are never freed: an engine takes one
/// from a process-wide pool and gives it back when it is torn down, and since generations
/// only grow, a handle into a torn-down engine reads as gone even after a later engine
/// took its table over.
class SlotTable {
 public:
  /// A table for a new engine (a given-back one when there is one).
  static SlotTable* take();
  /// Gives a table back; every object in it must have been released.
  static void giveBack(SlotTable* table);

  std::uint32_t acquire(GameObject* object);
  void release(std::uint32_t index);
  GameObject* lookup(std::uint32_t index, std::uint32_t generation) const;
  std::uint32_t generation(std::uint32_t index) const { return slots_[index].generation; }

 private:
  SlotTable() = default;
  struct Slot {
    GameObject* object = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> slots_{Slot{}};  // index 0 is the empty handle
  std::vector<std::uint32_t> free_;
};

/// An engine's hold on a slot table: taken when the engine is built, given back after its
/// last object went.
class SlotLease {
 public:
  SlotLease() : table_(SlotTable::take()) {}
  ~SlotLease() { SlotTable::giveBack(table_); }
  SlotLease(const SlotLease&) = delete;
  SlotLease& operator=(const SlotLease&) = delete;
  SlotTable& operator*() const { return *table_; }

 private:
  SlotTable* table_;
};

}  // namespace kb
