/*
 * Carries settings from storage to the sliders at start, and from the sliders back to storage, the
 * touch pad and the graphics quality on save. Saving ends the panel's life, so it works once per
 * panel.
 */
#include "core/licin.hpp"

#include "core/game_manager.hpp"
#include "core/go_toggler.hpp"
#include "platform/engine.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(Licin);

void Licin::describe(TypeBuilder<Licin>& t) {
  t.field("touchPad", &Licin::touchPad)
      .field("slider", &Licin::slider)
      .field("sliderG", &Licin::sliderG)
      .method("SaveChanges", &Licin::SaveChanges)
      .method("ToggleGo", &Licin::ToggleGo);
}

void Licin::start() {
  PrefStore& prefs = engine().prefs();
  // Filled without notifying, so showing a stored value does not count as a change by the player.
  if (Slider* s = slider.get()) s->setValueWithoutNotify(prefs.getFloat(kLookSpeedKey, kDefaultLookSpeed));
  if (Slider* g = sliderG.get())
    g->setValueWithoutNotify(static_cast<float>(prefs.getInt(progress_keys::kGraphicsQuality, kDefaultQuality)));
}

void Licin::SaveChanges() {
  Slider* s = slider.get();
  Slider* g = sliderG.get();
  // Both sliders are needed before anything is written, so a save never stores just one of the two
  // settings.
  if (!s || !g) {
    Log::error("Licin on '" + gameObject().name() + "': a slider is missing; settings not saved");
    return;
  }
  const float speed = s->value();
  Log::info("Slider value = " + floatText(speed));
  if (TouchPad* pad = touchPad.get()) {
    pad->horizontalAxisSpeed = speed;
    pad->verticalAxisSpeed = speed;
  }
  PrefStore& prefs = engine().prefs();
  const float quality = g->value();
  PrefStore::Batch batch = prefs.beginBatch();
  prefs.setFloat(kLookSpeedKey, speed);
  prefs.setInt(progress_keys::kGraphicsQuality, static_cast<int>(quality));
  batch.commit();
  // Compared as a float: exactly 3 applies level 3, while a value such as 0 or 2.5 makes no call
  // here.
  if (quality == 1 || quality == 2 || quality == 3 || quality == 4)
    GameManager::applyGraphicsQuality(engine(), static_cast<int>(quality));
  engine().destroy(&gameObject());
}

void Licin::ToggleGo(const std::string& go) { GoToggler::flip(*this, go); }

}  // namespace kb
