/*
 * Shows one dialogue page at a time by hiding all of them and activating the one at currentText.
 * Bounds are checked when the index moves and again in ShowText().
 */
#include "story/dialog_system.hpp"

#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(DialogSystem);

void DialogSystem::describe(TypeBuilder<DialogSystem>& t) {
  t.field("dTexts", &DialogSystem::dTexts)
      .field("currentText", &DialogSystem::currentText)
      .method("HideTexts", &DialogSystem::HideTexts)
      .method("ShowText", &DialogSystem::ShowText)
      .method("ShowNext", &DialogSystem::ShowNext)
      .method("ShowPrev", &DialogSystem::ShowPrev)
      .method("SkipDialog", &DialogSystem::SkipDialog);
}

void DialogSystem::start() {
  // Overrides whatever index the scene gave this field.
  currentText = 0;
  HideTexts();
  ShowText(0);
}

void DialogSystem::HideTexts() {
  for (const ObjectRef& page : dTexts)
    if (GameObject* o = page.get()) o->setActive(false);
}

void DialogSystem::ShowText(int idx) {
  if (idx < 0 || idx >= pageCount()) return;
  if (GameObject* o = dTexts[static_cast<std::size_t>(idx)].get()) o->setActive(true);
}

void DialogSystem::ShowNext() {
  HideTexts();
  // With three pages, index 2 fails 2 < 2 and stays. With none, the signed count gives 0 < -1, so
  // the index stays 0.
  if (currentText < pageCount() - 1) ++currentText;
  ShowText(currentText);
}

void DialogSystem::ShowPrev() {
  HideTexts();
  if (currentText > 0) --currentText;
  ShowText(currentText);
}

void DialogSystem::SkipDialog(const std::string& SceneName) { engine().loadScene(SceneName); }

}  // namespace kb
