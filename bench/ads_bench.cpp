// Ads figures: a static call and a callback delivery through JNI on a real JVM (and the
// stand-in), and the frame cost while a connectivity check waits for its request.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kit/ads/connectivity_check.hpp"
#include "kit/ads/moxtel_admob_plugin.hpp"
#include "platform/bridge/jni_backend.hpp"
#include "platform/bridge/standin_backend.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb::bench {
namespace {

std::unique_ptr<NativeBackend> backendOf(int kind) {
  if (kind == 0) return std::make_unique<JniBackend>();
  return std::make_unique<StandInBackend>();
}

const char* kindName(int kind) { return kind == 0 ? "jni" : "stand-in"; }

// One static call with one string argument (the plug-in only stores it).
void BM_BridgeStaticCall(benchmark::State& state) {
  Engine engine;
  engine.bridge().setBackend(backendOf(static_cast<int>(state.range(0))));
  auto plugin = engine.bridge().findClass(MoxtelAdMobPlugin::kPluginClass);
  const std::vector<std::string> args = {"ca-app-pub-0000000000000000/1000000001"};
  for (auto _ : state) plugin->callStatic("setBannerAdUnitId", args);
  state.SetLabel(kindName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_BridgeStaticCall)->Arg(0)->Arg(1);

// A callback end to end: Java posts it (the plug-in's showBannerAd answers OnBannerLoaded),
// the next frame delivers it to the bridge component, which logs it.
void BM_BridgeCallbackDelivery(benchmark::State& state) {
  Log::Sink quiet = Log::setSink([](const LogLine&) {});
  Engine engine;
  engine.bridge().setBackend(backendOf(static_cast<int>(state.range(0))));
  GameObject* o = engine.createObject("AdMob");
  auto* bridge = engine.addComponent<MoxtelAdMobPlugin>(*o);
  bridge->appId = "ca-app-pub-1~2";
  bridge->bannerAdUnitId = "banner-1";
  bridge->Initialize();
  engine.runFrame(1.0 / 60);
  for (auto _ : state) {
    bridge->ShowBanner();
    engine.bridge().deliver(engine);
  }
  state.SetLabel(kindName(static_cast<int>(state.range(0))));
  engine.destroy(o);
  engine.runFrame(1.0 / 60);
  Log::setSink(quiet);
}
BENCHMARK(BM_BridgeCallbackDelivery)->Arg(0)->Arg(1);

// An empty frame, and the same frame while a connectivity check waits on a request that a
// silent server never answers (range 1).
class CheckHolder : public Component {
 public:
  static void describe(TypeBuilder<CheckHolder>&) {}
  void start() override { startRoutine(CheckInternetConnection(engine())); }
};
KB_COMPONENT(CheckHolder);

void BM_FrameWithPendingCheck(benchmark::State& state) {
  // A listening socket that accepts nothing: the request stays pending for its 5 s timeout.
  Engine engine;
  int port = 0;
  const int fd = [&] {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(s, 16);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return s;
  }();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  for (const char* key : {"generate204BaseUrl", "connectTestBaseUrl", "cdnTraceBaseUrl"})
    engine.settings().set(key, base);
  if (state.range(0)) engine.addComponent<CheckHolder>(*engine.createObject("Gate"));
  engine.runFrame(1.0 / 60);
  for (auto _ : state) engine.runFrame(1.0 / 60);
  state.SetLabel(state.range(0) ? "check pending" : "no check");
  state.counters["outstanding"] = static_cast<double>(engine.http().outstanding());
  ::close(fd);
}
BENCHMARK(BM_FrameWithPendingCheck)->Arg(0)->Arg(1)->MinTime(0.5);

}  // namespace
}  // namespace kb::bench
