#pragma once
#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// Shows one of two language variants of some content, once, when it starts: `idel` when
/// the language is "id", `enel` otherwise (also for other codes and without a dictionary).
class Switcher : public Component {
 public:
  static void describe(TypeBuilder<Switcher>& t);
  /// The Indonesian variant.
  ObjectRef idel;
  /// The English variant.
  ObjectRef enel;

 protected:
  void start() override;
};

}  // namespace kb
