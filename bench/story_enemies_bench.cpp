// Ghosts and markers: the turn-and-advance step, a frame of 100 ghosts of each kind, and
// an objective-marker frame with 3 tags and 50 targets among many other objects.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/game_manager.hpp"
#include "enemies/enemy_chasing_player.hpp"
#include "enemies/enemymover.hpp"
#include "enemies/moxtel_enemy_mover.hpp"
#include "enemies/turn_and_advance.hpp"
#include "enemies/walk_patrol.hpp"
#include "bench/quiet_log.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/camera.hpp"
#include "platform/ui/rect_transform.hpp"
#include "story/blinking_marker.hpp"

namespace kb::bench {
namespace {

constexpr int kGhosts = 100;

glm::vec3 ring(int i, float radius) {
  const float a = 6.2831853f * static_cast<float>(i) / kGhosts;
  return {radius * std::cos(a), 0, radius * std::sin(a)};
}

// The step alone, 100 transforms turning towards a target that circles them.
void BM_TurnAndAdvanceStep(benchmark::State& state) {
  Engine e;
  std::vector<Transform*> ghosts;
  for (int i = 0; i < kGhosts; ++i) {
    Transform& t = e.createObject("Ghost")->transform();
    t.setPosition(ring(i, 8));
    ghosts.push_back(&t);
  }
  float phase = 0;
  for (auto _ : state) {
    phase += 0.01f;
    const glm::vec3 target{3 * std::cos(phase), 0.5f, 3 * std::sin(phase)};
    for (Transform* t : ghosts) turnAndAdvance(*t, target, 3, 1, true, 0.02f);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_ghost"] =
      benchmark::Counter(kGhosts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TurnAndAdvanceStep);

enum GhostKind { kChaser, kHoming, kArmed, kWalker };

// A whole engine frame of 100 ghosts of one kind, each taking one step per frame (the
// frame time is the physics step, so walkers step once too). The player circles inside
// the chase band, so every ghost moves every frame.
void BM_GhostFrame(benchmark::State& state) {
  QuietLog quiet;
  Engine e;
  const auto kind = static_cast<GhostKind>(state.range(0));
  e.addComponent<GameManager>(*e.createObject("GameManager"));
  GameObject* player = e.createObject("PlayerArmature");
  e.createObject("PlayerFoot", player);
  GameObject* route = e.createObject("Route");
  for (int i = 0; i < 5; ++i) e.createObject("WP", route)->transform().setPosition(ring(i * 20, 6));
  for (int i = 0; i < kGhosts; ++i) {
    GameObject* g = e.createObject("Ghost");
    g->transform().setPosition(ring(i, 4));
    switch (kind) {
      case kChaser: {
        GameObject* model = e.createObject("Model", g);
        e.addComponent<Animator>(*model)->parameters = {"isChasing"};
        e.addComponent<EnemyChasingPlayer>(*g)->animatedCharacter = ObjectRef(model);
        break;
      }
      case kHoming: e.addComponent<enemymover>(*g); break;
      case kArmed: e.addComponent<MoxtelEnemyMover>(*g)->WaitTime = 0; break;
      case kWalker: e.addComponent<WalkPatrol>(*g)->WayPointsParent = ObjectRef(route); break;
    }
  }
  const double step = e.fixedStep();
  for (int i = 0; i < 10; ++i) e.runFrame(step);  // starts, waits and first choices done
  float phase = 0;
  for (auto _ : state) {
    phase += 0.02f;
    player->transform().setPosition({2 * std::cos(phase), 0, 2 * std::sin(phase)});
    e.runFrame(step);
  }
  state.counters["ns_per_ghost"] =
      benchmark::Counter(kGhosts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GhostFrame)->ArgName("kind")->DenseRange(kChaser, kWalker);

// One frame of a BlinkingMarker over 3 tags with 50 targets, among `clutter` other
// objects (untagged and tagged otherwise); marker 0 runs the same frame without the
// component, the engine's own cost.
void BM_BlinkingMarkerFrame(benchmark::State& state) {
  QuietLog quiet;
  const bool withMarker = state.range(0) != 0;
  const int clutter = static_cast<int>(state.range(1));
  EngineConfig config;
  config.dataRoots = {std::filesystem::path(KUMBARING_SOURCE_DIR) / "data"};
  Engine e(config);
  GameObject* cam = e.createObject("Main Camera");
  cam->setTag("MainCamera");
  e.addComponent<Camera>(*cam);
  cam->transform().setPosition({0, 1.6f, 0});
  GameObject* layerObject = e.createObject("MarkerLayer");
  auto* layer = e.addComponent<RectTransform>(*layerObject);
  layer->anchorMin = {0, 0};
  layer->anchorMax = {1, 1};
  layer->sizeDelta = {0, 0};
  for (int i = 0; i < clutter; ++i) e.createObject("Prop")->setTag(i % 2 ? "Untagged" : "Enemy2");
  const char* tags[] = {"CollectibleItem", "PickableObject", "Door"};
  for (int i = 0; i < 50; ++i) {
    GameObject* target = e.createObject("Target");
    target->setTag(tags[i % 3]);
    // Most ahead of the camera, every fifth behind it.
    target->transform().setPosition({static_cast<float>(i % 10) - 5, 1, i % 5 == 0 ? -6.0f : 6.0f + i * 0.1f});
  }
  if (withMarker) {
    auto* m = e.addComponent<BlinkingMarker>(*e.createObject("ObjectiveMarkers"));
    m->tagsToMark = {tags[0], tags[1], tags[2]};
    m->spriteObject.name = "ObjectiveMarker";
    m->markersParent = ComponentRef<RectTransform>(layer);
  }
  for (int i = 0; i < 3; ++i) e.runFrame(1.0 / 60);  // markers made
  float phase = 0;
  for (auto _ : state) {
    phase += 0.01f;
    cam->transform().setEulerAngles({0, 10 * std::sin(phase), 0});
    e.runFrame(1.0 / 60);
  }
}
BENCHMARK(BM_BlinkingMarkerFrame)
    ->ArgNames({"marker", "clutter"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 5000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kb::bench
