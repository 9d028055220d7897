/*
 * Picks the clip a skinned figure plays and advances its time, keeping both in a pose state that
 * also holds the earlier clip during a cross-fade. Each update measures the object's speed, lets
 * chooseClip weigh the Animator's bools and the movement, hands the resulting name to play, and
 * then moves the clocks on. start has to run first, as it sets the position that speed is measured
 * from. The codecs at the end check, read and write clip choices and setups as JSON; their read
 * methods count on input that check has accepted.
 */
#include "platform/render/skinned_animation.hpp"

#include <algorithm>
#include <deque>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace kb {

KB_COMPONENT(SkinnedAnimation);

void SkinnedAnimation::describe(TypeBuilder<SkinnedAnimation>& t) {
  t.field("animator", &SkinnedAnimation::animator)
      .field("clips", &SkinnedAnimation::clips)
      .field("whenMoving", &SkinnedAnimation::whenMoving)
      .field("default", &SkinnedAnimation::defaultClip)
      .field("crossFade", &SkinnedAnimation::crossFade)
      .field("movingSpeed", &SkinnedAnimation::movingSpeed)
      .field("speed", &SkinnedAnimation::speed)
      .property("clip", &SkinnedAnimation::clip, &SkinnedAnimation::setClip);
}

namespace {

// The first Animator in `root`'s tree, breadth first, leaving out the subtree `skip`.
const Animator* firstAnimatorBelow(const GameObject& root, const GameObject* skip) {
  // The queue starts with the children: `root` itself is not tested here, so source() looks at it
  // separately.
  std::deque<const GameObject*> queue(root.children().begin(), root.children().end());
  while (!queue.empty()) {
    const GameObject* o = queue.front();
    queue.pop_front();
    if (o == skip) continue;
    if (const Animator* a = o->getComponent<Animator>()) return a;
    queue.insert(queue.end(), o->children().begin(), o->children().end());
  }
  return nullptr;
}

}  // namespace

const Animator* SkinnedAnimation::source() const {
  // An Animator set in the field is looked up on each call and wins over the searched one. The
  // search runs once, as `searched_` makes even a null result stick.
  if (const Animator* a = animator.get()) return a;
  if (!searched_) {
    // A figure's Animator sits on it, on the character it dresses, or on a sibling part
    // of that character: look outwards from here, nearest first.
    searched_ = true;
    const GameObject* from = &gameObject();
    if ((nearest_ = from->getComponent<Animator>())) return nearest_;
    if ((nearest_ = firstAnimatorBelow(*from, nullptr))) return nearest_;
    // `from` trails one level behind `up`, so each step skips the branch already searched. For a
    // figure under a character, this tries the character, then the figure's siblings and what lies
    // below them, then the next parent.
    for (const GameObject* up = from->parent(); up && !nearest_; from = up, up = up->parent()) {
      nearest_ = up->getComponent<Animator>();
      if (!nearest_) nearest_ = firstAnimatorBelow(*up, from);
    }
  }
  return nearest_;
}

// The order of `clips` is a priority: the first entry whose bool is true wins, even if later ones
// hold too. Movement counts only when none does, or when there is no Animator.
std::string SkinnedAnimation::chooseClip() const {
  if (const Animator* a = source())
    for (const AnimationClipChoice& c : clips)
      if (a->getBool(c.when)) return c.clip;
  if (!whenMoving.empty() && moving_) return whenMoving;
  return defaultClip;
}

void SkinnedAnimation::play(const std::string& name) {
  // play is called on each update, so a request for the current clip must not restart it.
  if (name == pose_.clip) return;
  // A change in the middle of a fade drops the oldest clip and starts a new fade from the latest
  // one at full weight.
  if (started_ && crossFade > 0 && !pose_.clip.empty()) {
    pose_.previousClip = pose_.clip;
    pose_.previousTime = pose_.time;
    pose_.fade = 0;
  } else {
    pose_.previousClip.clear();
    pose_.fade = 1;
  }
  pose_.clip = name;
  pose_.time = 0;
}

void SkinnedAnimation::start() {
  // A merged static mesh cannot move its joints: a posed figure is drawn on its own.
  if (auto* r = gameObject().getComponent<MeshRenderer>()) r->isStatic = false;
  // Starting from the present position keeps the first update from taking the object's placement
  // for movement.
  lastPosition_ = transform().position();
  moving_ = false;
  // On a first start `started_` is still false here, so the opening clip appears at once instead
  // of fading in.
  play(chooseClip());
  started_ = true;
}

