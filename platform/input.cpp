#include "platform/input.hpp"

#include <algorithm>

namespace kb {

float Input::axis(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::setAxis(const std::string& name, float value) { axes_[name] = std::clamp(value, -1.0f, 1.0f); }

void Input::setKey(const std::string& name, bool down) {
  if (down) {
    if (held_.insert(name).second) pressed_.insert(name);
  } else {
    held_.erase(name);
  }
}

}  // namespace kb
