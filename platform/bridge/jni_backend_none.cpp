// The JNI backend of a build configured without a JDK: it cannot start.
#include "platform/bridge/jni_backend.hpp"

namespace kb {

bool JniBackend::available() { return false; }
JniBackend::JniBackend(Options) { throw NativeError("this build has no JVM (configured with KUMBARING_JVM=OFF)"); }
JniBackend::~JniBackend() = default;
std::shared_ptr<NativeClass> JniBackend::findClass(const std::string& className) { throw NativeError(className); }
void JniBackend::attach(NativeBridge& bridge) { attached_ = &bridge; }

}  // namespace kb
