#pragma once
#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/image_data.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/skeleton.hpp"

namespace kb {

/// A piece of a model with one material: its triangles, base colour and texture.
struct ModelPart {
  MeshData mesh;
  glm::vec4 baseColor{1, 1, 1, 1};
  /// Index into Model::images, or -1 for none.
  int image = -1;
};

/// What a MeshRenderer draws: a primitive (one white part) or a glTF model, in the
/// engine's space.
struct Model {
  std::vector<ModelPart> parts;
  std::vector<ImageData> images;
  /// The skin and clips of a skinned model (empty otherwise). Its skinned parts hold
  /// their vertices in bind pose with joints and weights.
  Skeleton skeleton;
  /// Bounding sphere of all parts.
  glm::vec3 boundsCenter{0};
  float boundsRadius = 0;

  void computeBounds();
};

/// Reads a glTF 2.0 model (.gltf with its buffers and images, or .glb). Every triangle
/// primitive of the default scene is placed by its node's transform and merged into one part
/// per material. glTF is right-handed with +Z forward; X is mirrored so that the model
/// keeps facing +Z in the engine's left-handed space. Null, with `error` set, when the file
/// cannot be read or holds no triangles.
///
/// A model may have one skin (up to kMaxJoints joints, JOINTS_0 and WEIGHTS_0 on its
/// primitives) and animations: translation, rotation and scale channels, LINEAR or STEP
/// (CUBICSPLINE keys are read as linear between their values), each animation a clip by
/// its name. Skinned primitives are kept in bind pose apart from unskinned ones, which are
/// placed by their nodes as usual.
///
/// The file is outside input: every index (accessor, buffer view, buffer, node, mesh) and
/// every size is checked against the file before use, and counts beyond their buffer are
/// refused. Buffer and image URIs are read only inside `folders` (the data folders; when
/// empty, the folder holding the model): `../../etc/hostname` is refused.
std::optional<Model> loadGltfModel(const std::string& file, std::string* error,
                                   const std::vector<std::filesystem::path>& folders = {});

}  // namespace kb
