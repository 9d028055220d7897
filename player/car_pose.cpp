#include "player/car_pose.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/transform.hpp"

namespace kb {

CarPose CarPose::of(const Transform& t) { return {t.position(), t.eulerAngles().y}; }

std::string CarPose::formatNumber(float value) {
  if (value == 0) return "0";  // also for -0
  // std::to_chars never looks at the locale, so the separator is always a point.
  char buf[48];
  // The fewest significant digits (at most 7) that read back as the same float...
  int digits = 1;
  std::to_chars_result r{};
  for (; digits <= 7; ++digits) {
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
    float back = 0;
    if (std::from_chars(buf, r.ptr, back).ec == std::errc() && back == value) break;
  }
  digits = std::min(digits, 7);
  r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
  // ...written the way a general format of 7 digits writes them: plain unless the
  // exponent is below -4 or at least 7.
  const char* e = std::find(buf, r.ptr, 'e');
  int exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+'), r.ptr, exponent);
  // A float that no 7 digits read back exactly (one a script or the physics moved a hair
  // off 0.1) is rounded to 7 digits; the zeros that rounding leaves are not written.
  auto trimZeros = [](std::string text) {
    if (text.find('.') == std::string::npos) return text;
    const std::size_t end = text.find('e');
    std::string tail = end == std::string::npos ? "" : text.substr(end);
    text.resize(end == std::string::npos ? text.size() : end);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + tail;
  };
  if (exponent < -4 || exponent >= 7) return trimZeros(std::string(buf, r.ptr));
  r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::max(0, digits - 1 - exponent));
  return trimZeros(std::string(buf, r.ptr));
}

std::optional<float> CarPose::parseNumber(std::string_view text) {
  float value = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<CarPose> CarPose::parse(std::string_view text) {
  float fields[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos && i < 3) return std::nullopt;
    const auto n = parseNumber(text.substr(0, comma));
    if (!n) return std::nullopt;
    fields[i] = *n;
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return CarPose{{fields[0], fields[1], fields[2]}, fields[3]};
}

std::string CarPose::text() const {
  return formatNumber(position.x) + "," + formatNumber(position.y) + "," + formatNumber(position.z) + "," +
         formatNumber(yaw);
}

}  // namespace kb
