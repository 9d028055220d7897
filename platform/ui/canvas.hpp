#pragma once
#include "platform/type_registry.hpp"

namespace kb {

/// Draw order of a root object's screen-space UI. Roots are laid out, drawn and hit-tested
/// by ascending `sortingOrder`, then in scene order; a root without a Canvas counts as 0. A
/// long-lived root whose UI must stay above the scenes loaded after it (the ad facade with
/// its no-network pop-up) sets a higher order.
class Canvas : public Component {
 public:
  static void describe(TypeBuilder<Canvas>& t);
  int sortingOrder = 0;

  /// The order of `root`: its enabled Canvas's, else 0.
  static int orderOf(const GameObject& root);
};

}  // namespace kb
