#include <cmath>

#include "platform/engine.hpp"
#include "platform/render/frame_builder.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/screen.hpp"

namespace kb {
namespace {

/// Headless backend: builds the same frame and layout as the GL renderer and counts its
/// draws (one per static batch, per visible moving mesh part and per billboard), so tests
/// and tools can check what would be drawn without a GPU. It counts the scene's draws
/// even under a full-screen loading cover, where the GL renderer skips them.
class NullRenderer : public Renderer {
 public:
  explicit NullRenderer(Resources& resources) : assets_(resources), builder_(assets_) {}

  void render(Engine& engine, UiLayout& ui, const UiLook&, const glm::ivec2&) override {
    const glm::vec2 screen = screenSize(engine.device());
    const RenderFrame& f = builder_.build(engine, screen.y > 0 ? screen.x / screen.y : 1.f);
    ui.build(engine, approximateTextSize);
    stats_ = RenderStats{};
    stats_.target = glm::ivec2(screen);
    stats_.staticBatches = f.hasCamera ? static_cast<int>(f.staticBatches->size()) : 0;
    stats_.sceneDrawCalls = f.hasCamera ? stats_.staticBatches + static_cast<int>(f.opaque.size() + f.blended.size()) : 0;
    stats_.drawCalls = stats_.sceneDrawCalls;
  }
  ImageData capture() override { return {}; }
  const RenderStats& stats() const override { return stats_; }

 private:
  RenderAssets assets_;
  FrameBuilder builder_;
  RenderStats stats_;
};

}  // namespace

std::unique_ptr<Renderer> createNullRenderer(Resources& resources) { return std::make_unique<NullRenderer>(resources); }

}  // namespace kb
