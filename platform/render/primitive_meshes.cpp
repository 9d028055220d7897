/*
 * Generates the built-in meshes by name. primitiveMesh assembles each from flat grids (addRect),
 * surfaces of revolution (lathe) and end caps (addDisc), then computes its bounds. The helpers
 * append to or return a MeshData whose triangles are wound so that (b - a) x (c - a) points along
 * the intended front.
 */
#include "platform/render/primitive_meshes.hpp"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace kb {
namespace {

// A rectangle centred at `center` spanning `u` and `v` (half extents), its front facing
// cross(u, v); cells x cells quads so that per-pixel fog and lighting stay smooth even on
// large planes.
void addRect(MeshData& m, glm::vec3 center, glm::vec3 u, glm::vec3 v, int cells, glm::vec2 uvScale) {
  const glm::vec3 n = glm::normalize(glm::cross(u, v));
  // Indices start after the vertices already present, so several rectangles can share one mesh, as
  // in box().
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      float s = static_cast<float>(i) / cells, t = static_cast<float>(j) / cells;
      // s and t run from 0 to 1 and are stretched to -1..1, because u and v are half extents.
      m.vertices.push_back({center + u * (2 * s - 1) + v * (2 * t - 1), n, glm::vec2(s, t) * uvScale});
    }
  const auto row = static_cast<std::uint32_t>(cells + 1);
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      // Corners of one cell: b is one step along u, c one row along v. With 10 cells a row has 11
      // vertices, so cell i = 2, j = 1 has a = 13, b = 14, c = 24, d = 25 past base.
      std::uint32_t a = base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
      std::uint32_t b = a + 1, c = a + row, d = c + 1;
      m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
    }
}

// A unit cube. Each face has four vertices of its own, so that normals stay flat and edges sharp;
// the order of u and v makes each cross product point outwards.
MeshData box() {
  MeshData m;
  const float h = 0.5f;
  addRect(m, {h, 0, 0}, {0, 0, -h}, {0, h, 0}, 1, {1, 1});
  addRect(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0}, 1, {1, 1});
  addRect(m, {0, h, 0}, {h, 0, 0}, {0, 0, -h}, 1, {1, 1});
  addRect(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h}, 1, {1, 1});
  addRect(m, {0, 0, h}, {h, 0, 0}, {0, h, 0}, 1, {1, 1});
  addRect(m, {0, 0, -h}, {-h, 0, 0}, {0, h, 0}, 1, {1, 1});
  return m;
}

// A surface of revolution about Y: profile(t) gives (radius, y) for t in [0, 1] from the
// bottom to the top; normals come from the profile's slope.
template <class Profile>
MeshData lathe(int segments, int rings, Profile profile) {
  MeshData m;
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / rings;
    glm::vec2 p = profile(t);
    float e = 1e-3f;
    // Samples the profile just below and above t to get its slope; at the ends the clamp makes
    // this one-sided.
    glm::vec2 a = profile(std::max(0.f, t - e)), b = profile(std::min(1.f, t + e));
    glm::vec2 tangent = b - a;
    // Turns the upward tangent a quarter turn outwards: a vertical wall (0, 1) gives (1, 0). If
    // the samples coincide, the normal points down in the lower half and up in the upper.
    glm::vec2 n2 = glm::length(tangent) > 0 ? glm::normalize(glm::vec2(tangent.y, -tangent.x)) : glm::vec2(0, t < 0.5f ? -1 : 1);
    // The seam has two vertices at the same place, with u = 0 and u = 1; sharing one would squeeze
    // the whole texture backwards into the last segment.
    for (int s = 0; s <= segments; ++s) {
      float phi = glm::two_pi<float>() * static_cast<float>(s) / segments;
      glm::vec3 dir(std::sin(phi), 0, std::cos(phi));
      Vertex v;
      v.position = dir * p.x + glm::vec3(0, p.y, 0);
      v.normal = glm::normalize(dir * n2.x + glm::vec3(0, n2.y, 0));
      v.uv = {static_cast<float>(s) / segments, t};
      m.vertices.push_back(v);
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      std::uint32_t a = static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
      std::uint32_t b = a + 1, c = a + row, d = c + 1;
      // Going round by +phi from +Z turns towards +X: (a->b) x (a->c) points outwards.
      m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
    }
  return m;
}

