#pragma once
#include <map>
#include <set>
#include <string>

namespace kb {

/// Player input as the game reads it: named axes in [-1, 1] and keys. Backends (a window,
/// a touch screen, the runner's script) write it; components read it.
class Input {
 public:
  float axis(const std::string& name) const;
  void setAxis(const std::string& name, float value);
  bool key(const std::string& name) const { return held_.count(name) != 0; }
  /// True only in the frame in which the key went down.
  bool keyDown(const std::string& name) const { return pressed_.count(name) != 0; }
  void setKey(const std::string& name, bool down);
  /// Called by the engine at the end of every frame.
  void endFrame() { pressed_.clear(); }

 private:
  std::map<std::string, float, std::less<>> axes_;
  std::set<std::string, std::less<>> held_;
  std::set<std::string, std::less<>> pressed_;
};

}  // namespace kb
