#pragma once
#include "platform/component.hpp"
#include "platform/component_ref.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/touch_controls.hpp"

namespace kb {

/// The look-speed and graphics settings panel. On start the sliders show the stored look
/// speed ("licin", 12 when absent) and graphics quality ("graphicq", 4 when absent);
/// SaveChanges stores both, applies them and destroys the panel.
class Licin : public Component {
 public:
  static void describe(TypeBuilder<Licin>& t);

  /// The touch pad whose two axis speeds take the look speed; may be absent.
  ComponentRef<TouchPad> touchPad;
  /// Look speed.
  ComponentRef<Slider> slider;
  /// Graphics quality, whole values 1 to 4.
  ComponentRef<Slider> sliderG;

  void SaveChanges();
  /// Flips the named object between active and inactive (see GoToggler).
  void ToggleGo(const std::string& go);

  static constexpr const char* kLookSpeedKey = "licin";
  static constexpr float kDefaultLookSpeed = 12;
  static constexpr int kDefaultQuality = 4;

 protected:
  void start() override;
};

}  // namespace kb
