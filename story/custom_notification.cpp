/*
 * Copies the game state's text into the label once, at start, so a later change of that text does
 * not reach a pop-up already open.
 */
#include "story/custom_notification.hpp"

#include "core/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(CustomNotification);

void CustomNotification::describe(TypeBuilder<CustomNotification>& t) {
  t.field("notificationText", &CustomNotification::notificationText)
      .method("CloseNotification", &CustomNotification::CloseNotification);
}

void CustomNotification::start() {
  // Without a label or a game manager, nothing is written.
  Text* label = notificationText.get();
  if (label && GameManager::instance) label->text = GameManager::instance->notificationText;
}

void CustomNotification::CloseNotification() { engine().destroy(&gameObject()); }

}  // namespace kb
