/*
 * Joins the three editable coordinates and a fixed zero yaw into the four-field text that
 * CarPose::parse reads, then stores and saves it through the GameManager.
 */
#include "player/angkot_position_setter.hpp"

#include "core/game_manager.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "player/car_pose.hpp"

namespace kb {

KB_COMPONENT(AngkotPositionSetter);

void AngkotPositionSetter::describe(TypeBuilder<AngkotPositionSetter>& t) {
  t.field("ax", &AngkotPositionSetter::ax).field("ay", &AngkotPositionSetter::ay).field("az", &AngkotPositionSetter::az);
}

void AngkotPositionSetter::start() {
  GameManager* gm = GameManager::instance;
  if (!gm) {
    if (!GameManager::explainMissing(*this)) Log::error("AngkotPositionSetter on '" + gameObject().name() + "': no GameManager; the car pose is not set");
    return;
  }
  // formatNumber writes a point whatever the locale; a decimal comma would split one number into
  // two fields.
  gm->angkotPos = CarPose::formatNumber(ax) + "," + CarPose::formatNumber(ay) + "," + CarPose::formatNumber(az) + ",0";
  gm->SaveGameData();
}

}  // namespace kb
