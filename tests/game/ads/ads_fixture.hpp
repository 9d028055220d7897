#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tests/support/harness.hpp"

namespace kb::test {

/// A scene run from scene and template files written for one test (into an overlay).
struct AdsRun {
  /// `files`: path under the overlay (e.g. "scenes/A.json") and its text.
  explicit AdsRun(const std::vector<std::pair<std::string, std::string>>& files, const std::string& settings = "",
                  std::uint64_t seed = 1);

  SceneHarness& operator*() { return *h; }
  SceneHarness* operator->() { return h.get(); }
  /// Texts of the log lines that start with `prefix`, in order.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const;

  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

/// A Boot-like object list: the game state and the ad facade (and more JSON objects).
std::string sceneWithFacade(const std::string& extraObjects, const std::string& facadeFields = "");

}  // namespace kb::test
