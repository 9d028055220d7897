#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/render/skeleton.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/animator.hpp"

namespace kb {

/// One choice of a SkinnedAnimation: while the Animator's boolean `when` is true, `clip` plays.
struct AnimationClipChoice {
  std::string when;
  std::string clip;
  bool operator==(const AnimationClipChoice&) const = default;
};

/// How a SkinnedAnimation picks its clip; also what a Dressing rule's "animation" holds.
struct AnimationClipSetup {
  /// Tried in order: the first whose parameter is true wins.
  std::vector<AnimationClipChoice> clips;
  /// Played while the object moves faster than `movingSpeed` (m/s) and no choice holds; "" never.
  std::string whenMoving;
  /// Played otherwise.
  std::string defaultClip = "idle";
  /// Seconds over which a new clip fades in over the one before; 0 switches at once.
  float crossFade = 0.25f;
  float movingSpeed = 0.2f;
  /// Playback rate: 2 plays every clip twice as fast.
  float speed = 1;
  bool operator==(const AnimationClipSetup&) const = default;
};

/// Plays the clips of the skinned model that the MeshRenderer on its object draws, on the
/// engine's clock. The clip is chosen every frame from the Animator's boolean parameters
/// (`clips`), else `whenMoving` while the object moves, else `defaultClip`; a change fades
/// in over `crossFade` seconds. The Animator is `animator`, or else the nearest one: on
/// this object, then on each ancestor and the ancestor's other descendants, going up. A
/// clip the model does not have shows the rest pose (the renderer warns once). Without an
/// Animator the choices never hold: a figure that never chases just walks and idles.
class SkinnedAnimation : public Component, public AnimationClipSetup {
 public:
  static void describe(TypeBuilder<SkinnedAnimation>& t);

  ComponentRef<Animator> animator;
  /// The clip playing (dump); setting it plays that clip until the next choice differs.
  std::string clip() const { return pose_.clip; }
  void setClip(std::string name) { play(name); }

  /// The clip to play now, from the Animator's parameters and whether the object moves.
  std::string chooseClip() const;
  /// What the renderer samples: the clip, its time, and the fade from the one before.
  const PoseState& pose() const { return pose_; }
  /// True while the object moved faster than `movingSpeed` in the last frame.
  bool moving() const { return moving_; }
  const Animator* source() const;

 protected:
  void start() override;
  void update() override;

 private:
  void play(const std::string& clip);
  PoseState pose_;
  glm::vec3 lastPosition_{0};
  bool moving_ = false;
  bool started_ = false;
  mutable const Animator* nearest_ = nullptr;
  mutable bool searched_ = false;
};

template <>
struct FieldCodec<AnimationClipChoice> {
  static constexpr const char* kind = "a choice {\"when\": \"parameter\", \"clip\": \"name\"}";
  static bool check(const Json& j, const ValidationContext& ctx);
  static void read(const Json& j, AnimationClipChoice& v, const RefResolver& r);
  static Json write(const AnimationClipChoice& v);
};

template <>
struct FieldCodec<AnimationClipSetup> {
  static constexpr const char* kind =
      "an animation {\"clips\": [{\"when\", \"clip\"}], \"whenMoving\", \"default\", \"crossFade\", \"movingSpeed\", "
      "\"speed\"}";
  static bool check(const Json& j, const ValidationContext& ctx);
  static void read(const Json& j, AnimationClipSetup& v, const RefResolver& r);
  static Json write(const AnimationClipSetup& v);
};

}  // namespace kb
