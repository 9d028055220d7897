/*
 * Passes a component's enable changes and routine calls to its engine, manages the ownership of
 * coroutine frames, and records what a suspended routine waits for. The awaiters only store a
 * condition in the routine's promise, with the time or frame at which the wait began.
 */
#include "platform/component.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

void Component::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  // Changed before the engine is told, so it sees the new state; setting the same value again
  // returns above and notifies nobody.
  enabled_ = enabled;
  if (object_) object_->engine().componentEnabledChanged(*this);
}

RoutineId Component::startRoutine(Routine routine) { return engine().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(RoutineId id) { engine().stopRoutine(*this, id); }
void Component::stopAllRoutines() { engine().stopRoutines(*this); }

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrowing is how the active exception's type is found. Both handlers swallow it, so the
    // error ends this routine without reaching the code that resumed it.
    throw;
  } catch (const std::exception& e) {
    Log::error(std::string("Timed routine stopped by an error: ") + e.what());
  } catch (...) {
    Log::error("Timed routine stopped by an unknown error");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    // Leaves a single owner, so the frame is not destroyed twice.
    other.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = WaitCondition{WaitCondition::Kind::Seconds, seconds, p.engine->time(), 0, {}};
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = WaitCondition{WaitCondition::Kind::Frame, 0, 0, p.engine->frameCount(), {}};
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  h.promise().wait = WaitCondition{WaitCondition::Kind::Until, 0, 0, 0, condition};
}

}  // namespace kb
