#include "platform/render/render_frame.hpp"

#include <algorithm>
#include <cmath>

namespace kb {

void LightTiles::assign(const std::vector<LightItem>& lights, const glm::mat4& view, const glm::mat4& projection,
                        float nearPlane) {
  packed.fill(0);
  for (std::size_t index = 0; index < lights.size() && index < kMaxLights; ++index) {
    const LightItem& l = lights[index];
    int x0 = 0, x1 = kTilesX - 1, y0 = 0, y1 = kTilesY - 1;
    if (l.kind != LightItem::Kind::Directional) {
      const glm::vec3 c(view * glm::vec4(l.position, 1));
      const float r = l.range;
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
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        std::uint32_t& t = packed[static_cast<std::size_t>(y * kTilesX + x)];
        const std::uint32_t n = t & 15u;
        t = (t & ~15u) | (static_cast<std::uint32_t>(index) << (4 + 3 * n)) | (n + 1);
      }
  }
}

}  // namespace kb
