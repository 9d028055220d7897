#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace kb {

/// A node's local transform as translation, rotation and scale (glTF's TRS).
struct NodePose {
  glm::vec3 translation{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};
};

/// The keys of one animated property of one node. `values` holds xyz (w unused) for
/// translation and scale, xyzw for rotation.
struct AnimationChannel {
  enum class Path { Translation, Rotation, Scale };
  int node = 0;
  Path path = Path::Translation;
  /// STEP holds each key's value until the next key; otherwise keys are blended linearly
  /// (rotations by the shorter arc).
  bool step = false;
  std::vector<float> times;
  std::vector<glm::vec4> values;
};

/// A named animation of a model. It loops: time wraps at `duration`, its last key time.
struct AnimationClip {
  std::string name;
  float duration = 0;
  std::vector<AnimationChannel> channels;
};

/// The node tree of a skinned model, its one skin (the joints and their inverse bind
/// matrices) and its clips, all in glTF's own right-handed space.
struct Skeleton {
  struct Node {
    int parent = -1;
    NodePose rest;
  };
  std::vector<Node> nodes;
  /// Node indices with every parent before its children.
  std::vector<int> order;
  /// The node of each joint, and the matrix that takes a vertex from the bind pose into
  /// that joint's space.
  std::vector<int> joints;
  std::vector<glm::mat4> inverseBind;
  std::vector<AnimationClip> clips;

  bool empty() const { return joints.empty(); }
  /// The clip of that name, or null.
  const AnimationClip* clip(const std::string& name) const;
};

/// The most joints a skinned mesh may have: the size of the renderer's joint-matrix array.
constexpr std::size_t kMaxJoints = 32;

/// The local pose of every node at `time` of `clip` (looping); nodes the clip does not
/// animate keep their rest pose. A null clip gives the rest pose.
void samplePose(const Skeleton& skeleton, const AnimationClip* clip, float time, std::vector<NodePose>& out);

/// Blends `from` towards `to` by `t` (0 keeps `from`, 1 gives `to`), node by node, into `from`.
void blendPoses(std::vector<NodePose>& from, const std::vector<NodePose>& to, float t);

/// The skinning matrix of every joint for a pose, in the engine's space (X mirrored, as the
/// loader mirrors the vertices): a bind-pose vertex times it gives the posed vertex in the
/// model's space.
void jointMatrices(const Skeleton& skeleton, const std::vector<NodePose>& pose, std::vector<glm::mat4>& out);

/// What a model is doing at one moment: a clip at a time, fading in over an earlier clip
/// (`fade` from 0, all the earlier clip, to 1, all the current one).
struct PoseState {
  std::string clip;
  float time = 0;
  std::string previousClip;
  float previousTime = 0;
  float fade = 1;
};

/// The joint matrices of `state` (clips the skeleton lacks read as the rest pose).
/// `scratch` holds the working poses, kept between calls to spare allocations.
void poseMatrices(const Skeleton& skeleton, const PoseState& state, std::vector<glm::mat4>& out,
                  std::vector<NodePose> scratch[2]);

}  // namespace kb
