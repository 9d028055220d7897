/*
 * Keeps one Text in step with the chosen language by comparing it every frame and rewriting it on
 * a difference.
 */
#include "story/say.hpp"

#include "platform/type_registry.hpp"

#include "story/game_language.hpp"

namespace kb {

KB_COMPONENT(Say);

void Say::describe(TypeBuilder<Say>& t) { t.field("defaultText", &Say::defaultText); }

void Say::start() { currentText = gameObject().getComponent<Text>(); }

void Say::update() {
  Text* label = currentText.get();
  if (!label) return;
  const GameLanguage* language = GameLanguage::gl;
  // Both branches are string lvalues, so the reference binds to the stored text and nothing is
  // copied.
  const std::string& text = language ? language->translate(defaultText) : defaultText;
  if (label->text != text) label->text = text;
}

}  // namespace kb
