#pragma once
#include <string>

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
  // The per-frame hooks. Their base versions tell the engine that the type does not use
  // them, so it stops calling them: an override must not call the base version.
  virtual void fixedUpdate();
  virtual void update();
  virtual void lateUpdate();
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}

 private:
  friend class Engine;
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
