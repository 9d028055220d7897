/*
 * Turns a component's lifecycle hooks, trigger contacts and method calls into log lines that tests
 * can search or count, and writes the scene files those tests load. Fields filled from a scene
 * choose the name in each line and switch on the noisier output: per-frame updates and a delayed
 * line from a routine. Count is the exception, adding to a number without logging.
 */
#pragma once
#include <fstream>
#include <string>

#include "platform/colliders.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb::test {

/// Logs every hook as "<object> <hook>", so tests can read the engine's call order.
class Probe : public Component {
 public:
  static void describe(TypeBuilder<Probe>& t) {
    t.field("label", &Probe::label)
        .field("waitSeconds", &Probe::waitSeconds)
        .field("logUpdates", &Probe::logUpdates)
        .field("target", &Probe::target)
        .method("Ping", &Probe::Ping)
        .method("Say", &Probe::Say)
        .method("Count", &Probe::Count);
  }
  std::string label;
  float waitSeconds = -1;  // >= 0: start a routine that waits this long, then logs
  bool logUpdates = false;
  ObjectRef target;
  int count = 0;

  void Ping() { Log::info(name() + " Ping"); }
  void Say(const std::string& text) { Log::info(name() + " Say " + text); }
  void Count(int n) { count += n; }

 protected:
  // The label replaces only the probe's own name; the other side of a trigger line always goes by
  // its object's name.
  std::string name() const { return label.empty() ? gameObject().name() : label; }
  void awake() override { Log::info(name() + " awake"); }
  void onEnable() override { Log::info(name() + " enable"); }
  void start() override {
    Log::info(name() + " start");
    // Zero also starts the routine; only a negative wait, the default, leaves it out.
    if (waitSeconds >= 0) startRoutine(waitThenLog());
  }
  void update() override {
    if (logUpdates) Log::info(name() + " update");
  }
  void onDisable() override { Log::info(name() + " disable"); }
  void onDestroy() override { Log::info(name() + " destroy"); }
  void onTriggerEnter(Collider& other) override { Log::info(name() + " enter " + other.gameObject().name()); }
  void onTriggerExit(Collider& other) override { Log::info(name() + " exit " + other.gameObject().name()); }

 private:
  Routine waitThenLog() {
    co_await WaitSeconds{waitSeconds};
    Log::info(name() + " waited");
  }
};

inline void writeFile(const std::string& path, const std::string& text) {
  // An output stream does not create missing directories, so the parent path has to exist first.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace kb::test
