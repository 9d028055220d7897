#pragma once

namespace kb {

/// Boarding the car as the interaction component (items/) sees it: player/ PlayerCarRig,
/// on the car's entry trigger, implements it.
class CarBoarding {
 public:
  /// The item that unlocks the car.
  static constexpr const char* kKeyItem = "Angkot Key";

  /// Boards the car when the key has been collected (see PlayerCarRig).
  virtual void ActivateCar() = 0;

 protected:
  ~CarBoarding() = default;
};

}  // namespace kb
