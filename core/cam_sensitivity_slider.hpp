#pragma once
#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/object_ref.hpp"
#include "platform/ui/slider.hpp"

namespace kb {

/// The camera-sensitivity panel: the slider shows `GameManager::camsens` as a fraction
/// (0 to 1) on start and every time the panel is enabled; saving stores the percentage.
class CamSensitivitySlider : public Component {
 public:
  static void describe(TypeBuilder<CamSensitivitySlider>& t);

  /// Camera sensitivity from 0 to 1.
  ComponentRef<Slider> camslider;
  /// The settings page that closes on saving.
  ObjectRef settingsPage;

  void SaveCamSliderValue();

  /// The stored percentage of a slider value: value x 100 in 32-bit float, fraction
  /// dropped, so 0.53 gives 52 (0.53f x 100 is just under 53).
  static int percentOf(float sliderValue);

 protected:
  void onEnable() override;
  void start() override;

 private:
  void showStored();
};

}  // namespace kb
