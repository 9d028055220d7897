// The two-language labels: what one Say label costs per frame, and whether it allocates
// (allocations counted by bench/alloc_counter).
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/text.hpp"
#include "story/game_language.hpp"
#include "story/say.hpp"

namespace kb {
namespace {

/// An engine with the dictionary (project texts) and `labels` Say labels, started.
struct LabelScene {
  explicit LabelScene(const std::string& language, int labels, const std::string& key) {
    Log::setSink([](const LogLine&) {});
    EngineConfig config;
    config.dataRoots = {std::filesystem::path(KUMBARING_SOURCE_DIR) / "data"};
    engine = std::make_unique<Engine>(config);
    engine->prefs().setString(GameLanguage::kPrefKey, language);
    engine->addComponent<GameLanguage>(*engine->createObject("GameLanguage"));
    for (int i = 0; i < labels; ++i) {
      GameObject* o = engine->createObject("Label");
      engine->addComponent<Text>(*o);
      engine->addComponent<Say>(*o)->defaultText = key;
    }
    engine->runFrame(1.0 / 60);  // starts everything; the labels take their text
    engine->runFrame(1.0 / 60);
  }
  ~LabelScene() { Log::setSink(nullptr); }
  std::unique_ptr<Engine> engine;
};

void reportAllocations(benchmark::State& state, std::uint64_t count) {
  state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
}

// One frame of an engine holding 1,000 Say labels whose text does not change; the frame
// time divided by 1,000 is the cost of one label (the engine's own frame work included).
void BM_SayLabelsFrame(benchmark::State& state, const char* language, const char* key) {
  constexpr int kLabels = 1000;
  LabelScene scene(language, kLabels, key);
  const std::uint64_t before = bench::allocStats().count;
  for (auto _ : state) scene.engine->runFrame(1.0 / 60);
  const std::uint64_t allocs = bench::allocStats().count - before;
  state.counters["ns/label"] =
      benchmark::Counter(static_cast<double>(kLabels), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
  reportAllocations(state, allocs);
}
BENCHMARK_CAPTURE(BM_SayLabelsFrame, indonesian, "id", "Ad has been watched. Try again after later...")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SayLabelsFrame, english, "en", "Ad has been watched. Try again after later...")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SayLabelsFrame, untranslated, "id", "A story line that no row carries yet")
    ->Unit(benchmark::kMicrosecond);

// The lookup a label makes each frame, alone: a reference into the dictionary.
void BM_Translate(benchmark::State& state, const char* language, const char* key) {
  LabelScene scene(language, 0, key);
  const GameLanguage& gl = *GameLanguage::gl;
  const std::string text = key;
  const std::uint64_t before = bench::allocStats().count;
  for (auto _ : state) benchmark::DoNotOptimize(&gl.translate(text));
  reportAllocations(state, bench::allocStats().count - before);
}
BENCHMARK_CAPTURE(BM_Translate, indonesian_hit, "id", "Ad has been watched. Try again after later...");
BENCHMARK_CAPTURE(BM_Translate, indonesian_miss, "id", "crowbar");
BENCHMARK_CAPTURE(BM_Translate, english, "en", "Ad has been watched. Try again after later...");

// The public Say operation returns a copy: callers that build messages pay for it.
void BM_SayCopy(benchmark::State& state) {
  LabelScene scene("id", 0, "");
  const GameLanguage& gl = *GameLanguage::gl;
  const std::string text = "Ad has been watched. Try again after later...";
  const std::uint64_t before = bench::allocStats().count;
  for (auto _ : state) benchmark::DoNotOptimize(gl.Say(text));
  reportAllocations(state, bench::allocStats().count - before);
}
BENCHMARK(BM_SayCopy);

}  // namespace
}  // namespace kb
