#include "platform/render/spot_shadow.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.hpp"
#include "platform/render/frame_builder.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace kb {

int shadowMapSize(int graphicsQuality) {
  switch (graphicsQuality) {
    case 1: return 0;
    case 2: return 512;
    default: return 1024;
  }
}

glm::mat4 spotShadowViewProjection(const LightItem& light, float* tanHalfAngle) {
  const float cosHalf = std::clamp(light.cosOuter, -1.f, 1.f);
  const float half = std::clamp(std::acos(cosHalf), glm::radians(0.5f), glm::radians(75.f));
  if (tanHalfAngle) *tanHalfAngle = std::tan(half);
  const glm::vec3 dir = glm::normalize(light.direction);
  // Any up vector will do for a map only the shaders read, as long as it is not the direction.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float range = std::max(light.range, 1e-3f);
  const float nearPlane = std::clamp(range * 0.0025f, 0.02f, 0.5f);
  const glm::mat4 view = glm::lookAt(light.position, light.position + dir, up);
  return glm::perspective(2 * half, 1.f, std::min(nearPlane, range * 0.5f), range) * view;
}

int chooseShadowLight(const std::vector<LightItem>& lights) {
  for (std::size_t i = 0; i < lights.size(); ++i) {
    const LightItem& l = lights[i];
    if (l.kind == LightItem::Kind::Spot && l.shadows != LightItem::Shadows::None &&
        std::max({l.color.r, l.color.g, l.color.b}) > 0)
      return static_cast<int>(i);
  }
  return -1;
}

// Casters are gathered from every opaque mesh, not only those the camera sees: a post
// behind the camera still throws its shadow into view. Static meshes are taken one by one
// (their merged batches span the whole scene) and culled against the light's frustum.
void FrameBuilder::gatherShadow(int mapSize) {
  ShadowItem& s = frame_.shadow;
  s = ShadowItem{};
  if (mapSize <= 0) return;
  s.light = chooseShadowLight(frame_.lights);
  if (s.light < 0) return;
  const LightItem& light = frame_.lights[static_cast<std::size_t>(s.light)];
  s.mapSize = mapSize;
  s.soft = light.shadows == LightItem::Shadows::Soft;
  s.viewProjection = spotShadowViewProjection(light, &s.tanHalfAngle);

  const glm::mat4 m = glm::transpose(s.viewProjection);
  glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
  auto inCone = [&](const MeshData& mesh, const glm::mat4& world) {
    const glm::vec3 centre(world * glm::vec4(mesh.boundsCenter, 1));
    const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                  glm::length(glm::vec3(world[2]))});
    const float radius = mesh.boundsRadius * scale;
    for (const glm::vec4& p : planes)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
  };
  auto add = [&](const MeshRenderer& renderer, const glm::mat4& world) {
    const Model* model = assets_.model(renderer.mesh);
    if (!model) return;
    int jointOffset = -1;
    for (const ModelPart& part : model->parts) {
      if (!inCone(part.mesh, world)) continue;
      SurfaceMaterial mat = material(renderer, *model, part);
      if (mat.blended()) continue;
      DrawItem item{&part.mesh, world, mat, 0};
      // A figure casts in the pose it is drawn in. It is posed again here (a few joints)
      // rather than shared with the camera's draw, which may have culled it.
      if (part.mesh.skinned()) {
        if (jointOffset < 0) jointOffset = pose(renderer, *model);
        item.jointOffset = jointOffset;
        item.jointCount = static_cast<int>(model->skeleton.joints.size());
      }
      s.casters.push_back(item);
    }
  };
  for (const StaticEntry& e : statics_) add(*e.renderer, e.world);
  for (const auto& [renderer, world] : dynamic_) add(*renderer, world);
}

}  // namespace kb
