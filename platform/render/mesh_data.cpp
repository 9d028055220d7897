/*
 * Merges triangle meshes and derives bounding spheres and smooth normals, all in place on the
 * mesh's own vertex and index arrays. Bounds and normals come from the positions as they stand, so
 * later changes to these call for computing them again.
 */
#include "platform/render/mesh_data.hpp"

#include <algorithm>

namespace kb {

void MeshData::append(const MeshData& other, const glm::mat4& transform) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // Must run before vertices are added, since skinned() compares the joint and vertex counts. Once
  // dropped, joints stay dropped: the mesh then has vertices but no joints.
  if (other.skinned() && (vertices.empty() || skinned())) {
    joints.insert(joints.end(), other.joints.begin(), other.joints.end());
    weights.insert(weights.end(), other.weights.begin(), other.weights.end());
  } else {
    joints.clear();
    weights.clear();
  }
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // A mirroring transform turns every triangle inside out; swapping two corners keeps the
  // fronts facing out.
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
  vertices.reserve(vertices.size() + other.vertices.size());
  for (const Vertex& v : other.vertices) {
    Vertex out = v;
    out.position = glm::vec3(transform * glm::vec4(v.position, 1));
    glm::vec3 n = normalMatrix * v.normal;
    float len = glm::length(n);
    out.normal = len > 0 ? n / len : v.normal;
    vertices.push_back(out);
  }
  indices.reserve(indices.size() + other.indices.size());
  for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    indices.push_back(base + other.indices[i]);
    // With base 4, triangle 0, 1, 2 becomes 4, 5, 6, or 4, 6, 5 when mirrored.
    indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
    indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
  }
}

void MeshData::computeBounds() {
  if (vertices.empty()) {
    boundsCenter = glm::vec3(0);
    boundsRadius = 0;
    return;
  }
  glm::vec3 lo = vertices[0].position, hi = lo;
  for (const Vertex& v : vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // The middle of the bounding box, so the sphere holds every vertex but need not be the smallest.
  boundsCenter = (lo + hi) * 0.5f;
  float r2 = 0;
  for (const Vertex& v : vertices) {
    glm::vec3 d = v.position - boundsCenter;
    r2 = std::max(r2, glm::dot(d, d));
  }
  boundsRadius = std::sqrt(r2);
}

void MeshData::computeNormals() {
  for (Vertex& v : vertices) v.normal = glm::vec3(0);
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vertex& a = vertices[indices[i]];
    Vertex& b = vertices[indices[i + 1]];
    Vertex& c = vertices[indices[i + 2]];
    // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh more
    // in the sum.
    glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    a.normal += n;
    b.normal += n;
    c.normal += n;
  }
  for (Vertex& v : vertices) {
    float len = glm::length(v.normal);
    // Vertices in no triangle, or whose sums cancel out, point up instead of dividing by zero.
    v.normal = len > 0 ? v.normal / len : glm::vec3(0, 1, 0);
  }
}

}  // namespace kb
