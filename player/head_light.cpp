/*
 * Keeps three things in step: the lightIsOn flag, the lamp object's active state and the
 * GameManager's saved value. Shortly after start the saved value flows to the lamp; a toggle flows
 * the other way and saves at once.
 */
#include "player/head_light.hpp"

#include "core/game_manager.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(HeadLight);

void HeadLight::describe(TypeBuilder<HeadLight>& t) {
  t.field("headLight", &HeadLight::headLight)
      .field("lightIsOn", &HeadLight::lightIsOn)
      .method("ToggleHeadLight", &HeadLight::ToggleHeadLight);
}

void HeadLight::start() { startRoutine(InitHeadlight()); }

Routine HeadLight::InitHeadlight() {
  co_await WaitSeconds{kInitDelay};
  GameManager* gm = GameManager::instance;
  if (!gm) {
    if (!GameManager::explainMissing(*this)) Log::error("HeadLight on '" + gameObject().name() + "': no GameManager; the lamp keeps its scene state");
    co_return;
  }
  // Only 1 means lit; any other saved number turns the lamp off.
  lightIsOn = gm->headLightOn == 1;
  showLamp();
}

void HeadLight::ToggleHeadLight() {
  lightIsOn = !lightIsOn;
  // The lamp changes before the manager is looked up, so the switch works even when nothing can be
  // saved.
  showLamp();
  GameManager* gm = GameManager::instance;
  if (!gm) {
    if (!GameManager::explainMissing(*this)) Log::error("HeadLight on '" + gameObject().name() + "': no GameManager; the light state is not saved");
    return;
  }
  gm->headLightOn = lightIsOn ? 1 : 0;
  gm->SaveGameData();
}

// Without a lamp object the flag still flips and is saved; the error is logged once.
void HeadLight::showLamp() {
  if (GameObject* lamp = headLight.get()) {
    lamp->setActive(lightIsOn);
  } else if (!lampReported_) {
    lampReported_ = true;
    Log::error("HeadLight on '" + gameObject().name() + "': headLight is not set");
  }
}

}  // namespace kb
