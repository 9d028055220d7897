// Static colliders at scale: a frame of a scene holding only static box colliders with
// nothing moving, and the load of such a scene with its first physics step, at 1,000,
// 5,000 and 20,000 colliders.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/quiet_log.hpp"
#include "platform/colliders.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace kb::bench {
namespace {

std::filesystem::path dataDir() {
  auto dir = std::filesystem::path(KUMBARING_SOURCE_DIR) / "build-bench-data" / "static-colliders";
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "resources");
  return dir;
}

// A town block laid out as a grid of crates and walls, every fourth turned, under five
// parents (so a collider's pose depends on its parent's).
std::string writeScene(int count) {
  const std::string name = "Static" + std::to_string(count);
  std::ofstream out(dataDir() / "scenes" / (name + ".json"));
  out << R"({"scene": ")" << name << R"(", "objects": [)";
  constexpr int kGroups = 5;
  for (int g = 0; g < kGroups; ++g) {
    out << (g ? "," : "") << R"({"name": "Block)" << g << R"(", "position": [)" << g * 400 << R"(, 0, 0], "children": [)";
    for (int i = g; i < count; i += kGroups) {
      const int x = i % 141, z = i / 141;
      out << (i != g ? "," : "") << R"({"name": "Box)" << i << R"(", "position": [)" << x * 2.5 << ", " << (i % 3) * 0.5
          << ", " << z * 2.5 << R"(], "rotation": [0, )" << (i % 4 ? 0 : 30)
          << R"(, 0], "components": [{"type": "BoxCollider", "size": [2, 1, 1.5]}]})";
    }
    out << "]}";
  }
  out << "]}";
  return name;
}

std::unique_ptr<Engine> makeEngine() {
  EngineConfig c;
  c.dataRoots = {dataDir()};
  c.fixedStep = 0.02;
  return std::make_unique<Engine>(c);
}

// One 0.02 s frame (one fixed step) with every collider at rest.
void BM_StaticCollidersFrame(benchmark::State& state) {
  QuietLog quiet;
  const std::string scene = writeScene(static_cast<int>(state.range(0)));
  auto e = makeEngine();
  if (!e->loadSceneNow(scene)) state.SkipWithError("scene did not load");
  for (int i = 0; i < 10; ++i) e->runFrame(0.02);
  for (auto _ : state) e->runFrame(0.02);
  state.counters["colliders"] = static_cast<double>(e->physics().colliderCount());
}
BENCHMARK(BM_StaticCollidersFrame)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Loading the same scene file (read, parse, create, awake) plus its first frame, in which
// the broad phase is filled.
void BM_StaticCollidersLoad(benchmark::State& state) {
  QuietLog quiet;
  const std::string scene = writeScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto e = makeEngine();
    state.ResumeTiming();
    bool ok = e->loadSceneNow(scene);
    benchmark::DoNotOptimize(ok);
    e->runFrame(0.02);
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StaticCollidersLoad)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kb::bench
