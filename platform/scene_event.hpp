#pragma once
#include <string>
#include <vector>

#include "platform/json.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// One handler of a scene-bound event: an operation of a component on a target object,
/// with an optional fixed argument that replaces the argument the event is raised with.
struct EventHandler {
  ObjectRef target;
  std::string targetName;
  std::string component;
  std::string method;
  Json arg;  // null when the handler takes the raised argument (or none)
};

/// A list of handlers set in scene data and raised by code, with or without one argument.
/// Handlers run in list order; one whose target is gone or whose call fails is logged and
/// skipped, and the others still run.
class SceneEvent {
 public:
  void invoke() const { invoke(Json()); }
  void invoke(const Json& argument) const;
  void addHandler(EventHandler handler) { handlers_.push_back(std::move(handler)); }
  const std::vector<EventHandler>& handlers() const { return handlers_; }
  std::vector<EventHandler>& handlers() { return handlers_; }
  bool empty() const { return handlers_.empty(); }

 private:
  std::vector<EventHandler> handlers_;
};

}  // namespace kb
