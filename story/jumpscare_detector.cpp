/*
 * Turns a trigger contact into a scene load. Flag, tag and target are all read at the moment of
 * contact, so arming the detector during an overlap does nothing until the next enter event.
 */
#include "story/jumpscare_detector.hpp"

#include "platform/colliders.hpp"
#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(JumpscareDetector);

void JumpscareDetector::describe(TypeBuilder<JumpscareDetector>& t) {
  t.field("triggerTag", &JumpscareDetector::triggerTag)
      .field("targetScene", &JumpscareDetector::targetScene)
      .field("detectionActive", &JumpscareDetector::detectionActive);
}

void JumpscareDetector::onTriggerEnter(Collider& other) {
  if (detectionActive && other.gameObject().compareTag(triggerTag)) engine().loadScene(targetScene);
}

}  // namespace kb
