#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kb {

class Transform;

/// The saved car pose text: x, y, z of the car's world position and its yaw (the Euler
/// angle about Y, 0 up to 360), joined by "," with no blanks, e.g. "0,-0.7225652,0.1504904,0".
///
/// Numbers take the general decimal form of a 32-bit float: the shortest text of at most 7
/// significant digits that reads back as the same float (7 digits when none does), with a
/// point as the decimal separator whatever the process locale, and the exponent form for
/// very small or very large magnitudes ("1e-05", "1e+08").
struct CarPose {
  glm::vec3 position{0};
  float yaw = 0;

  /// The pose of an object: its world position and the Y Euler angle.
  static CarPose of(const Transform& t);
  /// Parses a pose text; nothing when it has fewer than four fields or a field that is not
  /// a finite number written as `formatNumber` writes them. Fields after the fourth are
  /// ignored.
  static std::optional<CarPose> parse(std::string_view text);
  std::string text() const;

  static std::string formatNumber(float value);
  static std::optional<float> parseNumber(std::string_view text);
};

}  // namespace kb
