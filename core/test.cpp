/*
 * Runs one fixed text through the live dictionary every frame, and logs nothing while no
 * dictionary is live.
 */
#include "core/test.hpp"

#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "core/translator.hpp"

namespace kb {

KB_COMPONENT(Test);

void Test::describe(TypeBuilder<Test>&) {}

void Test::update() {
  static const std::string kWord = "Some word.";
  if (const Translator* language = Translator::current) Log::info(language->sayText(kWord));
}

}  // namespace kb
