/*
 * Resolves the target by name once on start, then aims at it in each late update; without a target
 * the rotation is left alone.
 */
#include "player/face_towards.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(FaceTowards);

void FaceTowards::describe(TypeBuilder<FaceTowards>& t) {
  t.field("lookTargetName", &FaceTowards::lookTargetName).field("lookTarget", &FaceTowards::lookTarget);
}

void FaceTowards::start() {
  // This replaces any reference lookTarget already held, even when the name finds nothing.
  lookTarget = ObjectRef(engine().find(lookTargetName));
  if (!lookTarget)
    Log::error("FaceTowards on '" + gameObject().name() + "': no scene object named '" + lookTargetName + "' to face");
}

void FaceTowards::lateUpdate() {
  if (GameObject* target = lookTarget.get()) transform().lookAt(target->transform().position());
}

}  // namespace kb
