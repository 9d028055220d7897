/*
 * Waits in a coroutine, then turns the saved pose text into a position and yaw for the car. Both
 * the manager and the car are looked up after the wait, and a failure ends the routine before the
 * transform is touched.
 */
#include "player/angkot_positioner.hpp"

#include "core/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "player/car_pose.hpp"

namespace kb {

KB_COMPONENT(AngkotPositioner);

void AngkotPositioner::describe(TypeBuilder<AngkotPositioner>&) {}

void AngkotPositioner::start() {
  if (engine().activeSceneName() == "PatungPenari") return;
  startRoutine(PositionTheCar());
}

Routine AngkotPositioner::PositionTheCar() {
  co_await WaitSeconds{kDelay};
  const std::string who = "AngkotPositioner on '" + gameObject().name() + "': ";
  GameManager* gm = GameManager::instance;
  GameObject* car = engine().find("Car");
  if (!gm || !car) {
    // When the manager exists, explainMissing is not called and the missing car is logged; without
    // a manager, this line logs only if explainMissing returned false.
    if (gm || !GameManager::explainMissing(*this)) Log::error(who + (gm ? "no 'Car' in the scene" : "no GameManager") + "; the car is not moved");
    co_return;
  }
  const auto pose = CarPose::parse(gm->angkotPos);
  if (!pose) {
    Log::error(who + "the saved car pose \"" + gm->angkotPos + "\" does not parse; the car stays where it is");
    co_return;
  }
  Transform& t = car->transform();
  // A saved height of -0.7225652 puts the car at 1.2774348.
  t.setPosition(pose->position + glm::vec3(0, kDropHeight, 0));
  t.setEulerAngles({0, pose->yaw, 0});
  const glm::vec3 p = t.position();
  Log::info("Angkot pos: " + gm->angkotPos + " While the angkot is " + CarPose::formatNumber(p.x) + "," +
            CarPose::formatNumber(p.y) + "," + CarPose::formatNumber(p.z));
}

}  // namespace kb