void SkinnedAnimation::update() {
  const auto dt = static_cast<float>(engine().deltaTime());
  const glm::vec3 position = transform().position();
  // Distance is compared with the threshold for this frame: at movingSpeed 0.5 and dt 0.02, moving
  // more than 0.01 counts. When dt is 0 the last answer stands, so the clip does not flip to idle.
  if (dt > 0) moving_ = glm::length(position - lastPosition_) > movingSpeed * dt;
  lastPosition_ = position;
  play(chooseClip());
  const float step = dt * speed;
  // Time grows past the clip's length here; samplePose wraps it.
  pose_.time += step;
  if (pose_.fade < 1) {
    pose_.previousTime += step;
    // The fade runs on unscaled dt, so `speed` does not alter its length: with crossFade 0.2 and
    // dt 0.05 it gains 0.25 an update and ends after four.
    pose_.fade = crossFade > 0 ? std::min(1.f, pose_.fade + dt / crossFade) : 1.f;
    if (pose_.fade >= 1) pose_.previousClip.clear();
  }
}

bool FieldCodec<AnimationClipChoice>::check(const Json& j, const ValidationContext&) {
  // Exactly two members, with both keys required below, leaves no room for an unknown key.
  if (!j.is_object() || j.size() != 2) return false;
  for (const char* key : {"when", "clip"})
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty()) return false;
  return true;
}

void FieldCodec<AnimationClipChoice>::read(const Json& j, AnimationClipChoice& v, const RefResolver&) {
  v.when = j["when"].get<std::string>();
  v.clip = j["clip"].get<std::string>();
}

Json FieldCodec<AnimationClipChoice>::write(const AnimationClipChoice& v) { return Json{{"when", v.when}, {"clip", v.clip}}; }

namespace {
// The keys a setup may hold. check refuses others, so a misspelt key is an error and not silently
// ignored; a new setting must be added here as well as in check, read and write.
const char* const kSetupKeys[] = {"clips", "whenMoving", "default", "crossFade", "movingSpeed", "speed"};
}

bool FieldCodec<AnimationClipSetup>::check(const Json& j, const ValidationContext& ctx) {
  if (!j.is_object()) return false;
  for (const auto& [key, value] : j.items())
    if (std::find(std::begin(kSetupKeys), std::end(kSetupKeys), key) == std::end(kSetupKeys)) return false;
  if (j.contains("clips") && !FieldCodec<std::vector<AnimationClipChoice>>::check(j["clips"], ctx)) return false;
  for (const char* key : {"whenMoving", "default"})
    if (j.contains(key) && !j[key].is_string()) return false;
  for (const char* key : {"crossFade", "movingSpeed", "speed"})
    if (j.contains(key) && !FieldCodec<float>::check(j[key], ctx)) return false;
  return true;
}

void FieldCodec<AnimationClipSetup>::read(const Json& j, AnimationClipSetup& v, const RefResolver& r) {
  // Resetting first gives absent keys their defaults instead of whatever `v` held before.
  v = AnimationClipSetup{};
  if (j.contains("clips")) FieldCodec<std::vector<AnimationClipChoice>>::read(j["clips"], v.clips, r);
  if (j.contains("whenMoving")) v.whenMoving = j["whenMoving"].get<std::string>();
  if (j.contains("default")) v.defaultClip = j["default"].get<std::string>();
  if (j.contains("crossFade")) FieldCodec<float>::read(j["crossFade"], v.crossFade, r);
  if (j.contains("movingSpeed")) FieldCodec<float>::read(j["movingSpeed"], v.movingSpeed, r);
  if (j.contains("speed")) FieldCodec<float>::read(j["speed"], v.speed, r);
}

Json FieldCodec<AnimationClipSetup>::write(const AnimationClipSetup& v) {
  return Json{{"clips", FieldCodec<std::vector<AnimationClipChoice>>::write(v.clips)},
              {"whenMoving", v.whenMoving},
              {"default", v.defaultClip},
              {"crossFade", v.crossFade},
              {"movingSpeed", v.movingSpeed},
              {"speed", v.speed}};
}

}  // namespace kb
