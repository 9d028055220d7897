/*
 * Sets up runs for the ad tests: the given files are written to the run's own folder, which a
 * SceneHarness takes as an overlay. Recorder components in the scenes turn bound events into log
 * lines.
 */
#include "tests/game/ads/ads_fixture.hpp"

#include "platform/type_registry.hpp"
#include "tests/platform/probe.hpp"

namespace kb::test {

namespace {

// Writes one line per event it hears, so tests can read what a scene-bound event passed.
class AdEventRecorder : public Component {
 public:
  static void describe(TypeBuilder<AdEventRecorder>& t) {
    t.method("Heard", &AdEventRecorder::Heard).method("HeardNothing", &AdEventRecorder::HeardNothing);
  }
  void Heard(const std::string& text) { Log::info("event " + gameObject().name() + " " + text); }
  void HeardNothing() { Log::info("event " + gameObject().name() + " (none)"); }
};

KB_COMPONENT(AdEventRecorder);

}  // namespace

AdsRun::AdsRun(const std::vector<std::pair<std::string, std::string>>& files, const std::string& settings,
               std::uint64_t seed) {
  // The harness receives paths, not contents, so the files are written before it is created.
  for (const auto& [path, text] : files) writeFile(dir.file(path), text);
  HarnessOptions o;
  o.overlays = {dir.path().string()};
  o.seed = seed;
  // With empty settings no file is written and settingsPath keeps its default.
  if (!settings.empty()) {
    writeFile(dir.file("test-settings.json"), settings);
    o.settingsPath = dir.file("test-settings.json");
  }
  h = std::make_unique<SceneHarness>(o);
}

std::vector<std::string> AdsRun::linesStartingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const LogLine& l : h->log().lines())
    if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
  return out;
}

std::string sceneWithFacade(const std::string& extraObjects, const std::string& facadeFields) {
  // facadeFields lands directly after the NoNetAlert field, so it needs a leading comma unless
  // empty. extraObjects must come without one, as the separator is added here.
  return R"({"objects": [
    {"name": "GameManager", "components": [{"type": "GameManager"}]},
    {"name": "Ads", "components": [{"type": "TNAdmob", "NoNetAlert": {"template": "NoNetAlert"})" +
         facadeFields + R"(}]})" + (extraObjects.empty() ? "" : ",\n" + extraObjects) + "]}";
}

}  // namespace kb::test
