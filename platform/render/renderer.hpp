#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "platform/object_ref.hpp"
#include "platform/render/image_data.hpp"
#include "platform/render/ui_layout.hpp"

namespace kb {

class Engine;
class Resources;

/// How the UI shows the pointer's state: the control under the mouse, the one held down,
/// the one the keyboard or a controller selected, and the text field that has the keyboard
/// (with its caret shown or hidden this frame).
struct UiLook {
  ObjectRef hovered;
  ObjectRef pressed;
  ObjectRef selected;
  ObjectRef focused;
  bool caretVisible = true;
};

/// What one frame cost the backend.
struct RenderStats {
  int drawCalls = 0;  // scene, shadow map and UI
  int sceneDrawCalls = 0;
  int shadowDrawCalls = 0;  // into the spot light's shadow map
  int triangles = 0;
  int staticBatches = 0;
  int uploads = 0;  // meshes, static batches, textures and texts sent to GL (0 in a steady frame)
  glm::ivec2 target{0};  // size of the scene's render target (the render resolution times the scene scale)
};

/// Where the screen (the device's render resolution) lies in a window: the largest
/// rectangle of the screen's aspect, centred. `scale` is window pixels per screen pixel.
struct ScreenPlacement {
  glm::vec2 origin{0};  // window pixels from the bottom left
  glm::vec2 size{0};
  float scale = 1;

  static ScreenPlacement fit(const glm::ivec2& window, const glm::vec2& screen);
  /// Converts a window point (pixels from the top left, as windows report them) to the
  /// screen's pixels (from the bottom left).
  glm::vec2 toScreen(const glm::vec2& windowPoint, float windowHeight) const;
};

/// Draws the engine's scene and its UI layer. Backends: the GL renderer (a window) and the
/// null renderer (headless runs, tests), which draws nothing but lays out the UI and counts
/// the draws a GL frame would make.
///
/// Per frame: the 3D scene is drawn into an off-screen target of the device's render
/// resolution, which is scaled up to the window with hard pixel edges (so a low graphics
/// quality is blocky and cheap); the UI layer is then drawn over it at the window's own
/// resolution, placed in the same screen pixels the game lays it out in.
class Renderer {
 public:
  virtual ~Renderer() = default;
  /// Lays out `ui` from the scene and draws a frame for a window of `window` pixels.
  virtual void render(Engine& engine, UiLayout& ui, const UiLook& look, const glm::ivec2& window) = 0;
  /// The window's pixels as last drawn (empty for the null renderer).
  virtual ImageData capture() = 0;
  virtual const RenderStats& stats() const = 0;
  /// Draws the 3D scene at this fraction (0, 1] of the render resolution's width and
  /// height, scaled up into the same place in the window; the UI is not affected. 1 unless
  /// a frame budget is being held (RenderScale).
  virtual void setSceneScale(float scale) { (void)scale; }
};

/// A renderer that draws nothing; texts are measured as DejaVu Sans would roughly be.
std::unique_ptr<Renderer> createNullRenderer(Resources& resources);
/// The OpenGL 3.3 core renderer; needs the window's context to be current. Null, logged,
/// when its shaders cannot be built.
std::unique_ptr<Renderer> createGlRenderer(Resources& resources);

}  // namespace kb
