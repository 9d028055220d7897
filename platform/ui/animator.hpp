#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/type_registry.hpp"

namespace kb {

/// An animation controller with boolean parameters. Setting one the controller does not
/// declare adds it (and logs a warning once), so content errors show without crashing.
class Animator : public Component {
 public:
  static void describe(TypeBuilder<Animator>& t);
  bool getBool(const std::string& name) const;
  void setBool(const std::string& name, bool value);
  void SetBool(const std::string& name, bool value) { setBool(name, value); }

  /// Declared parameter names, set in scene data.
  std::vector<std::string> parameters;
  /// Parameters that start true.
  std::vector<std::string> trueParameters;
  /// The current values as a JSON object {"name": bool}, for dumps.
  Json values() const;
  void setValues(Json values);

 private:
  void awake() override;
  std::map<std::string, bool> values_;
};

}  // namespace kb
