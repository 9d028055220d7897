/*
 * Adds velocity times frame time to the position; a zero vector returns early, so this component
 * leaves a resting object's transform unwritten.
 */
#include "player/movement.hpp"

#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(Movement);

void Movement::describe(TypeBuilder<Movement>& t) { t.field("movementVector", &Movement::movementVector); }

void Movement::update() {
  if (movementVector == glm::vec3(0)) return;
  Transform& t = transform();
  t.setPosition(t.position() + movementVector * static_cast<float>(engine().deltaTime()));
}

}  // namespace kb
