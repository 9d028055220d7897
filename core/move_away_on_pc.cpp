/*
 * Lowers its object once at start, off phones only: one at height 24 ends at -1000, with x and z
 * unchanged.
 */
#include "core/move_away_on_pc.hpp"

#include "platform/engine.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(MoveAwayOnPC);

void MoveAwayOnPC::describe(TypeBuilder<MoveAwayOnPC>&) {}

void MoveAwayOnPC::start() {
  if (engine().device().mobile()) return;
  glm::vec3 p = transform().position();
  p.y -= kAwayDistance;
  transform().setPosition(p);
}

}  // namespace kb
