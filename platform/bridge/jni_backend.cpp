/*
 * Runs a Java VM inside the process and carries calls both ways. Outward, findClass wraps a Java
 * class and callStatic invokes its static methods with string arguments, turning Java exceptions
 * into NativeError. Inward, Java calls the registered sendMessage, which posts to the bridge held
 * in sink. The VM and sink are shared by the backends of the process: the first backend to get
 * that far starts the VM, later ones reuse it, and the last bridge attached receives the messages.
 */
#include "platform/bridge/jni_backend.hpp"

#include <dlfcn.h>
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/log.hpp"

#ifndef KUMBARING_LIBJVM
#define KUMBARING_LIBJVM ""
#endif
#ifndef KUMBARING_PLUGIN_JAR
#define KUMBARING_PLUGIN_JAR ""
#endif

namespace kb {

namespace {

using CreateVm = jint (*)(JavaVM**, void**, void*);

// Held while a backend checks for and creates the VM, because a process can create just one.
std::mutex vmMutex;
JavaVM* vm = nullptr;
// Atomic because Java may send from a thread of its own while a bridge is attached or withdrawn.
std::atomic<NativeBridge*> sink{nullptr};

// The env of the calling thread; threads the VM did not start are attached for good.
JNIEnv* env() {
  // A JNIEnv is valid on its own thread alone, so it is looked up for each use and not stored.
  JNIEnv* e = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8) == JNI_EDETACHED)
    vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr);
  return e;
}

std::string utf(JNIEnv* e, jstring s) {
  if (!s) return "";
  const char* chars = e->GetStringUTFChars(s, nullptr);
  std::string out = chars ? chars : "";
  // Java's buffer is released after the copy, so the result does not depend on the lifetime of the
  // Java string.
  if (chars) e->ReleaseStringUTFChars(s, chars);
  return out;
}

// Takes the pending exception and returns its message (the throwable's getMessage, or its
// toString when there is none). The exception is cleared before any other call.
std::string takeException(JNIEnv* e) {
  jthrowable t = e->ExceptionOccurred();
  e->ExceptionClear();
  if (!t) return "unknown Java failure";
  std::string text;
  jclass cls = e->GetObjectClass(t);
  // getMessage may return null, as for an exception made without a text; the loop then goes on to
  // toString, which names the exception class.
  for (const char* name : {"getMessage", "toString"}) {
    jmethodID m = e->GetMethodID(cls, name, "()Ljava/lang/String;");
    if (!m) {
      // A failed lookup leaves an exception of its own pending, which must go before the next JNI
      // call.
      e->ExceptionClear();
      continue;
    }
    auto s = static_cast<jstring>(e->CallObjectMethod(t, m));
    if (e->ExceptionCheck()) {
      e->ExceptionClear();
      continue;
    }
    if (s) {
      text = utf(e, s);
      e->DeleteLocalRef(s);
      break;
    }
  }
  e->DeleteLocalRef(cls);
  e->DeleteLocalRef(t);
  return text.empty() ? "unknown Java failure" : text;
}

void JNICALL sendMessage(JNIEnv* e, jclass, jstring object, jstring method, jstring argument) {
  NativeBridge* target = sink.load();
  // The strings are copied into C++ before posting, since the Java references end with this call.
  // A null string arrives as empty, and with no bridge attached the message is dropped.
  if (target) target->post({utf(e, object), utf(e, method), utf(e, argument)});
}

std::string slashed(std::string name) {
  std::replace(name.begin(), name.end(), '.', '/');
  return name;
}

// Owns a global reference to the class, which stays valid across threads and calls until the
// destructor deletes it.
class JniClass : public NativeClass {
 public:
  explicit JniClass(jclass global) : class_(global) {}
  ~JniClass() override {
    if (vm) env()->DeleteGlobalRef(class_);
  }

