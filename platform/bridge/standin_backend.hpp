#pragma once
#include <memory>
#include <string>

#include "platform/bridge/native_bridge.hpp"

namespace kb {

/// The native side without a JVM: it knows one class, the desktop AdMob plug-in
/// ("com.moxtel.admobplugin.MoxtelAdMobPlugin"), and answers its static calls with the same
/// callbacks, texts and exceptions as the Java class of platform/bridge/java. Any other
/// class is missing, as on a device without the plug-in.
class StandInBackend : public NativeBackend {
 public:
  StandInBackend();
  ~StandInBackend() override;
  std::string name() const override { return "stand-in"; }
  std::shared_ptr<NativeClass> findClass(const std::string& className) override;
  void attach(NativeBridge& bridge) override;

 private:
  class AdMobPlugin;
  std::shared_ptr<AdMobPlugin> admob_;
};

}  // namespace kb
