#pragma once
#include <memory>
#include <string>

#include "platform/bridge/native_bridge.hpp"

namespace kb {

/// The Android mechanism, on a real JVM: static calls through JNI, callbacks through the
/// native method com.moxtel.bridge.GameMessages.send, registered with RegisterNatives.
///
/// libjvm is loaded at run time (dlopen) and the VM is started once per process with
/// JNI_CreateJavaVM; it is never destroyed, because a process cannot start a second one.
/// Later backends join the running VM (their class path is then the first one's). The
/// native method posts to the bridge of the backend attached last.
class JniBackend : public NativeBackend {
 public:
  struct Options {
    /// Path of libjvm.so; empty: the one found at build time.
    std::string libjvm;
    /// Class path holding the plug-in classes; empty: the jar built with the project.
    std::string classPath;
  };

  /// Starts or joins the VM; throws NativeError when libjvm cannot be loaded or the VM
  /// cannot start or the message class is missing.
  explicit JniBackend(Options options = {});
  ~JniBackend() override;

  std::string name() const override { return "jni"; }
  std::shared_ptr<NativeClass> findClass(const std::string& className) override;
  void attach(NativeBridge& bridge) override;

  /// True when this build has a JVM to run (the project was configured with one).
  static bool available();

 private:
  NativeBridge* attached_ = nullptr;
};

}  // namespace kb
