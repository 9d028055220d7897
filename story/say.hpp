#pragma once
#include <string>

#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/ui/text.hpp"

namespace kb {

/// A text label that follows the chosen language: every frame its Text shows what
/// `GameLanguage::gl` gives for `defaultText`, so a language change shows in the next
/// frame. Without a dictionary the label shows `defaultText` itself. The label is written
/// only when its text differs, so an unchanged label costs one lookup and no allocation.
class Say : public Component {
 public:
  static void describe(TypeBuilder<Say>& t);
  /// The English key of the label.
  std::string defaultText = "Default Text";
  /// The Text on the same object, taken on start.
  ComponentRef<Text> currentText;

 protected:
  void start() override;
  void update() override;
};

}  // namespace kb
