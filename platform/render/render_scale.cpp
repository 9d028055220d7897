#include "platform/render/render_scale.hpp"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

// Scales move in steps of 1/64 so that nearly equal estimates do not resize the target.
float quantise(float s) { return std::round(s * 64.f) / 64.f; }

}  // namespace

void RenderScale::setMinimum(float minimum) {
  minimum_ = std::clamp(minimum, 1e-3f, 1.f);
  scale_ = std::clamp(scale_, minimum_, 1.f);
}

float RenderScale::update(double frameMs) {
  window_.push_back(frameMs);
  // Far over budget for a few frames in a row (a heavy view just came in) is acted on at
  // once, not after a whole stretch of slow frames.
  constexpr std::size_t kUrgentFrames = 3;
  const bool urgent = window_.size() >= kUrgentFrames &&
                      *std::min_element(window_.end() - kUrgentFrames, window_.end()) > 1.25 * options_.budgetMs;
  if (!urgent && static_cast<int>(window_.size()) < std::max(options_.settleFrames, 1)) return scale_;
  // The frame at about the 90th percentile: the budget is for the slow frames too.
  std::sort(window_.begin(), window_.end());
  const double slow = window_[std::min(window_.size() - 1, window_.size() * 9 / 10)];
  window_.clear();
  // The 90th percentile is held a little under the budget, so that the slowest frames of
  // a stretch (the machine's own hiccups) still fit in it.
  const double budget = options_.headroom * options_.budgetMs;
  float next = scale_;
  if (slow > budget) {
    // The scene's cost goes with its pixels, the square of the scale; the rest of the
    // frame does not shrink, so aim a little under and let later steps settle.
    // A cut made at once aims lower still, as its estimate has only a few frames behind it
    // and the next look comes a whole stretch later.
    const double aim = (urgent ? 0.8 : 0.9) * budget;
    next = std::min(scale_ * 0.95f, scale_ * static_cast<float>(std::sqrt(aim / slow)));
  } else if (slow * 1.08 * 1.08 < 0.9 * budget) {
    // A step up grows the frame by its pixels at most: taken only where it still fits.
    next = scale_ * 1.08f;
  }
  next = std::clamp(quantise(next), minimum_, 1.f);
  scale_ = next;
  return scale_;
}

}  // namespace kb
