#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kb {

/// JSON value whose objects keep their members in insertion order.
using Json = nlohmann::ordered_json;

/// Deepest nesting of arrays and objects a JSON text may have: far beyond any data file,
/// far below what would exhaust the stack of the parsers and of the code walking values.
inline constexpr int kMaxJsonDepth = 200;

/// Parses `text`; on failure (bad JSON, nesting deeper than kMaxJsonDepth) returns nothing
/// and puts a readable reason in `error`.
std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr);

/// The compact text of a value cut after `maxBytes` bytes with "...", for error messages
/// that quote a value from a file.
std::string jsonTextPrefix(const Json& value, std::size_t maxBytes = 60);

/// Compact text (no white space) of a value, members in their stored order.
std::string toJsonText(const Json& value);

/// The shortest decimal text that reads back as the same float ("12", "0.53", "12.5"),
/// never affected by the locale: log lines print floats this way.
std::string floatText(float value);

/// A float as JSON number carrying its shortest round-trip decimal form, so 0.1f dumps as
/// 0.1 rather than as the double 0.10000000149011612.
Json floatJson(float value);

/// The value as an int when it is an integer that fits (with `wholeFloats`, also a float
/// without a fraction that fits); nothing otherwise, so no conversion is ever out of range.
std::optional<int> jsonToInt(const Json& value, bool wholeFloats = false);
/// The value as a float when it is a number a float can hold (|v| at most FLT_MAX).
std::optional<float> jsonToFloat(const Json& value);

/// Plain records serialise through two free functions found by argument lookup:
///   void writeRecord(Json& out, const T&);   members in declared order
///   bool readRecord(const Json& in, T&);     false when a member has the wrong type
template <class T>
std::string recordToText(const T& record) {
  Json out = Json::object();
  writeRecord(out, record);
  return toJsonText(out);
}

/// Parses a record's text; members that are absent keep the record's current values.
template <class T>
bool recordFromText(std::string_view text, T& record, std::string* error = nullptr) {
  auto parsed = parseJson(text, error);
  if (!parsed) return false;
  if (!parsed->is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  if (!readRecord(*parsed, record)) {
    if (error) *error = "a member has the wrong type";
    return false;
  }
  return true;
}

/// Reads member `name` into `value` when present; false when present with another type.
bool readMember(const Json& in, const char* name, int& value);
bool readMember(const Json& in, const char* name, float& value);
bool readMember(const Json& in, const char* name, std::string& value);
bool readMember(const Json& in, const char* name, bool& value);

}  // namespace kb