// A flat cap made of a fan around a centre vertex. Its rim has its own vertices, since the tube's
// normals point sideways there, and starts at +Z like lathe's so that equal segment counts line
// up.
void addDisc(MeshData& m, float y, float radius, int segments, bool up) {
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  glm::vec3 n(0, up ? 1 : -1, 0);
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    float phi = glm::two_pi<float>() * static_cast<float>(s) / segments;
    m.vertices.push_back({{std::sin(phi) * radius, y, std::cos(phi) * radius},
                          n,
                          {0.5f + 0.5f * std::sin(phi), 0.5f + 0.5f * std::cos(phi)}});
  }
  for (int s = 0; s < segments; ++s) {
    std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s), b = a + 1;
    if (up)
      m.indices.insert(m.indices.end(), {centre, a, b});
    else
      m.indices.insert(m.indices.end(), {centre, b, a});
  }
}

}  // namespace

// Must list the same names as primitiveMesh below.
bool isPrimitiveMesh(std::string_view name) {
  return name == "box" || name == "plane" || name == "quad" || name == "cylinder" || name == "sphere" ||
         name == "capsule";
}

std::optional<MeshData> primitiveMesh(std::string_view name) {
  MeshData m;
  if (name == "box") {
    m = box();
  } else if (name == "plane") {
    // 10 x 10 units facing up, in cells of one unit.
    addRect(m, {0, 0, 0}, {5, 0, 0}, {0, 0, -5}, 10, {1, 1});
  } else if (name == "quad") {
    // Faces -Z, since (-X) x (+Y) is -Z. That makes u run towards -X, so it is reversed below to
    // grow with +X.
    addRect(m, {0, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0}, 1, {1, 1});
    for (Vertex& v : m.vertices) v.uv.x = 1 - v.uv.x;
  } else if (name == "cylinder") {
    // Radius 0.5 and height 2, from y = -1 to 1; one ring step is enough for a straight wall.
    m = lathe(24, 1, [](float t) { return glm::vec2(0.5f, -1 + 2 * t); });
    addDisc(m, 1, 0.5f, 24, true);
    addDisc(m, -1, 0.5f, 24, false);
  } else if (name == "sphere") {
    m = lathe(16, 12, [](float t) {
      // The angle runs from -90 to 90 degrees, so t = 0.5 is the equator with radius 0.5.
      float a = glm::pi<float>() * (t - 0.5f);
      return glm::vec2(0.5f * std::cos(a), 0.5f * std::sin(a));
    });
  } else if (name == "capsule") {
    // Two half spheres joined by a tube: rings 0-8 the bottom cap, 8-16 the tube, 16-24 the top.
    m = lathe(24, 24, [](float t) {
      if (t < 1.f / 3) {
        // Maps t in 0..1/3 to -90..0 degrees: t = 0 is the lowest point at y = -1, and t = 1/3
        // meets the tube at y = -0.5.
        float a = glm::half_pi<float>() * (t * 3 - 1);
        return glm::vec2(0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a));
      }
      if (t > 2.f / 3) {
        float a = glm::half_pi<float>() * ((t - 2.f / 3) * 3);
        return glm::vec2(0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
      }
      // The middle third climbs from y = -0.5 to 0.5, making the capsule 2 high in all.
      return glm::vec2(0.5f, -0.5f + (t - 1.f / 3) * 3);
    });
  } else {
    return std::nullopt;
  }
  m.computeBounds();
  return m;
}

}  // namespace kb
