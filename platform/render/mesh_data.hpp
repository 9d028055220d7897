#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>
#include <vector>

namespace kb {

/// One vertex of a mesh: position, normal and texture coordinate.
struct Vertex {
  glm::vec3 position{0};
  glm::vec3 normal{0, 1, 0};
  glm::vec2 uv{0};
};

/// Triangles in the engine's space (Y up, +Z forward). A triangle's front is the side its
/// normal (b - a) x (c - a) points to; renderers cull the other side.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  /// Skinned meshes only (else empty): per vertex, up to four joints of the model's skin
  /// and their weights (summing to 1), in bind pose.
  std::vector<glm::u8vec4> joints;
  std::vector<glm::vec4> weights;
  /// Bounding sphere in the mesh's own space.
  glm::vec3 boundsCenter{0};
  float boundsRadius = 0;

  /// Appends `other` moved by `transform` (normals by its inverse transpose). The bounds
  /// are left as they were: call computeBounds when done appending. Joints and weights
  /// come along while every appended mesh has them; a mix of skinned and unskinned
  /// meshes drops them (the result is drawn as it stands, in bind pose).
  void append(const MeshData& other, const glm::mat4& transform);
  /// Recomputes the bounding sphere from the vertices.
  void computeBounds();
  /// Smooth normals from the triangles, for models that come without any.
  void computeNormals();
  std::size_t triangleCount() const { return indices.size() / 3; }
  bool skinned() const { return !joints.empty() && joints.size() == vertices.size(); }
};

}  // namespace kb
