#pragma once
#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/ui/text.hpp"

namespace kb {

/// The pop-up of one credit: shows the wallet's latest credited amount when it starts and
/// destroys itself 1.5 s later.
class GotCoinDisplay : public Component {
 public:
  static void describe(TypeBuilder<GotCoinDisplay>& t);

  ComponentRef<Text> cointext;

  /// Waits `waittime` seconds, then destroys the pop-up.
  Routine DestroyCD(float waittime);

 protected:
  void start() override;
};

}  // namespace kb
