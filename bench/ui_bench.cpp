// UI figures: laying out and hit testing a leaderboard with a scrolled list of rows.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "kit/online/ldb_player_info.hpp"
#include "bench/quiet_log.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/ui_interaction.hpp"
#include "platform/render/ui_layout.hpp"
#include "platform/ui/text.hpp"

namespace kb::bench {
namespace {

// The leaderboard panel's template with `rows` row templates in its list (without a
// player profile the panel sends no request), after the layout groups and the scroll
// view arranged them: one UiLayout build (what every drawn frame does), then a
// hit test at the list's centre and a wheel notch.
void BM_LeaderboardLayout(benchmark::State& state) {
  QuietLog quiet;
  const int rows = static_cast<int>(state.range(0));
  EngineConfig config;
  config.dataRoots = {std::filesystem::path(KUMBARING_SOURCE_DIR) / "data"};
  Engine e(config);
  GameObject* panel = e.instantiate("LeaderboardPanel");
  GameObject* content = panel->findChild("ListContainer/ListContent");
  for (int i = 0; i < rows; ++i) {
    GameObject* row = e.instantiate("LeaderboardRow", content);
    auto* info = row->getComponent<LdbPlayerInfo>();
    info->nickname->text = "Player " + std::to_string(i);
    info->score->text = std::to_string(10000 - i);
    info->rank->text = std::to_string(i + 1);
  }
  for (int i = 0; i < 3; ++i) e.runFrame(1.0 / 60);
  UiLayout layout;
  UiInteraction input;
  const TextMeasure measure = approximateTextSize;
  for (auto _ : state) {
    layout.build(e, measure);
    benchmark::DoNotOptimize(layout.hit(layout.screenSize() * 0.5f));
    input.wheel(layout, layout.screenSize() * 0.5f, -1);
  }
  state.counters["elements"] = static_cast<double>(layout.elements().size());
}
BENCHMARK(BM_LeaderboardLayout)->ArgName("rows")->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kb::bench
