#pragma once
#include "platform/component.hpp"

namespace kb {

/// A debugging aid: every frame, logs what the dictionary gives for "Some word." (not a
/// dictionary text, so Indonesian mode logs "Untranslated").
class Test : public Component {
 public:
  static void describe(TypeBuilder<Test>& t);

 protected:
  void update() override;
};

}  // namespace kb
