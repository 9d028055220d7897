#include "platform/settings.hpp"

#include <fstream>
#include <sstream>

#include "platform/json.hpp"
#include "platform/type_registry.hpp"

namespace kb {

Settings Settings::fromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  auto parsed = parseJson(text.str(), &error);
  if (!parsed) throw DataError(path + ": bad JSON: " + error);
  if (!parsed->is_object()) throw DataError(path + ": expected a JSON object of settings");
  Settings s;
  for (auto it = parsed->begin(); it != parsed->end(); ++it) {
    if (!it->is_string()) throw DataError(path + ": setting '" + it.key() + "' must be a string");
    s.values_[it.key()] = it->get<std::string>();
  }
  return s;
}

std::string Settings::get(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

}  // namespace kb
