// Physics figures: the test street's fixed step with the angkot driving through 50 trigger
// volumes, and the car controller's own step (time and heap allocations).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "bench/alloc_counter.hpp"
#include "platform/colliders.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "player/car_controller.hpp"

namespace kb::bench {
namespace {

constexpr double kStep = 0.02;
constexpr int kTriggerVolumes = 50;

/// The test street, entered through its boot scene, with the player in the angkot driving
/// a steady circle (throttle and a third of the lock) through a ring of trigger volumes,
/// so that every lap enters and leaves them. Trigger colliders of the street itself count
/// towards the 50.
class DrivingStreet {
 public:
  DrivingStreet() : previous_(Log::setSink([](const LogLine&) {})) {
    EngineConfig config;
    config.dataRoots = {std::filesystem::path(KUMBARING_SOURCE_DIR) / "data"};
    config.fixedStep = kStep;
    engine_ = std::make_unique<Engine>(config);
    engine_->loadSceneNow("TestBoot");
    while (engine_->time() < 4) engine_->runFrame(kStep);  // entered, car placed by its saved pose
    GameObject* car = engine_->find("Car");
    controller_ = car->getComponent<CarController>();
    controller_->controllable = true;
    const glm::vec3 start = car->transform().position();
    // A ring of volumes on the circle the car drives: 2.4 m wheelbase at 0.35 of the 35
    // degree lock turns on about 11.3 m, to the right.
    const float radius = 2.4f / std::sin(glm::radians(0.35f * 35));
    const int extra = kTriggerVolumes - countTriggers();
    for (int i = 0; i < extra; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(extra);
      GameObject* v = engine_->createObject("Volume" + std::to_string(i));
      v->transform().setPosition(start + glm::vec3(radius - radius * std::cos(a), 1, radius * std::sin(a)));
      auto* box = engine_->addComponent<BoxCollider>(*v);
      box->isTrigger = true;
      box->size = {3, 2, 3};
    }
    engine_->input().setAxis("Vertical", 0.6f);
    engine_->input().setAxis("Horizontal", 0.35f);
    for (int i = 0; i < 500; ++i) engine_->runFrame(kStep);  // up to speed, circling
  }
  ~DrivingStreet() {
    engine_.reset();
    Log::setSink(previous_);
  }
  Engine& engine() { return *engine_; }
  CarController& controller() { return *controller_; }
  int countTriggers() const {
    int n = 0;
    std::vector<GameObject*> stack(engine_->roots().begin(), engine_->roots().end());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      for (const auto& c : o->components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->isTrigger && col->isActiveAndEnabled()) ++n;
      stack.insert(stack.end(), o->children().begin(), o->children().end());
    }
    return n;
  }

 private:
  Log::Sink previous_;
  std::unique_ptr<Engine> engine_;
  CarController* controller_ = nullptr;
};

// One frame of 0.02 s: exactly one fixed step (every component's fixed update, the physics
// step, the trigger callbacks) plus the frame's updates.
void BM_TestStreetFixedStep(benchmark::State& state) {
  DrivingStreet street;
  Engine& e = street.engine();
  for (auto _ : state) e.runFrame(kStep);
  state.counters["colliders"] = static_cast<double>(e.physics().colliderCount());
  state.counters["triggers"] = street.countTriggers();
  state.counters["speed_kmh"] = glm::length(e.find("Car")->getComponent<Rigidbody>()->velocity()) * 3.6;
}
BENCHMARK(BM_TestStreetFixedStep)->Unit(benchmark::kMicrosecond);

// The physics step alone (Bullet, syncing, vehicle, contacts), the wheels keeping the
// torques the controller last gave them.
void BM_TestStreetPhysicsStep(benchmark::State& state) {
  DrivingStreet street;
  PhysicsWorld& physics = street.engine().physics();
  std::vector<PhysicsWorld::ContactEvent> events;
  std::size_t contacts = 0;
  for (auto _ : state) {
    events.clear();
    physics.step(kStep, events);
    contacts += events.size();
  }
  state.counters["contact_events_per_step"] = benchmark::Counter(static_cast<double>(contacts) / state.iterations());
}
BENCHMARK(BM_TestStreetPhysicsStep)->Unit(benchmark::kMicrosecond);

// The car controller's physics step while driven: input, torques, steering and the four
// visible wheels. It must not allocate.
void BM_CarControllerStep(benchmark::State& state) {
  DrivingStreet street;
  CarController& controller = street.controller();
  const AllocStats before = allocStats();
  for (auto _ : state) controller.fixedUpdate();
  const AllocStats after = allocStats();
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(after.count - before.count) / static_cast<double>(state.iterations()));
  benchmark::DoNotOptimize(controller.currentSteerAngle);
}
BENCHMARK(BM_CarControllerStep);

}  // namespace
}  // namespace kb::bench
