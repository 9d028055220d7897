#pragma once
#include "platform/component.hpp"

namespace kb {

/// On start, destroys its object after `seconds`.
class DestroyAfterSeconds : public Component {
 public:
  static void describe(TypeBuilder<DestroyAfterSeconds>& t);
  float seconds = 0;

 protected:
  void start() override;

 private:
  Routine DestroyMe();
};

}  // namespace kb
