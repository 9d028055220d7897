#pragma once
#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/ui/text.hpp"

namespace kb {

/// The alert pop-up: shows `MoxtelAlert::me`'s title and text when it starts; closing it
/// lets the game run again and destroys the pop-up.
class calert : public Component {
 public:
  static void describe(TypeBuilder<calert>& t);

  ComponentRef<Text> alerttitle;
  ComponentRef<Text> alertcontent;

  /// Sets isrunning and destroys the pop-up (bound to its close button).
  void CloseAlert();

 protected:
  void start() override;
};

}  // namespace kb
