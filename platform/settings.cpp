/*
 * Loads a flat JSON object of strings into a map and looks up its values with a fallback.
 */
#include "platform/settings.hpp"


#include "platform/files.hpp"
#include "platform/json.hpp"
#include "platform/type_registry.hpp"

namespace kb {

Settings Settings::fromFile(const std::string& path) {
  auto text = readTextFile(path);
  if (!text) throw DataError(path + ": cannot be read");
  std::string error;
  auto parsed = parseJson(*text, &error);
  if (!parsed) throw DataError(path + ": bad JSON: " + error);
  if (!parsed->is_object()) throw DataError(path + ": expected a JSON object of settings");
  Settings s;
  for (auto it = parsed->begin(); it != parsed->end(); ++it) {
    // One wrong value rejects the whole file: {"port": 80} throws, while {"port": "80"} is stored.
    if (!it->is_string()) throw DataError(path + ": setting '" + it.key() + "' must be a string");
    s.values_[it.key()] = it->get<std::string>();
  }
  return s;
}

// The fallback serves missing keys only; a stored empty value is returned as it is.
std::string Settings::get(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

}  // namespace kb
