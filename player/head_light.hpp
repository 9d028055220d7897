#pragma once
#include "platform/component.hpp"
#include "platform/object_ref.hpp"

namespace kb {

/// The car's head light. 2.3 s after the scene starts it takes the saved state
/// (`GameManager.headLightOn`, 1 on); the light button toggles it and saves at once.
class HeadLight : public Component {
 public:
  static void describe(TypeBuilder<HeadLight>& t);
  /// The lamp, activated while the light is on.
  ObjectRef headLight;
  bool lightIsOn = false;

  void ToggleHeadLight();

  static constexpr double kInitDelay = 2.3;

 protected:
  void start() override;

 private:
  Routine InitHeadlight();
  void showLamp();
  bool lampReported_ = false;
};

}  // namespace kb
