#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// Makes a control on the same object (a Button) hold a key of the engine's input down
/// while a pointer holds the control, so on-screen pedals give exactly what the keyboard
/// gives ("UpArrow" drives the "Vertical" axis, "Space" brakes). The key is let go when the
/// pointer goes up, wherever it is then, and when the control is hidden or destroyed.
class HoldKey : public Component {
 public:
  static void describe(TypeBuilder<HoldKey>& t);
  /// The key's name as the input knows it ("Space", "UpArrow", "LeftArrow", ...).
  std::string key;

  void Press();
  void Release();
  bool held() const { return held_; }

 protected:
  void onDisable() override { Release(); }

 private:
  bool held_ = false;
};

}  // namespace kb
