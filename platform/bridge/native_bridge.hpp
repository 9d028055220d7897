#pragma once
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace kb {

class Engine;

/// A failure inside the native runtime (a Java exception, a missing class or method). The
/// message is the native exception's message.
class NativeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A handle to one native class; calls its static methods with string arguments.
class NativeClass {
 public:
  virtual ~NativeClass() = default;
  /// Calls the static void method `method` taking one String per argument. Throws
  /// NativeError when the method is missing or throws.
  virtual void callStatic(const std::string& method, const std::vector<std::string>& args) = 0;
};

/// A message from the native side to a scene object: operation `method` of a component on
/// the object named `object`, with one string.
struct NativeMessage {
  std::string object;
  std::string method;
  std::string argument;
};

class NativeBridge;

/// One way of reaching native code: a real JVM through JNI, or the stand-in.
class NativeBackend {
 public:
  virtual ~NativeBackend() = default;
  /// "jni" or "stand-in", for logs.
  virtual std::string name() const = 0;
  /// The class by its fully qualified name ("com.example.Plugin"); throws NativeError when
  /// it does not exist.
  virtual std::shared_ptr<NativeClass> findClass(const std::string& className) = 0;
  /// Called once when plugged into a bridge: where native callbacks are to be posted.
  virtual void attach(NativeBridge& bridge) = 0;
};

/// The game's bridge to the native runtime, owned by the engine. Game code calls static
/// methods through it without knowing which backend runs; callbacks posted from the native
/// side (from any thread) are queued and delivered on the main thread at the start of the
/// next frame, in the order they were posted. A message for an object that does not exist
/// (or has no component answering the method) is logged and dropped.
class NativeBridge {
 public:
  NativeBridge();
  ~NativeBridge();
  NativeBridge(const NativeBridge&) = delete;
  NativeBridge& operator=(const NativeBridge&) = delete;

  /// Replaces the backend (a null pointer is ignored). The stand-in runs until one is set.
  void setBackend(std::unique_ptr<NativeBackend> backend);
  NativeBackend& backend() { return *backend_; }

  /// See NativeBackend::findClass.
  std::shared_ptr<NativeClass> findClass(const std::string& className) { return backend_->findClass(className); }

  /// Queues a message for the next frame. Safe from any thread.
  void post(NativeMessage message);
  /// Messages posted and not yet delivered.
  std::size_t pending() const;
  /// Delivers the messages posted before this call (the engine calls it at the start of
  /// each frame); messages posted while delivering wait for the next call.
  void deliver(Engine& engine);

 private:
  std::unique_ptr<NativeBackend> backend_;
  mutable std::mutex mutex_;
  std::vector<NativeMessage> queue_;
};

}  // namespace kb
