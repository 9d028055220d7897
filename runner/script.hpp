#pragma once
#include <string>
#include <vector>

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
  bool apply(Engine& engine, const ScriptAction& action, Frontend* ui);
  std::vector<ScriptAction> actions_;
  std::size_t next_ = 0;
};

}  // namespace kb
