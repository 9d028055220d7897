#pragma once
#include <cstdint>

namespace kb {

class GameObject;

/// A weak handle to a scene object. It never dangles: once the object is destroyed (at the
/// end of the frame its destroy was requested in) every copy reads as gone.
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
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

/// Slot table behind ObjectRef. Generations only grow, so handles from an engine that has
/// been torn down read as gone in the next one.
class ObjectSlots {
 public:
  static std::uint32_t acquire(GameObject* object);
  static void release(std::uint32_t index);
  static GameObject* lookup(std::uint32_t index, std::uint32_t generation);
  static std::uint32_t generation(std::uint32_t index);
};

}  // namespace kb
