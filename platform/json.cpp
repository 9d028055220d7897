#include "platform/json.hpp"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace kb {

std::optional<Json> parseJson(std::string_view text, std::string* error) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::string toJsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json floatJson(float value) {
  if (value == static_cast<float>(static_cast<long long>(value)) &&
      std::abs(value) < 1e15f)
    return Json(static_cast<double>(value));
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  *result.ptr = '\0';
  return Json(std::strtod(buffer, nullptr));
}

bool readMember(const Json& in, const char* name, int& value) {
  auto it = in.find(name);
  if (it == in.end()) return true;
  if (!it->is_number_integer()) return false;
  auto v = it->get<long long>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(v);
  return true;
}

bool readMember(const Json& in, const char* name, float& value) {
  auto it = in.find(name);
  if (it == in.end()) return true;
  if (!it->is_number()) return false;
  value = it->get<float>();
  return true;
}

bool readMember(const Json& in, const char* name, std::string& value) {
  auto it = in.find(name);
  if (it == in.end()) return true;
  if (!it->is_string()) return false;
  value = it->get<std::string>();
  return true;
}

bool readMember(const Json& in, const char* name, bool& value) {
  auto it = in.find(name);
  if (it == in.end()) return true;
  if (!it->is_boolean()) return false;
  value = it->get<bool>();
  return true;
}

}  // namespace kb
