/*
 * Moves camera sensitivity between a slider fraction and the whole percentage in GameManager. A
 * stored 50 is shown as 0.5, and saving turns 0.5 back into 50, writes all progress and closes the
 * settings page.
 */
#include "core/cam_sensitivity_slider.hpp"

#include "core/game_manager.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(CamSensitivitySlider);

void CamSensitivitySlider::describe(TypeBuilder<CamSensitivitySlider>& t) {
  t.field("camslider", &CamSensitivitySlider::camslider)
      .field("settingsPage", &CamSensitivitySlider::settingsPage)
      .method("SaveCamSliderValue", &CamSensitivitySlider::SaveCamSliderValue);
}

void CamSensitivitySlider::onEnable() { showStored(); }

// Repeats the work of onEnable because GameManager::instance is set in that component's own start
// and may still be null at the first enable.
void CamSensitivitySlider::start() { showStored(); }

void CamSensitivitySlider::showStored() {
  Slider* s = camslider.get();
  if (!s || !GameManager::instance) return;
  s->setValueWithoutNotify(static_cast<float>(GameManager::instance->camsens) / 100.0f);
}

int CamSensitivitySlider::percentOf(float sliderValue) {
  // Kept in float on purpose: the stored value has always been the truncated float product.
  const float percent = sliderValue * 100.0f;
  return static_cast<int>(percent);
}

void CamSensitivitySlider::SaveCamSliderValue() {
  Slider* s = camslider.get();
  GameManager* gm = GameManager::instance;
  if (!s || !gm) {
    // With a manager present the slider is what is missing, so the error is always logged;
    // otherwise only if explainMissing returns false.
    if (gm || !GameManager::explainMissing(*this)) Log::error("CamSensitivitySlider on '" + gameObject().name() + "': no slider or no GameManager; not saved");
    return;
  }
  Log::info("Slider Value: " + floatText(s->value()));
  // Set before SaveGameData, which writes the fields as they stand.
  gm->camsens = percentOf(s->value());
  gm->SaveGameData();
  Log::info("CamSens Value: " + std::to_string(gm->camsens));
  if (GameObject* page = settingsPage.get()) page->setActive(false);
}

}  // namespace kb
