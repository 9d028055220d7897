#pragma once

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
};

}  // namespace kb
