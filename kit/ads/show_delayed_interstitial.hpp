#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// On start, creates `adobject` after `timer` seconds (whether ads are off or not: the
/// spawned object decides).
class ShowDelayedInterstitial : public Component {
 public:
  static void describe(TypeBuilder<ShowDelayedInterstitial>& t);
  TemplateRef adobject;
  float timer = 4;

 protected:
  void start() override;

 private:
  Routine ShowWithTimer();
};

}  // namespace kb
