/*
 * Hands a button's language code to the live GameLanguage, which keeps it without checking it.
 * While no GameLanguage exists, a press only logs an error.
 */
#include "story/game_language_buttons.hpp"

#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "story/game_language.hpp"

namespace kb {

KB_COMPONENT(GameLanguageButtons);

void GameLanguageButtons::describe(TypeBuilder<GameLanguageButtons>& t) {
  t.method("SetLang", &GameLanguageButtons::SetLang);
}

void GameLanguageButtons::SetLang(const std::string& lang) {
  if (!GameLanguage::gl) {
    Log::error("GameLanguageButtons: no GameLanguage; language not set to " + lang);
    return;
  }
  GameLanguage::gl->Setlanguage(lang);
}

}  // namespace kb
