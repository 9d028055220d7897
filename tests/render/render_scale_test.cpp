#include <gtest/gtest.h>

#include <functional>

#include "platform/render/render_scale.hpp"

namespace kb {
namespace {

// Frame times made up from a cost model: a fixed part plus a part that follows the scene's
// pixels (the square of the scale).
struct Load {
  double fixedMs, pixelMs;
  double at(float scale) const { return fixedMs + pixelMs * scale * scale; }
};

TEST(RenderScale, HoldsTheBudgetWithinItsFloorAndSettles) {
  struct Case {
    const char* name;
    Load load;
    float lowest, highest;  // where the scale must end
  };
  const std::vector<Case> cases = {
      {"a light scene stays sharp", {3, 8}, 1, 1},
      {"a heavy scene comes down until it fits", {4, 40}, 0.4f, 0.57f},
      {"a scene too heavy for any scale stops at the floor", {20, 40}, 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    RenderScale scale;
    scale.setMinimum(0.25f);
    float s = scale.scale();
    for (int frame = 0; frame < 3000; ++frame) s = scale.update(c.load.at(s));
    EXPECT_GE(s, c.lowest) << c.name;
    EXPECT_LE(s, c.highest) << c.name;
    // Settled: another ten seconds change nothing.
    const float settled = s;
    for (int frame = 0; frame < 600; ++frame) s = scale.update(c.load.at(s));
    EXPECT_EQ(s, settled) << c.name;
    if (c.highest < 1 && c.lowest > 0.25f) {
      EXPECT_LE(c.load.at(s), 1000.0 / 60) << c.name << ": within the budget";
    }
  }
}

TEST(RenderScale, OneSlowFrameMovesNothingAndALighterSceneComesBackUp) {
  RenderScale scale;
  scale.setMinimum(0.25f);
  for (int frame = 0; frame < 300; ++frame) scale.update(frame % 30 == 7 ? 80.0 : 10.0);
  EXPECT_EQ(scale.scale(), 1) << "one slow frame in each stretch is not a heavy scene";

  for (int frame = 0; frame < 3000; ++frame) scale.update(Load{4, 40}.at(scale.scale()));
  ASSERT_LT(scale.scale(), 0.6f);
  for (int frame = 0; frame < 3000; ++frame) scale.update(Load{3, 8}.at(scale.scale()));
  EXPECT_EQ(scale.scale(), 1);

  scale.setMinimum(2);
  EXPECT_EQ(scale.minimum(), 1) << "a floor above the resolution leaves the scale at 1";
  for (int frame = 0; frame < 300; ++frame) scale.update(100);
  EXPECT_EQ(scale.scale(), 1);
}

// A heavy view coming in (the cover lifting off the village) is paid for only a few
// frames: a run of three frames well over the budget brings the scale down at once, and
// far enough that the frames after it fit, for a view far over the budget and for one
// only somewhat over it.
TEST(RenderScale, AHeavySceneArrivingIsActedOnWithinThreeFrames) {
  const struct {
    const char* name;
    Load load;
  } cases[] = {
      {"far over: 44 ms at full size", {4, 40}},
      {"somewhat over: 22 ms at full size", {3, 19}},
  };
  for (const auto& c : cases) {
    RenderScale scale;
    scale.setMinimum(0.25f);
    for (int frame = 0; frame < 300; ++frame) scale.update(Load{3, 8}.at(scale.scale()));
    ASSERT_EQ(scale.scale(), 1);
    int over = 0;
    for (int frame = 0; frame < 600; ++frame) {
      const double ms = c.load.at(scale.scale());
      if (ms > 1000.0 / 60) ++over;
      scale.update(ms);
    }
    EXPECT_LE(over, 3) << c.name << ": frames over the budget after the heavy scene came in";
  }
}

}  // namespace
}  // namespace kb
