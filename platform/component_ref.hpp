#pragma once
#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// A weak handle to a component: reads as gone once the component's object is destroyed.
template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(T* component)  // NOLINT: converting from a live pointer is the point
      : object_(component ? &static_cast<const Component*>(component)->gameObject() : nullptr),
        component_(component) {}

  T* get() const { return object_.alive() ? component_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  GameObject* object() const { return object_.get(); }

 private:
  ObjectRef object_;
  T* component_ = nullptr;
};

/// The name of a resource template, as set in scene data with {"template": "Name"}.
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
};

}  // namespace kb
