#pragma once
#include <map>
#include <string>

namespace kb {

/// Settings of the app that are not scene data: service base addresses and the like. Read
/// from data/settings.json (a flat JSON object of strings) or a file the runner names.
class Settings {
 public:
  /// Reads a settings file; throws DataError naming the file and the key on bad content.
  static Settings fromFile(const std::string& path);

  /// The value under `key`, or `fallback` when it is not set.
  std::string get(const std::string& key, const std::string& fallback = "") const;
  void set(const std::string& key, std::string value) { values_[key] = std::move(value); }
  bool has(const std::string& key) const { return values_.count(key) != 0; }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace kb
