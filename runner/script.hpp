#pragma once
#include <string>
#include <vector>

#include "platform/json.hpp"

namespace kb {

class Engine;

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
  bool applyDue(Engine& engine, double time);

 private:
  bool apply(Engine& engine, const ScriptAction& action);
  std::vector<ScriptAction> actions_;
  std::size_t next_ = 0;
};

}  // namespace kb
