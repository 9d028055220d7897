#pragma once
#include <string>
#include <type_traits>

#include "platform/game_object.hpp"
#include "platform/routine.hpp"

namespace kb {

class Collider;
class Engine;
struct TypeInfo;
/// Declares a component type's fields and operations (platform/type_registry.hpp); a
/// component's header names it in `describe` and needs no more of the registry.
template <class C>
class TypeBuilder;

/// Which per-frame hooks a component type overrides, told from its declarations: a hook
/// named through the type that still has the base's member-pointer type is inherited
/// unchanged. A hook the type declares non-public cannot be named here, and counts as
/// overridden.
struct ComponentHooks {
  template <class T>
  static constexpr bool fixedUpdate = !requires { requires std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>; };
  template <class T>
  static constexpr bool update = !requires { requires std::is_same_v<decltype(&T::update), void (Component::*)()>; };
  template <class T>
  static constexpr bool lateUpdate = !requires { requires std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>; };
};

/// Base of every behaviour attached to a scene object.
///
/// The engine calls the hooks in this order (see docs/architecture.md for the frame):
/// awake and on-enable when the object is created active (or first activated), start once
/// before the first update, then fixed update / update / late update every frame while the
/// component is active and enabled, trigger enter/exit on contacts, on-disable when it stops
/// being active and on-destroy when its object is destroyed.
class Component {
 public:
  virtual ~Component() = default;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Engine& engine() const { return object_->engine(); }
  /// The registered type (name, fields, operations).
  const TypeInfo& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

  /// Starts a timed routine owned by this component; it runs now up to its first wait.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

 protected:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // The per-frame hooks. A type that does not override one is never listed for it (the
  // registry tells from the type's declarations), so empty hooks cost nothing.
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}

 private:
  friend class Engine;
  friend struct ComponentHooks;
  void refreshRunnable() { runnable_ = started_ && enabled_ && object_->activeInHierarchy(); }

  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  std::uint64_t startFrame_ = 0;  // first frame whose start phase may start this component
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableSent_ = false;  // on-enable delivered and on-disable not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool runnable_ = false;  // started, enabled, active: gets updates
  bool dead_ = false;      // destroyed; memory goes at the end of the batch
};

}  // namespace kb
