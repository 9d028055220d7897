#pragma once
#include <cstdint>
#include <glm/glm.hpp>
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
  /// Bounding sphere in the mesh's own space.
  glm::vec3 boundsCenter{0};
  float boundsRadius = 0;

  /// Appends `other` moved by `transform` (normals by its inverse transpose). The bounds
  /// are left as they were: call computeBounds when done appending.
  void append(const MeshData& other, const glm::mat4& transform);
  /// Recomputes the bounding sphere from the vertices.
  void computeBounds();
  /// Smooth normals from the triangles, for models that come without any.
  void computeNormals();
  std::size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace kb
