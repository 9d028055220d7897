#pragma once
#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/ui/text.hpp"

namespace kb {

/// The notification pop-up: shows the game state's latest notification text when it
/// starts and destroys its object when closed.
class CustomNotification : public Component {
 public:
  static void describe(TypeBuilder<CustomNotification>& t);
  ComponentRef<Text> notificationText;
  void CloseNotification();

 protected:
  void start() override;
};

}  // namespace kb
