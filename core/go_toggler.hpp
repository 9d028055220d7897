#pragma once
#include <string>

#include "platform/component.hpp"

namespace kb {

/// A button that flips a scene object between active and inactive.
///
/// Control bindings carry plain arguments, so the object is named: by name or
/// "Parent/Child" path, active objects first, then inactive ones (the object to show is
/// usually inactive).
class GoToggler : public Component {
 public:
  static void describe(TypeBuilder<GoToggler>& t);
  void Toggle(const std::string& go);

  /// Flips the named object; logs an error naming `who` when there is none.
  static void flip(const Component& who, const std::string& go);
};

}  // namespace kb
