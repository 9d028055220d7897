#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/json.hpp"

namespace kb {

class Engine;
class Frontend;

/// A timed action of a runner script: {"at": seconds, "do": kind, ...}.
struct ScriptAction {
  double at = 0;
  std::string kind;
  Json desc;
};

/// A runner script: actions sorted by time (stable), applied at the start of the first
/// frame whose time has reached them.
///
/// A "walk-to" runs over many frames. While it runs the script's clock stands still: the
/// actions after it keep their spacing and follow from the frame in which the walk ended.
class Script {
 public:
  /// Parses and checks the script; throws DataError naming the file and the action.
  static Script load(const std::string& file);
  /// Checks a script given as JSON; `origin` names it in errors.
  static Script fromJson(const Json& actions, const std::string& origin);

  /// Applies every action due at `time`. Returns false when an action failed (logged).
  /// Pointer actions ("tap", "pointer") go to `ui`: the window, or a HeadlessUi.
  bool applyDue(Engine& engine, double time, Frontend* ui = nullptr);

  /// The pointer id of the script's taps (the mouse is 0, fingers count up from 1).
  static constexpr int kScriptPointer = 1000;

 private:
  /// A walk in progress: steered once a frame until it arrives or times out.
  struct Walk {
    std::string object;
    std::string target;
    /// The active scene when the walk began: a walk that takes the walker through a door
    /// or a jumper into another scene has arrived.
    std::string scene;
    double within = 1;
    double started = 0;
    double timeout = 30;
    std::string what;
    /// Where the walker stood in the last steered frame, for a vehicle's speed.
    std::optional<glm::vec3> last;
  };

  bool apply(Engine& engine, const ScriptAction& action, Frontend* ui);
  bool expect(Engine& engine, const Json& a, const std::string& what);
  /// Steers the walk for this frame; false when it timed out. Clears walk_ when it ends.
  bool steer(Engine& engine, double time);
  std::vector<ScriptAction> actions_;
  std::size_t next_ = 0;
  std::optional<Walk> walk_;
  /// Seconds the script's clock stood still while walks ran.
  double paused_ = 0;
};

}  // namespace kb
