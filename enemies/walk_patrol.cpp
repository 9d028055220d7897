/*
 * Walks a route by keeping an index into a list of waypoints. Start fills the list, a short
 * routine picks the first index, the physics step steers towards that entry, and trigger contacts
 * advance the index. Enter and exit share a flag, so one touch advances the route only once.
 */
#include "enemies/walk_patrol.hpp"

#include <limits>

#include "enemies/turn_and_advance.hpp"
#include "platform/colliders.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(WalkPatrol);

void WalkPatrol::describe(TypeBuilder<WalkPatrol>& t) {
  t.field("MovementSpeed", &WalkPatrol::MovementSpeed)
      .field("TurningSpeed", &WalkPatrol::TurningSpeed)
      .field("WayPointsParent", &WalkPatrol::WayPointsParent)
      .field("WpTag", &WalkPatrol::WpTag)
      .field("isLoop", &WalkPatrol::isLoop)
      .field("IsMoving", &WalkPatrol::IsMoving)
      .field("Wps", &WalkPatrol::Wps)
      .field("nextWp", &WalkPatrol::nextWp)
      .field("WpReached", &WalkPatrol::WpReached)
      .method("FindClosestPoint", &WalkPatrol::FindClosestPoint);
}

void WalkPatrol::start() {
  // The routine waits before it reads Wps, which leaves time for the loop below to fill the list.
  startRoutine(ChooseFirstWaypoint());
  WpReached = false;
  IsMoving = false;
  if (GameObject* parent = WayPointsParent.get())
    for (GameObject* child : parent->children()) Wps.emplace_back(child);
}

Routine WalkPatrol::ChooseFirstWaypoint() {
  co_await WaitSeconds{0.1};
  if (Wps.empty()) {
    Log::warning("WalkPatrol on '" + gameObject().name() + "' has no waypoints: it stays where it is");
    co_return;
  }
  // The result is a child index, used here as an index into Wps; this holds because start adds the
  // children in the same order.
  nextWp = FindClosestPoint();
  IsMoving = true;
}

int WalkPatrol::FindClosestPoint() {
  int best = 0;
  float bestDistance = std::numeric_limits<float>::infinity();
  const glm::vec3 own = transform().position();
  if (GameObject* parent = WayPointsParent.get()) {
    const auto& children = parent->children();
    for (std::size_t i = 0; i < children.size(); ++i) {
      const glm::vec3 d = children[i]->transform().position() - own;
      // The squared distance gives the same order without a square root: an offset of (3, 0, 4)
      // counts as 25, one of (0, 0, 6) as 36.
      const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
      if (distance < bestDistance) {
        best = static_cast<int>(i);
        bestDistance = distance;
      }
    }
  }
  Log::info("Closest point is: " + std::to_string(best));
  return best;
}

void WalkPatrol::fixedUpdate() {
  // Holds the walker still until the first waypoint is chosen, and again after the end of a route
  // that does not loop.
  if (!IsMoving) return;
  // A waypoint destroyed while walking, or a route parent whose children changed since
  // the start, leaves no point to head for: the walker waits instead of reading past
  // the route.
  if (nextWp < 0 || nextWp >= static_cast<int>(Wps.size())) return;
  GameObject* target = Wps[static_cast<std::size_t>(nextWp)].get();
  if (!target) return;
  turnAndAdvance(transform(), target->transform().position(), TurningSpeed, MovementSpeed, true,
                 static_cast<float>(engine().deltaTime()));
}

void WalkPatrol::onTriggerEnter(Collider& other) {
  // Only the tag is tested, so touching a tagged waypoint other than the current target also
  // advances the route. Further contacts are ignored until an exit clears the flag.
  if (!other.gameObject().compareTag(WpTag) || WpReached) return;
  WpReached = true;
  // With three waypoints the index goes 0, 1, 2; the touch after that returns it to 0 when
  // looping, or stops the walker with the index still at 2.
  if (nextWp != static_cast<int>(Wps.size()) - 1)
    ++nextWp;
  else if (isLoop)
    nextWp = 0;
  else
    IsMoving = false;
}

void WalkPatrol::onTriggerExit(Collider& other) {
  // Leaving a tagged object re-arms the next touch.
  if (other.gameObject().compareTag(WpTag) && WpReached) WpReached = false;
}

}  // namespace kb
