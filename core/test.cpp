/*
 * Logs a sample translation on every update while a language object exists, and otherwise logs
 * nothing.
 */
#include "core/test.hpp"

#include "platform/log.hpp"
#include "story/game_language.hpp"

namespace kb {

KB_COMPONENT(Test);

void Test::describe(TypeBuilder<Test>&) {}

void Test::update() {
  static const std::string kWord = "Some word.";
  if (const GameLanguage* language = GameLanguage::gl) Log::info(language->translate(kWord));
}

}  // namespace kb
