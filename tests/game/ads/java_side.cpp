/*
 * Finds the JVM already running in the process and calls static Java methods through JNI. Each
 * exported function fetches the environment anew, looks up its class and method, and drops its
 * local references before returning. A JVM must be running, and the calling thread must already be
 * attached to it.
 */
#include "tests/game/ads/java_side.hpp"

#include <dlfcn.h>
#include <jni.h>

#include <stdexcept>

namespace kb::test {

namespace {

// The symbol is looked up at run time among the loaded libraries, so this code needs no link to
// libjvm. Without the library or a JVM it throws.
JNIEnv* env() {
  using GetVms = jint (*)(JavaVM**, jsize, jsize*);
  auto get = reinterpret_cast<GetVms>(dlsym(RTLD_DEFAULT, "JNI_GetCreatedJavaVMs"));
  if (!get) throw std::runtime_error("libjvm is not loaded");
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (get(&vm, 1, &count) != JNI_OK || count == 0) throw std::runtime_error("no JVM runs");
  JNIEnv* e = nullptr;
  vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8);
  return e;
}

// Returns a local reference that the caller has to delete.
jclass plugin(JNIEnv* e) { return e->FindClass("com/moxtel/admobplugin/MoxtelAdMobPlugin"); }

}  // namespace

std::string javaCallLog() {
  JNIEnv* e = env();
  jclass c = plugin(e);
  jmethodID m = e->GetStaticMethodID(c, "callLog", "()Ljava/lang/String;");
  auto s = static_cast<jstring>(e->CallStaticObjectMethod(c, m));
  const char* chars = e->GetStringUTFChars(s, nullptr);
  // Copied before the release, after which `chars` is no longer valid.
  std::string out = chars;
  e->ReleaseStringUTFChars(s, chars);
  e->DeleteLocalRef(s);
  e->DeleteLocalRef(c);
  return out;
}

void javaClearCallLog() {
  JNIEnv* e = env();
  jclass c = plugin(e);
  e->CallStaticVoidMethod(c, e->GetStaticMethodID(c, "clearCallLog", "()V"));
  e->DeleteLocalRef(c);
}

void javaSend(const std::string& object, const std::string& method, const std::string& argument) {
  JNIEnv* e = env();
  jclass c = e->FindClass("com/moxtel/bridge/GameMessages");
  jmethodID m = e->GetStaticMethodID(c, "send", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  jstring o = e->NewStringUTF(object.c_str()), me = e->NewStringUTF(method.c_str()),
          a = e->NewStringUTF(argument.c_str());
  e->CallStaticVoidMethod(c, m, o, me, a);
  // A native thread that stays attached does not get its local references freed by a return to
  // Java, so repeated calls would pile them up.
  for (jobject r :
       {static_cast<jobject>(o), static_cast<jobject>(me), static_cast<jobject>(a), static_cast<jobject>(c)})
    e->DeleteLocalRef(r);
}

}  // namespace kb::test
