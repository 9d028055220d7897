/*
 * Computes the joint matrices that skin a mesh at one moment of its animation. poseMatrices drives
 * the steps: samplePose fills a local pose per node from the rest pose and the clip's keys,
 * blendPoses mixes two poses during a fade, and jointMatrices composes the local transforms down
 * the tree. The work stays in glTF's space until jointMatrices mirrors its results.
 */
#include "platform/render/skeleton.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace kb {
namespace {

// The rightmost factor acts first: scale, then rotation, then translation.
glm::mat4 matrixOf(const NodePose& p) {
  return glm::translate(glm::mat4(1), p.translation) * glm::mat4_cast(p.rotation) * glm::scale(glm::mat4(1), p.scale);
}

// glm's constructor takes w first, while the keys are stored as xyzw.
glm::quat toQuat(const glm::vec4& v) { return glm::normalize(glm::quat(v.w, v.x, v.y, v.z)); }

// The value of a channel at `t` (inside or outside its keys: the ends hold).
glm::vec4 sampleChannel(const AnimationChannel& c, float t, bool rotation) {
  // The channel must have at least one key; samplePose skips those without. With sorted keys, the
  // two early returns leave a key on each side of `t`, so `next` is at least 1 and within the
  // array.
  const std::vector<float>& times = c.times;
  if (times.size() == 1 || t <= times.front()) return c.values.front();
  if (t >= times.back()) return c.values.back();
  // With times 0, 0.5 and 1 and t = 0.6, `next` is 2, `prev` is 1 and f is 0.1 / 0.5 = 0.2.
  const auto next = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  const std::size_t prev = next - 1;
  if (c.step) return c.values[prev];
  const float span = times[next] - times[prev];
  const float f = span > 0 ? (t - times[prev]) / span : 0.f;
  if (!rotation) return glm::mix(c.values[prev], c.values[next], f);
  const glm::quat q = glm::slerp(toQuat(c.values[prev]), toQuat(c.values[next]), f);
  return {q.x, q.y, q.z, q.w};
}

}  // namespace

const AnimationClip* Skeleton::clip(const std::string& name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

void samplePose(const Skeleton& skeleton, const AnimationClip* clip, float time, std::vector<NodePose>& out) {
  out.resize(skeleton.nodes.size());
  for (std::size_t i = 0; i < skeleton.nodes.size(); ++i) out[i] = skeleton.nodes[i].rest;
  if (!clip) return;
  float t = time;
  if (clip->duration > 0) {
    // fmod keeps the sign of `time`, so a negative time is shifted up: -0.25 in a clip of length 1
    // reads at 0.75.
    t = std::fmod(time, clip->duration);
    if (t < 0) t += clip->duration;
  } else {
    t = 0;
  }
  for (const AnimationChannel& c : clip->channels) {
    if (c.node < 0 || static_cast<std::size_t>(c.node) >= out.size() || c.times.empty()) continue;
    NodePose& p = out[static_cast<std::size_t>(c.node)];
    switch (c.path) {
      case AnimationChannel::Path::Translation: p.translation = glm::vec3(sampleChannel(c, t, false)); break;
      case AnimationChannel::Path::Scale: p.scale = glm::vec3(sampleChannel(c, t, false)); break;
      case AnimationChannel::Path::Rotation: p.rotation = toQuat(sampleChannel(c, t, true)); break;
    }
  }
}

void blendPoses(std::vector<NodePose>& from, const std::vector<NodePose>& to, float t) {
  const float f = std::clamp(t, 0.f, 1.f);
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
    from[i].translation = glm::mix(from[i].translation, to[i].translation, f);
    from[i].scale = glm::mix(from[i].scale, to[i].scale, f);
    from[i].rotation = glm::slerp(from[i].rotation, to[i].rotation, f);
  }
}

void jointMatrices(const Skeleton& skeleton, const std::vector<NodePose>& pose, std::vector<glm::mat4>& out) {
  std::vector<glm::mat4> global(skeleton.nodes.size(), glm::mat4(1));
  // Parents come first in `order`, so a parent's global matrix is final by the time its child
  // multiplies by it.
  for (int n : skeleton.order) {
    const auto i = static_cast<std::size_t>(n);
    const glm::mat4 local = matrixOf(i < pose.size() ? pose[i] : skeleton.nodes[i].rest);
    const int parent = skeleton.nodes[i].parent;
    global[i] = parent >= 0 ? global[static_cast<std::size_t>(parent)] * local : local;
  }
  // The vertices were mirrored in X on loading; the mirror is its own inverse.
  const glm::mat4 mirror = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
  // Read each product from the right: undo the vertex's mirroring, go from bind pose into the
  // joint's space, apply the posed joint, mirror back.
  out.resize(skeleton.joints.size());
  for (std::size_t j = 0; j < skeleton.joints.size(); ++j)
    out[j] = mirror * global[static_cast<std::size_t>(skeleton.joints[j])] * skeleton.inverseBind[j] * mirror;
}

void poseMatrices(const Skeleton& skeleton, const PoseState& state, std::vector<glm::mat4>& out,
                  std::vector<NodePose> scratch[2]) {
  samplePose(skeleton, skeleton.clip(state.clip), state.time, scratch[0]);
  // The earlier pose is the one blended into, so fade 0 shows it unchanged. With no earlier clip
  // named, the current pose is used whole, whatever the fade.
  if (state.fade < 1 && !state.previousClip.empty()) {
    samplePose(skeleton, skeleton.clip(state.previousClip), state.previousTime, scratch[1]);
    blendPoses(scratch[1], scratch[0], state.fade);
    jointMatrices(skeleton, scratch[1], out);
    return;
  }
  jointMatrices(skeleton, scratch[0], out);
}

}  // namespace kb
