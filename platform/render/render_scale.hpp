#pragma once
#include <vector>

namespace kb {

/// Holds a frame-time budget the way phone games do: when frames run over it, the 3D
/// scene is drawn into a smaller target (scaled up to the same place on screen), and when
/// they run well under it, into a larger one again, up to the render resolution the
/// settings chose. The UI is not affected: it stays at the window's resolution.
///
/// It only decides a scale from the frame times it is given, so it is deterministic: a
/// window feeds it measured frame times, tests feed it simulated ones. The scale changes at
/// most once per `settleFrames` frames, judged on a high quantile of those frames, so one
/// slow frame does not move it and a resize is not paid every frame; only a run of frames
/// far over the budget moves it sooner.
class RenderScale {
 public:
  struct Options {
    double budgetMs = 1000.0 / 60;
    /// The share of the budget the frame at the 90th percentile is held under.
    double headroom = 0.85;
    int settleFrames = 30;
  };

  RenderScale() : RenderScale(Options{}) {}
  explicit RenderScale(const Options& options) : options_(options) {}

  /// The smallest scale (of the render resolution's width and height) allowed: the
  /// lowest graphics quality's size. Clamped to (0, 1]; the current scale follows it.
  void setMinimum(float minimum);
  float minimum() const { return minimum_; }
  /// Takes the time of the frame just presented; returns the scale for the next one.
  float update(double frameMs);
  float scale() const { return scale_; }

 private:
  Options options_;
  float minimum_ = 1;
  float scale_ = 1;
  std::vector<double> window_;
};

}  // namespace kb
