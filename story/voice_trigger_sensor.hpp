#pragma once
#include "platform/component.hpp"

namespace kb {

/// On the player: walking into an object tagged "VoiceTrigger" silences every playing
/// line (tag "PeopleVoice") and, for the four known triggers, plays one of the
/// character's voice templates, named by the trigger and a variant number:
/// "VTPenjualDegan", "VTLiktun" and "VTBakulPulsa" pick 1 or 2 at random,
/// "VTNgasihKunci" always 1. A voice trigger with another name only silences.
class VoiceTriggerSensor : public Component {
 public:
  static void describe(TypeBuilder<VoiceTriggerSensor>& t);

 protected:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace kb
