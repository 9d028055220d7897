#pragma once
#include "platform/type_registry.hpp"

namespace kb {

/// A slider of the UI model. Setting the value clamps it to [minValue, maxValue], rounds it
/// with `wholeNumbers`, and raises `onValueChanged` with the new value when it changed.
class Slider : public Component {
 public:
  static void describe(TypeBuilder<Slider>& t);
  float value() const { return value_; }
  void setValue(float value);
  /// Sets the value without raising the event (as a settings panel does when it opens).
  void setValueWithoutNotify(float value);

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SceneEvent onValueChanged;

 private:
  float constrain(float value) const;
  float value_ = 0;
};

}  // namespace kb
