/*
 * Converts between JSON text, Json values and plain C++ values, reporting unusable input as an
 * empty result or false. parseJson checks the nesting depth, tries simdjson, whose result toJson
 * copies into a Json tree, and falls back to nlohmann's parser. The number helpers refuse values
 * that do not fit, and the numeric readMember overloads build on them.
 */
#include "platform/json.hpp"

#include "platform/json_fast.hpp"
#include "platform/utf8.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kb {

// Recurses once per nesting level, so parseJson limits the depth first. Strings are copied, which
// leaves the result independent of the parser's buffers; a repeated key keeps its last value.
Json toJson(simdjson::dom::element e) {
  using simdjson::dom::element_type;
  switch (e.type()) {
    case element_type::OBJECT: {
      Json out = Json::object();
      for (auto field : simdjson::dom::object(e)) out[std::string(field.key)] = toJson(field.value);
      return out;
    }
    case element_type::ARRAY: {
      simdjson::dom::array a(e);
      Json out = Json::array();
      out.get_ref<Json::array_t&>().reserve(a.size());
      for (auto v : a) out.push_back(toJson(v));
      return out;
    }
    case element_type::INT64: return Json(std::int64_t(e));
    case element_type::UINT64: return Json(std::uint64_t(e));
    case element_type::DOUBLE: return Json(double(e));
    case element_type::STRING: return Json(std::string(std::string_view(e)));
    case element_type::BOOL: return Json(bool(e));
    case element_type::NULL_VALUE: return Json();
  }
  return Json();
}

namespace {

/// The byte offset at which nesting first goes deeper than kMaxJsonDepth, if it does.
/// Strings are skipped, so brackets inside them do not count.
std::optional<std::size_t> tooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The byte after a backslash is skipped, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string jsonTextPrefix(const Json& value, std::size_t maxBytes) {
  std::string text = toJsonText(value);
  if (text.size() <= maxBytes) return text;
  // The dots are added after the cut and are not counted in maxBytes.
  text.resize(utf8::bytePrefix(text, maxBytes).size());
  return text + "...";
}

std::optional<Json> parseJson(std::string_view text, std::string* error) {
  if (auto at = tooDeepAt(text)) {
    if (error) *error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " + std::to_string(*at);
    return std::nullopt;
  }
  // simdjson reads data files several times faster; anything it refuses (bad JSON, numbers
  // past 64 bits) goes through nlohmann's parser, which also words the error precisely.
  static thread_local simdjson::dom::parser fast;
  // simdjson may read past the end of its input, hence the padded copy.
  simdjson::padded_string padded(text);
  simdjson::dom::element root;
  // root points into the parser, which the next parse on this thread reuses, so it is converted
  // before returning.
  if (fast.parse(padded).get(root) == simdjson::SUCCESS) return toJson(root);
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::string toJsonText(const Json& value) {
  // Writes one line; bytes that are not valid UTF-8 become U+FFFD instead of making dump throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string floatText(float value) {
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float: 0.1f
  // gives "0.1".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

Json floatJson(float value) {
  // JSON has no infinity or NaN: they are written as null, explicitly. The range test comes
  // before the cast, which is undefined for values a long long cannot hold.
  if (!std::isfinite(value)) return Json(nullptr);
  if (std::abs(value) < 1e15f && value == static_cast<float>(static_cast<long long>(value)))
    return Json(static_cast<double>(value));
  // Goes through the text because a direct cast would turn 0.1f into 0.10000000149011612 in the
  // output.
  return Json(std::strtod(floatText(value).c_str(), nullptr));
}

std::optional<int> jsonToInt(const Json& value, bool wholeFloats) {
  // Tested first because is_number_integer is also true for unsigned values, and one past the long
  // long range would be misread there.
  if (value.is_number_unsigned()) {
    const auto v = value.get<unsigned long long>();
    if (v > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(v);
  }
  if (value.is_number_integer()) {
    const auto v = value.get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
  }
  if (wholeFloats && value.is_number_float()) {
    const double v = value.get<double>();
    // The range is tested before the cast, which is undefined outside int; 3.0 gives 3, while 3.5
    // gives nothing.
    if (!std::isfinite(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ||
        v != std::trunc(v))
      return std::nullopt;
    return static_cast<int>(v);
  }
  return std::nullopt;
}

std::optional<float> jsonToFloat(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double v = value.get<double>();
  // 1e39 is a finite double but too large for a float, so it is refused.
  if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(v);
}

// The overloads share one contract: a missing member returns true and leaves value as the caller
// set it, while an unusable one returns false and also leaves it untouched.
bool readMember(const Json& in, const char* name, int& value) {
  auto it = in.find(name);
  if (it == in.end()) return true;
  auto v = jsonToInt(*it);
  if (!v) return false;
  value = *v;
  return true;
}

bool readMember(const Json& in, const char* name, float& value) {
  auto it = in.find(name);
  if (it == in.end()) return true;
  auto v = jsonToFloat(*it);
  if (!v) return false;
  value = *v;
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
  // Numbers do not count as flags: 0 and 1 are refused.
  if (!it->is_boolean()) return false;
  value = it->get<bool>();
  return true;
}

}  // namespace kb
