#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object_ref.hpp"
#include "platform/transform.hpp"

namespace kb {

class Component;
class Engine;

/// A node of the scene graph: name, tag, own active flag, transform, children, components.
/// Objects are created and destroyed only through the Engine, which owns them.
class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  /// True when this object and all its ancestors are active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates; components get on-enable / on-disable and deactivation stops
  /// the routines of every component below.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  /// The child with this name, or a path "A/B" below this object; null when absent.
  GameObject* findChild(std::string_view path) const;
  /// Re-parents; with `keepWorld` the world placement is kept, otherwise the local one.
  void setParent(GameObject* parent, bool keepWorld = true);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  /// The first component whose registered type name is `typeName`.
  Component* getComponent(std::string_view typeName) const;
  /// The first component of type T on this object or below it (depth first).
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;

  /// Name of the scene the object belongs to ("DontDestroyOnLoad" once it survives loads).
  const std::string& sceneName() const { return sceneName_; }
  /// True from a destroy request until the object is removed at the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }
  ObjectRef ref() const { return ObjectRef(this); }
  Engine& engine() const { return engine_; }
  /// Order of creation; finding by name or tag returns objects in this order.
  std::uint64_t sequence() const { return sequence_; }
  std::uint32_t slot() const { return slot_; }
  /// "Root/Child/Leaf" names from the root down to this object.
  std::string path() const;

 private:
  friend class Engine;
  void refreshActive(bool parentActive);

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string sceneName_;
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint64_t sequence_ = 0;
  std::uint32_t slot_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  bool survivesLoads_ = false;
};

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (GameObject* child : children_)
    if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

}  // namespace kb
