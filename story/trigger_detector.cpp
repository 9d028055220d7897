/*
 * Compares a touched object's tag with two fixed tags. For a jumper the object's own name is the
 * scene to load, so renaming it changes the destination.
 */
#include "story/trigger_detector.hpp"

#include "platform/colliders.hpp"
#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(TriggerDetector);

void TriggerDetector::describe(TypeBuilder<TriggerDetector>&) {}

void TriggerDetector::onTriggerEnter(Collider& other) {
  const GameObject& o = other.gameObject();
  if (o.compareTag("PlayerKiller")) engine().loadScene("Jumpscare");
  if (o.compareTag("SceneJumper")) engine().loadScene(o.name());
}

}  // namespace kb
