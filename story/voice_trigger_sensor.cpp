/*
 * Turns contact with a voice trigger into a spoken line. Lines still present are destroyed first,
 * then the trigger's name plus a number gives the template to create.
 */
#include "story/voice_trigger_sensor.hpp"

#include "platform/colliders.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(VoiceTriggerSensor);

void VoiceTriggerSensor::describe(TypeBuilder<VoiceTriggerSensor>&) {}

void VoiceTriggerSensor::onTriggerEnter(Collider& other) {
  const GameObject& trigger = other.gameObject();
  if (!trigger.compareTag("VoiceTrigger")) return;
  Log::info("Trigger is Voice Trigger");
  for (GameObject* playing : engine().findAllWithTag("PeopleVoice")) engine().destroy(playing);
  // Copied before anything is created: the trigger's name is what picks the line.
  const std::string name = trigger.name();
  auto play = [&](int variant) { engine().instantiate(name + std::to_string(variant)); };
  // The upper bound is exclusive: range(1, 3) yields 1 or 2, hence "VTPenjualDegan1" or
  // "VTPenjualDegan2".
  if (name == "VTPenjualDegan") play(engine().random().range(1, 3));
  if (name == "VTLiktun") play(engine().random().range(1, 3));
  if (name == "VTBakulPulsa") play(engine().random().range(1, 3));
  if (name == "VTNgasihKunci") play(1);
}

}  // namespace kb
