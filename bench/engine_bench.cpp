// Engine figures: update dispatch, tag lookup, routines, templates, scene loading,
// durable preference writes and memory per object.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "bench/alloc_counter.hpp"
#include "bench/quiet_log.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/type_registry.hpp"

namespace kb::bench {
namespace {

// A plain interface for the floor measurement: the same objects called through a base
// pointer, with two implementations so that the call stays a real virtual call.
struct Tickable {
  virtual ~Tickable() = default;
  virtual void tick() = 0;
};

struct Ticker : Component, Tickable {
  static void describe(TypeBuilder<Ticker>& t) { t.field("n", &Ticker::n); }
  int n = 0;
  void update() override { ++n; }
  void tick() override { ++n; }
};
KB_COMPONENT(Ticker);

struct OtherTickable : Tickable {
  int n = 0;
  void tick() override { n += 2; }
};
struct Waiter : Component {
  static void describe(TypeBuilder<Waiter>&) {}
  int resumes = 0;
  void start() override { startRoutine(loop()); }
  Routine loop() {
    for (;;) {
      co_await NextFrame{};
      ++resumes;
    }
  }
};
KB_COMPONENT(Waiter);

std::filesystem::path benchDir() {
  auto dir = std::filesystem::path(KUMBARING_SOURCE_DIR) / "build-bench-data";
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "resources");
  return dir;
}

std::unique_ptr<Engine> makeEngine() {
  EngineConfig c;
  c.dataRoots = {benchDir()};
  return std::make_unique<Engine>(c);
}

// Frame update of N components: the engine's loop against a plain loop of virtual calls
// over the same components.
void BM_UpdateDispatch(benchmark::State& state) {
  QuietLog quiet;
  auto e = makeEngine();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) e->addComponent<Ticker>(*e->createObject("T"));
  e->runFrame(1.0 / 60);  // starts
  for (auto _ : state) e->runFrame(1.0 / 60);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

// The same components, updated by a bare loop of virtual calls: the floor for dispatch.
void BM_PlainVirtualLoop(benchmark::State& state) {
  QuietLog quiet;
  auto e = makeEngine();
  const int n = static_cast<int>(state.range(0));
  std::vector<Tickable*> list;
  for (int i = 0; i < n; ++i) list.push_back(e->addComponent<Ticker>(*e->createObject("T")));
  OtherTickable other;
  list.push_back(&other);
  benchmark::DoNotOptimize(list.data());
  for (auto _ : state) {
    for (Tickable* t : list) t->tick();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000);

// Finding 20 tagged objects among N: the cost should not grow with N.
void BM_FindAllWithTag(benchmark::State& state) {
  QuietLog quiet;
  auto e = makeEngine();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* o = e->createObject("O" + std::to_string(i));
    if (i % (n / 20) == 0) o->setTag("Objective");
  }
  std::size_t found = 0;
  for (auto _ : state) {
    auto list = e->findAllWithTag("Objective");
    found = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FindAllWithTag)->Arg(100)->Arg(10000);

// One routine resume: N routines each waiting a frame, resumed per frame.
void BM_RoutineResume(benchmark::State& state) {
  QuietLog quiet;
  auto e = makeEngine();
  const int n = 1000;
  for (int i = 0; i < n; ++i) e->addComponent<Waiter>(*e->createObject("W"));
  e->runFrame(1.0 / 60);
  auto frameOnly = [&] { e->runFrame(1.0 / 60); };
  for (auto _ : state) frameOnly();
  state.counters["ns_per_resume"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume);

void writeTemplate() {
  std::ofstream out(benchDir() / "resources/Ten.json");
  out << R"({"name": "Ten", "components": [{"type": "Ticker"}], "children": [)";
  for (int i = 0; i < 9; ++i)
    out << (i ? "," : "") << R"({"name": "C)" << i << R"(", "position": [1, 2, 3], "components": [{"type": "BoxCollider", "isTrigger": true}]})";
  out << "]}";
}

// Instantiate a 10-object template and destroy it again (the destroy applies at the end
// of the frame, so one frame is part of each iteration).
void BM_InstantiateDestroyTemplate(benchmark::State& state) {
  QuietLog quiet;
  writeTemplate();
  auto e = makeEngine();
  e->destroy(e->instantiate("Ten"));  // parse and cache outside the loop
  e->runFrame(1.0 / 60);
  for (auto _ : state) {
    e->destroy(e->instantiate("Ten"));
    e->runFrame(1.0 / 60);
  }
}
BENCHMARK(BM_InstantiateDestroyTemplate);

// Destroying N objects of one name under one parent (a long player list closing), one by
// one in one frame: the cost per object must not grow with N.
void BM_DestroyManyOfOneName(benchmark::State& state) {
  QuietLog quiet;
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto e = makeEngine();
    GameObject* content = e->createObject("Content");
    std::vector<GameObject*> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) rows.push_back(e->createObject("LeaderboardRow", content));
    e->runFrame(1.0 / 60);
    state.ResumeTiming();
    for (GameObject* row : rows) e->destroy(row);
    e->runFrame(1.0 / 60);
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyManyOfOneName)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame(benchmark::State& state) {
  QuietLog quiet;
  auto e = makeEngine();
  for (auto _ : state) e->runFrame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame);

// Loading a 1,000-object scene file: read, parse, validate, create, awake.
void BM_LoadSceneFile1000(benchmark::State& state) {
  QuietLog quiet;
  {
    std::ofstream out(benchDir() / "scenes/Big.json");
    out << R"({"scene": "Big", "objects": [)";
    for (int i = 0; i < 1000; ++i)
      out << (i ? "," : "") << R"({"name": "Obj)" << i << R"(", "tag": "T)" << i % 7 << R"(", "position": [)" << i
          << R"(, 0, 1], "rotation": [0, 90, 0], "components": [{"type": "BoxCollider", "size": [1, 2, 1], "isTrigger": )"
          << (i % 2 ? "true" : "false") << R"(}, {"type": "Ticker", "n": 3}]})";
    out << "]}";
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto e = makeEngine();
    state.ResumeTiming();
    bool ok = e->loadSceneNow("Big");
    benchmark::DoNotOptimize(ok);
    if (state.range(0)) e->runFrame(0.02);  // with the first physics step (broad phase filled)
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadSceneFile1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The part of the load above that reads, parses and validates the file.
void BM_ParseSceneFile1000(benchmark::State& state) {
  for (auto _ : state) {
    Resources r({benchDir()});
    benchmark::DoNotOptimize(&r.scene("Big"));
  }
}
BENCHMARK(BM_ParseSceneFile1000)->Unit(benchmark::kMillisecond);

void BM_JsonParseOnly1000(benchmark::State& state) {
  std::ifstream in(benchDir() / "scenes/Big.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : state) benchmark::DoNotOptimize(parseJson(text));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonParseOnly1000)->Unit(benchmark::kMillisecond);

// Durable writes: one committed upsert (WAL, synchronous=FULL) against writing a small
// file with fsync and rename (and the directory fsync that makes the rename durable).
void reportLatencies(benchmark::State& state, std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
}

void BM_PrefWriteDurable(benchmark::State& state) {
  QuietLog quiet;
  const auto path = benchDir() / "prefs-bench.db";
  std::filesystem::remove(path);
  PrefStore p(path.string());
  std::vector<double> us;
  int i = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    p.setString("KumbaringGame-scene", "RumahTambalBan" + std::to_string(i++ % 10));
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  reportLatencies(state, us);
}
BENCHMARK(BM_PrefWriteDurable)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// One save of the progress: seven keys, written one commit each (0) or as one batch (1).
void BM_PrefSaveProgress(benchmark::State& state) {
  QuietLog quiet;
  const auto path = benchDir() / "prefs-save-bench.db";
  std::filesystem::remove(path);
  PrefStore p(path.string());
  const bool batched = state.range(0) == 1;
  std::vector<double> us;
  int i = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    std::optional<PrefStore::Batch> batch;
    if (batched) batch.emplace(p.beginBatch());
    const std::string n = std::to_string(i++ % 10);
    p.setString("KumbaringGame-scene", "RumahTambalBan" + n);
    p.setString("KumbaringGame-startPoint", "StartPoint" + n);
    p.setString("KumbaringGame-currentAction", "RumahTambalBan-Act" + n);
    p.setString("KumbaringGame-angkotPos", "0.1,2.5,-3," + n);
    p.setInt("KumbaringGame-headLightOn", i % 2);
    p.setInt("KumbaringGame-graphicq", 3);
    p.setInt("KumbaringGame-camsens", 50);
    if (batch) batch->commit();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  reportLatencies(state, us);
}
BENCHMARK(BM_PrefSaveProgress)->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_SmallFileFsyncRename(benchmark::State& state) {
  const auto dir = benchDir();
  const auto tmp = (dir / "small.json.tmp").string(), dst = (dir / "small.json").string();
  const std::string body = R"({"KumbaringGame-scene":"RumahTambalBan"})";
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::write(fd, body.data(), body.size()) < 0) state.SkipWithError("write failed");
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), dst.c_str());
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dfd);
    ::close(dfd);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  reportLatencies(state, us);
}
BENCHMARK(BM_SmallFileFsyncRename)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Heap bytes per empty object (the object, its slot, the index entries).
void BM_MemoryPerEmptyObject(benchmark::State& state) {
  QuietLog quiet;
  auto e = makeEngine();
  const int n = 10000;
  double perObject = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AllocStats before = allocStats();
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) e->createObject("Empty");
    state.PauseTiming();
    perObject = static_cast<double>(allocStats().bytes - before.bytes) / n;
    for (GameObject* r : std::vector<GameObject*>(e->roots())) e->destroy(r);
    e->runFrame(1.0 / 60);
    state.ResumeTiming();
  }
  state.counters["bytes_per_object"] = perObject;
  state.counters["sizeof_GameObject"] = sizeof(GameObject);
}
BENCHMARK(BM_MemoryPerEmptyObject)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kb::bench
