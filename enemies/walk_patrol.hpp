#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// Walks a route: the direct children of `WayPointsParent`, in child order. 0.1 s after
/// it starts it heads for the nearest waypoint, then for the next one each time it
/// touches an object tagged `WpTag`; after the last it starts again at the first
/// (`isLoop`) or stops for good. Moves with the flattened turn-and-advance step once per
/// physics step. The walker needs a collider and a (kinematic) Rigidbody, the waypoints
/// trigger colliders. A route without waypoints keeps the walker idle where it stands
/// (logged as a warning), so `nextWp` always names an entry of `Wps` while it moves.
class WalkPatrol : public Component {
 public:
  static void describe(TypeBuilder<WalkPatrol>& t);

  float MovementSpeed = 1;
  float TurningSpeed = 3;
  ObjectRef WayPointsParent;
  std::string WpTag = "WalkWp";
  bool isLoop = false;
  bool IsMoving = false;
  std::vector<ObjectRef> Wps;
  int nextWp = 0;
  bool WpReached = false;

  /// Index of the child of `WayPointsParent` nearest to the walker (squared distances,
  /// ties to the earlier child, 0 without children); logs "Closest point is: N".
  int FindClosestPoint();

 protected:
  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  Routine ChooseFirstWaypoint();
};

}  // namespace kb
