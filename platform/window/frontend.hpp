#pragma once
#include <glm/glm.hpp>

#include "platform/ui/rect_transform.hpp"

namespace kb {

class Engine;

/// What a frame loop drives besides the engine: a window with its input, a renderer and
/// sound. Headless runs have none. The loop calls, per frame:
///   beginFrame (read input; false ends the run), the engine's frame, endFrame (draw, present).
class Frontend {
 public:
  virtual ~Frontend() = default;
  /// Called once after the engine is made and before the first scene loads: sets the
  /// display size from the window and plugs in the audio backend.
  virtual void attach(Engine& engine) = 0;
  /// Reads the window's events into the engine's input. False when the run should end
  /// (the window was closed, or a screenshot or benchmark is done).
  virtual bool beginFrame(Engine& engine) = 0;
  /// Draws the frame that just ran and presents it.
  virtual void endFrame(Engine& engine) = 0;
  /// A pointer `id` going down or up at `windowPoint` (window pixels from the top left),
  /// handled like the mouse and the fingers, against the UI as last drawn.
  virtual void pointer(Engine& engine, int id, const glm::vec2& windowPoint, bool down) = 0;
  /// Where a rectangle of the UI layer lies in the window: [x, y, w, h] in window pixels
  /// from the top left.
  virtual glm::vec4 windowRect(Engine& engine, const RectTransform::Rect& rect) const = 0;
};

}  // namespace kb
