#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>

namespace kb {

class Component;
class Engine;

/// What a suspended routine waits for.
struct WaitCondition {
  enum class Kind { None, Seconds, Frame, Until };
  Kind kind = Kind::None;
  double seconds = 0;
  double began = 0;
  std::uint64_t frame = 0;
  std::function<bool()> until;
};

/// A timed routine: a coroutine started on a component with Component::startRoutine.
/// It runs at once up to its first wait, then resumes in the frame loop after the updates,
/// in start order. It belongs to its component and stops, unfinished, when the component's
/// object is destroyed or deactivated.
///
///   Routine PositionThePlayer() { co_await WaitSeconds{1.5}; ... }
struct WaitUntil;

class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    template <class Awaitable>
    Awaitable&& await_transform(Awaitable&& a) noexcept {
      return static_cast<Awaitable&&>(a);
    }
    /// GCC 12 destroys temporaries of a co_await operand twice: a WaitUntil built in the
    /// co_await expression (and the closure inside it) would be destroyed twice. Name it
    /// first: `WaitUntil ready{...}; co_await ready;` (trivial waits such as WaitSeconds
    /// and WaitForRequest are safe as temporaries).
    void await_transform(WaitUntil&&) = delete;

    Engine* engine = nullptr;
    WaitCondition wait;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  /// Gives up ownership of the coroutine frame (the engine takes it).
  Handle release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  Handle handle_;
};

/// Identifies a running routine so that its owner can stop it.
using RoutineId = std::uint64_t;

/// Waits until scene time has advanced by at least `seconds` since the wait began.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits until the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Waits until `condition` is true; checked once a frame in the routine phase. Name it
/// before awaiting it (see Routine::promise_type::await_transform).
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace kb
