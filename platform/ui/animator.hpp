#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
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

/// A procedural stand-in for an animation state, until real animations exist: while the
/// Animator's boolean `parameter` equals `whenTrue`, its object bobs up and down by
/// `bobHeight` and sways about its up axis by `swayDegrees`, `frequency` times a second,
/// around the local pose it had on start; otherwise it rests in that pose. The Animator is
/// `animator`, or the one on the same object when that is not set.
class AnimatorMotion : public Component {
 public:
  static void describe(TypeBuilder<AnimatorMotion>& t);
  ComponentRef<Animator> animator;
  /// The boolean parameter and the value at which this state plays.
  std::string parameter;
  bool whenTrue = true;
  /// Up and back down, in units; sway either way, in degrees; cycles per second.
  float bobHeight = 0;
  float swayDegrees = 0;
  float frequency = 1;

  /// True while the state plays.
  bool playing() const;

 protected:
  void start() override;
  void update() override;

 private:
  const Animator* source() const;
  glm::vec3 restPosition_{0};
  glm::quat restRotation_{1, 0, 0, 0};
  double phase_ = 0;
  bool moved_ = false;
};

}  // namespace kb
