#include "platform/render/render_frame.hpp"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

// A spot light's reach: the points within its range inside its outer cone. They all lie in
// the cone of that half angle and of height `range` along the axis (a point at distance r
// and angle a from the axis is r cos a along it and r sin a out from it), so that cone
// stands for the light below; beyond 80 degrees its base is too wide to cull anything.
// Only its part beyond the near plane can be seen: that lies between two of its disks, the
// first one that reaches past the near plane and its base.
struct Cone {
  glm::vec3 axis{0};                // in view space (GL's, looking down -Z)
  glm::vec3 centre[2]{};            // of the two disks
  float radius[2]{};
  bool seen = false;                // some of it lies beyond the near plane
};

bool narrowCone(const LightItem& l) { return l.kind == LightItem::Kind::Spot && l.cosOuter > std::cos(glm::radians(80.f)); }

Cone viewedCone(const LightItem& l, const glm::mat4& view, float nearPlane) {
  Cone c;
  const glm::vec3 apex(view * glm::vec4(l.position, 1));
  c.axis = glm::normalize(glm::mat3(view) * l.direction);
  const float slope = std::sqrt(std::max(0.f, 1 - l.cosOuter * l.cosOuter)) / l.cosOuter;  // radius per metre
  // How far ahead of the eye the disk t metres down the axis reaches: linear in t.
  const float ahead0 = -apex.z;
  const float aheadPerMetre = -c.axis.z + slope * std::sqrt(std::max(0.f, 1 - c.axis.z * c.axis.z));
  float t0 = 0;
  if (ahead0 < nearPlane) {
    if (aheadPerMetre <= 0) return c;
    t0 = (nearPlane - ahead0) / aheadPerMetre;
    if (t0 >= l.range) return c;
  }
  c.seen = true;
  c.centre[0] = apex + c.axis * t0;
  c.radius[0] = t0 * slope;
  c.centre[1] = apex + c.axis * l.range;
  c.radius[1] = l.range * slope;
  return c;
}

// True when both disks, and so everything of the cone between them, lie wholly on the
// outer side of the plane dot(n, p) + w = 0 (n of unit length, pointing in).
bool outside(const Cone& c, const glm::vec3& n, float w) {
  const float across = std::sqrt(std::max(0.f, 1 - glm::dot(n, c.axis) * glm::dot(n, c.axis)));
  for (int i = 0; i < 2; ++i)
    if (glm::dot(n, c.centre[i]) + w + c.radius[i] * across >= 0) return false;
  return true;
}

}  // namespace

void LightTiles::assign(const std::vector<LightItem>& lights, const glm::mat4& view, const glm::mat4& projection,
                        float nearPlane) {
  packed.fill(0);
  // The tiles' side planes pass through the eye: x = ndc.x w and y = ndc.y w in clip space,
  // as rows of the projection, each of unit normal, pointing to larger x (or y).
  const glm::mat4 rows = glm::transpose(projection);  // rows[i]: the projection's row i
  auto edgePlane = [&](int row, int i, int tiles) {
    const float ndc = static_cast<float>(i) / static_cast<float>(tiles) * 2 - 1;
    const glm::vec4 p = rows[row] - ndc * rows[3];
    const float length = glm::length(glm::vec3(p));
    return length > 0 ? p / length : glm::vec4(0, 0, 0, 1);
  };
  std::array<glm::vec4, kTilesX + 1> xEdges;
  std::array<glm::vec4, kTilesY + 1> yEdges;
  for (int i = 0; i <= kTilesX; ++i) xEdges[static_cast<std::size_t>(i)] = edgePlane(0, i, kTilesX);
  for (int i = 0; i <= kTilesY; ++i) yEdges[static_cast<std::size_t>(i)] = edgePlane(1, i, kTilesY);
  // The four planes of a tile, pointing into it.
  auto tilePlanes = [&](int x, int y) {
    return std::array<glm::vec4, 4>{xEdges[static_cast<std::size_t>(x)], -xEdges[static_cast<std::size_t>(x + 1)],
                                    yEdges[static_cast<std::size_t>(y)], -yEdges[static_cast<std::size_t>(y + 1)]};
  };

  for (std::size_t index = 0; index < lights.size() && index < kMaxLights; ++index) {
    const LightItem& l = lights[index];
    int x0 = 0, x1 = kTilesX - 1, y0 = 0, y1 = kTilesY - 1;
    const bool local = l.kind != LightItem::Kind::Directional;
    const glm::vec3 c(view * glm::vec4(l.position, 1));
    const float r = l.range;
    if (local) {
      // In front of the near plane the corners of the sphere's box project to a rectangle
      // that holds the sphere's outline; once the sphere crosses it, any pixel may be lit.
      if (-(c.z - r) < nearPlane) continue;  // wholly behind the near plane
      if (-(c.z + r) > nearPlane) {
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (int k = 0; k < 8; ++k) {
          const glm::vec3 corner = c + glm::vec3(k & 1 ? r : -r, k & 2 ? r : -r, k & 4 ? r : -r);
          const glm::vec4 clip = projection * glm::vec4(corner, 1);
          const glm::vec2 ndc = glm::vec2(clip) / clip.w;
          lo = glm::min(lo, ndc);
          hi = glm::max(hi, ndc);
        }
        if (hi.x < -1 || hi.y < -1 || lo.x > 1 || lo.y > 1) continue;
        auto tile = [](float ndc, int tiles) {
          return std::clamp(static_cast<int>(std::floor((ndc * 0.5f + 0.5f) * static_cast<float>(tiles))), 0, tiles - 1);
        };
        x0 = tile(lo.x, kTilesX);
        x1 = tile(hi.x, kTilesX);
        y0 = tile(lo.y, kTilesY);
        y1 = tile(hi.y, kTilesY);
      }
    }
    // A spot light is kept only in the tiles whose own frustum its cone reaches: a torch
    // at the eye reaches the near plane, and with that its sphere every tile, while its
    // cone lights only the middle of the picture.
    const bool culledByCone = narrowCone(l);
    Cone cone;
    if (culledByCone) {
      cone = viewedCone(l, view, nearPlane);
      if (!cone.seen) continue;
    }
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // Within the box, a tile in its corners may still miss the sphere (and a spot's
        // cone): both are tested against the tile's planes.
        bool missed = false;
        if (local)
          for (const glm::vec4& p : tilePlanes(x, y)) {
            const glm::vec3 n(p);
            if (glm::dot(n, c) + p.w < -r || (culledByCone && outside(cone, n, p.w))) missed = true;
          }
        if (missed) continue;
        std::uint32_t& t = packed[static_cast<std::size_t>(y * kTilesX + x)];
        const std::uint32_t n = t & 15u;
        t = (t & ~15u) | (static_cast<std::uint32_t>(index) << (4 + 3 * n)) | (n + 1);
      }
  }
}

}  // namespace kb
