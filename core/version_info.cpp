/*
 * Copies the version into the object's Text once, at start; an object without a Text is left as it
 * is.
 */
#include "core/version_info.hpp"

#include "platform/engine.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/text.hpp"

namespace kb {

KB_COMPONENT(VersionInfo);

void VersionInfo::describe(TypeBuilder<VersionInfo>&) {}

void VersionInfo::start() {
  if (Text* label = gameObject().getComponent<Text>()) label->text = engine().device().appVersion();
}

}  // namespace kb
