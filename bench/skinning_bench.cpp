// What skinned figures cost the CPU each frame: sampling and blending a figure's pose into
// joint matrices, and gathering a frame of 20 walking figures against 20 unskinned models.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/quiet_log.hpp"
#include "platform/engine.hpp"
#include "platform/render/frame_builder.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/model.hpp"
#include "platform/render/skinned_animation.hpp"
#include "platform/resources.hpp"
#include "platform/ui/camera.hpp"

namespace kb {
namespace {

const std::filesystem::path kData = std::filesystem::path(KUMBARING_SOURCE_DIR) / "data";

// The hero's 15 joints posed N times a frame, mid cross-fade from walk to run (the dearer
// case: two clips sampled and blended).
void BM_PoseFigures(benchmark::State& state) {
  bench::QuietLog quiet;
  std::string error;
  auto hero = loadGltfModel((kData / "resources/art/hero.glb").string(), &error);
  if (!hero) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int n = static_cast<int>(state.range(0));
  std::vector<glm::mat4> joints;
  std::vector<NodePose> scratch[2];
  float t = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      PoseState pose{"run", t + 0.1f * static_cast<float>(i), "walk", t, 0.5f};
      poseMatrices(hero->skeleton, pose, joints, scratch);
      benchmark::DoNotOptimize(joints.data());
    }
    t += 1.f / 60;
  }
  state.counters["per_figure"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PoseFigures)->Arg(20);

// A frame gathered with 20 figures in view: skinned ones walking (arg 1) or the same
// count of unskinned models of about their size (arg 0, the dancer statue).
void BM_FrameWithFigures(benchmark::State& state) {
  bench::QuietLog quiet;
  EngineConfig c;
  c.dataRoots = {kData};
  Engine e(c);
  GameObject* cam = e.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0, 1.6f, -6});
  e.addComponent<Camera>(*cam);
  const bool skinned = state.range(0) == 1;
  for (int i = 0; i < 20; ++i) {
    GameObject* o = e.createObject("Figure");
    o->transform().setPosition({static_cast<float>(i % 5) - 2, 0, static_cast<float>(i / 5) * 2});
    e.addComponent<MeshRenderer>(*o)->mesh = skinned ? "art/hero" : "art/dancer-statue";
    if (skinned) e.addComponent<SkinnedAnimation>(*o)->defaultClip = "walk";
  }
  RenderAssets assets(e.resources());
  FrameBuilder builder(assets);
  e.runFrame(1.0 / 60);
  for (auto _ : state) {
    e.runFrame(1.0 / 60);
    benchmark::DoNotOptimize(builder.build(e, 16.f / 9).opaque.size());
  }
  state.counters["joint_matrices"] = static_cast<double>(builder.frame().jointMatrices.size());
}
BENCHMARK(BM_FrameWithFigures)->Arg(0)->Arg(1);

}  // namespace
}  // namespace kb