  void callStatic(const std::string& method, const std::vector<std::string>& args) override {
    JNIEnv* e = env();
    std::string signature = "(";
    // JNI finds a method by its exact signature. Two arguments give
    // "(Ljava/lang/String;Ljava/lang/String;)V", so the Java method must be static, return void
    // and take that many strings.
    for (std::size_t i = 0; i < args.size(); ++i) signature += "Ljava/lang/String;";
    signature += ")V";
    jmethodID id = e->GetStaticMethodID(class_, method.c_str(), signature.c_str());
    if (!id) throw NativeError(takeException(e));
    std::vector<jvalue> values(args.size());
    std::vector<jstring> strings;
    strings.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
      jstring s = e->NewStringUTF(args[i].c_str());
      if (!s) {
        // Local references are deleted by hand: a thread attached from C++ does not return to
        // Java, which would otherwise free them.
        for (jstring made : strings) e->DeleteLocalRef(made);
        throw NativeError(takeException(e));
      }
      strings.push_back(s);
      values[i].l = s;
    }
    e->CallStaticVoidMethodA(class_, id, values.data());
    const bool failed = e->ExceptionCheck();
    // The exception is taken before the cleanup and thrown after it, so a failed call releases its
    // strings too.
    std::string message = failed ? takeException(e) : std::string();
    for (jstring s : strings) e->DeleteLocalRef(s);
    if (failed) throw NativeError(message);
  }

 private:
  jclass class_;
};

}  // namespace

// Looks just at the path set at build time and loads nothing; the constructor can still fail, or
// use a path given in its options.
bool JniBackend::available() { return std::string(KUMBARING_LIBJVM) != ""; }

JniBackend::JniBackend(Options options) {
  std::lock_guard lock(vmMutex);
  // Options count only for the backend that creates the VM; once one runs, a later backend's
  // library and class path are ignored.
  if (!vm) {
    const std::string lib = options.libjvm.empty() ? KUMBARING_LIBJVM : options.libjvm;
    const std::string jar = options.classPath.empty() ? KUMBARING_PLUGIN_JAR : options.classPath;
    if (lib.empty()) throw NativeError("this build has no JVM");
    void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) throw NativeError(std::string("cannot load libjvm: ") + dlerror());
    auto create = reinterpret_cast<CreateVm>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create) throw NativeError("libjvm has no JNI_CreateJavaVM: " + lib);
    // The VM options point into this string, so it must live until the create call returns.
    std::string classPath = "-Djava.class.path=" + jar;
    // -Xrs leaves the process's signals to the game; one small serial heap keeps the VM light.
    JavaVMOption vmOptions[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                {const_cast<char*>("-Xrs"), nullptr},
                                {const_cast<char*>("-Xmx64m"), nullptr},
                                {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
                                {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
                                {const_cast<char*>("-XX:-UsePerfData"), nullptr}};
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = sizeof vmOptions / sizeof vmOptions[0];
    init.options = vmOptions;
    // A VM that does not know one of these options refuses to start, and the constructor throws.
    init.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* e = nullptr;
    JavaVM* made = nullptr;
    if (create(&made, reinterpret_cast<void**>(&e), &init) != JNI_OK || !made)
      throw NativeError("the JVM did not start (" + lib + ")");
    vm = made;
    jclass messages = e->FindClass("com/moxtel/bridge/GameMessages");
    if (!messages) throw NativeError("the message class is missing: " + takeException(e));
    // Binds the static Java method send to sendMessage; name and signature must match the Java
    // declaration exactly.
    JNINativeMethod natives[] = {{const_cast<char*>("send"),
                                  const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                                  reinterpret_cast<void*>(&sendMessage)}};
    const jint registered = e->RegisterNatives(messages, natives, 1);
    e->DeleteLocalRef(messages);
    if (registered != JNI_OK) throw NativeError("cannot register the message method: " + takeException(e));
    Log::trace("JVM started with class path " + jar);
  }
}

JniBackend::~JniBackend() {
  // A bridge going away with its backend must not stay the target of late messages; a
  // newer backend's bridge stays.
  NativeBridge* mine = attached_;
  sink.compare_exchange_strong(mine, nullptr);
}

void JniBackend::attach(NativeBridge& bridge) {
  attached_ = &bridge;
  sink.store(&bridge);
}

std::shared_ptr<NativeClass> JniBackend::findClass(const std::string& className) {
  JNIEnv* e = env();
  // JNI wants slashes in class names: "a.b.C" is looked up as "a/b/C".
  jclass local = e->FindClass(slashed(className).c_str());
  if (!local) throw NativeError(takeException(e));
  // The local reference is tied to this thread, so the wrapper gets a global one that other
  // threads can use.
  auto global = static_cast<jclass>(e->NewGlobalRef(local));
  e->DeleteLocalRef(local);
  return std::make_shared<JniClass>(global);
}

}  // namespace kb
