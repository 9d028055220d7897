/*
 * Takes messages from the native side into a queue under a mutex and hands them to scene
 * components on the thread that calls deliver. Posting only appends; delivery takes the whole
 * queue at once, looks up each target by name and calls the first of its components whose type has
 * a one-argument operation of that name.
 */
#include "platform/bridge/native_bridge.hpp"

#include "platform/bridge/standin_backend.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

NativeBridge::NativeBridge() { setBackend(std::make_unique<StandInBackend>()); }

NativeBridge::~NativeBridge() = default;

void NativeBridge::setBackend(std::unique_ptr<NativeBackend> backend) {
  if (!backend) return;
  // The assignment destroys the previous backend before the new one is attached. Messages already
  // queued stay and are still delivered.
  backend_ = std::move(backend);
  backend_->attach(*this);
}

void NativeBridge::post(NativeMessage message) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(message));
}

std::size_t NativeBridge::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void NativeBridge::deliver(Engine& engine) {
  std::vector<NativeMessage> batch;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return;
    // Emptying the queue and releasing the lock before any call lets an operation post again
    // without deadlocking on the mutex.
    batch.swap(queue_);
  }
  for (const NativeMessage& m : batch) {
    GameObject* target = engine.find(m.object);
    if (!target || target->destroyRequested()) {
      Log::warning("Native message '" + m.method + "' for missing object '" + m.object + "' dropped");
      continue;
    }
    bool answered = false;
    for (const auto& c : target->components()) {
      const MethodSpec* operation = c->type().method(m.method);
      if (!operation || operation->arity != 1) continue;
      answered = true;
      try {
        operation->call(*c, {Json(m.argument)});
      } catch (const std::exception& e) {
        Log::error("Native message '" + m.method + "' to '" + m.object + "' failed: " + e.what());
      }
      break;
    }
    if (!answered)
      Log::warning("Native message '" + m.method + "' dropped: no component of '" + m.object + "' answers it");
  }
}

}  // namespace kb
