#pragma once
#include <memory>
#include <string>

#include "kit/online/ldb_player_info.hpp"
#include "kit/online/moxtel_leaderboard_panel.hpp"
#include "tests/game/kit/kit_servers.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {

/// A game run with the kit's long-lived objects (tests/game/kit/data/scenes/KitBoot.json)
/// moving on to the Leaderboard scene, with the services at `baseUrl`.
struct KitRun {
  /// Profile text to store before the start ("" for a new player); coins to store in the
  /// wallet (-1: none, a new wallet gets its initial 100).
  KitRun(const std::string& baseUrl, const std::string& profile = "", int coins = -1, std::uint64_t seed = 1,
         const std::string& prefsPath = "", double frameTime = 1.0 / 60);

  SceneHarness& operator*() { return *h; }
  SceneHarness* operator->() { return h.get(); }

  /// Opens a panel with the scene's button and runs the frame in which it starts.
  GameObject* openPanel();
  /// Panels in creation order.
  std::vector<GameObject*> panels();
  /// The rows of a panel's list, in order.
  std::vector<LdbPlayerInfo*> rows(GameObject* panel);
  /// The player profile as stored.
  std::string storedProfile();

  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

/// Shorthands for reading a panel.
bool activeSelf(GameObject* panel, const std::string& child);
std::string text(GameObject* panel, const std::string& child);

}  // namespace kb::test
