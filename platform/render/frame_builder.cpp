/*
 * Turns the live scene into one frame description: camera matrices, fog, lights and the sorted
 * meshes to draw. A walk over the object tree first sorts enabled components into member lists.
 * The build then merges static opaque meshes into batches and sets up the view, and after that
 * makes the lights and draw items, which need the camera for culling and sorting. The lists and
 * the frame are refilled by each build, so a returned frame holds until the next call. Static
 * batches are kept until a hash of their inputs changes.
 */
#include "platform/render/frame_builder.hpp"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/billboard.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/skinned_animation.hpp"
#include "platform/render/spot_shadow.hpp"
#include "platform/ui/camera.hpp"

namespace kb {
namespace {

glm::mat4 localMatrix(const Transform& t) {
  return glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
         glm::scale(glm::mat4(1), t.localScale());
}

// FNV-1a over raw bytes: the static signature only has to notice a change.
void mix(std::uint64_t& h, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

// The longest axis keeps a bounding sphere large enough under uneven scaling: scales of 6, 3 and 5
// give 6.
float maxScale(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

}  // namespace

const RenderFrame& FrameBuilder::build(Engine& engine, float aspect) {
  cameras_.clear();
  lights_.clear();
  billboards_.clear();
  dynamic_.clear();
  statics_.clear();
  settings_ = nullptr;
  // The lists keep their storage from frame to frame instead of growing anew each frame.
  std::vector<LightItem> lights = std::move(frame_.lights);
  std::vector<DrawItem> opaque = std::move(frame_.opaque), blended = std::move(frame_.blended);
  lights.clear();
  opaque.clear();
  blended.clear();
  frame_ = RenderFrame{};
  frame_.lights = std::move(lights);
  frame_.opaque = std::move(opaque);
  frame_.blended = std::move(blended);
  billboardWorlds_.clear();
  for (GameObject* root : engine.roots()) walk(*root, glm::mat4(1));

  // Scene-wide look.
  RenderSettings defaults;
  const RenderSettings& rs = settings_ ? *settings_ : defaults;
  if (settings_ && !rs.fogModeKnown())
    warnOnce("RenderSettings on '" + settings_->gameObject().name() + "': unknown fogMode '" + rs.fogMode +
             "' (linear, exponential or exponentialSquared); using linear");
  frame_.background = rs.backgroundColor;
  frame_.ambient = glm::vec3(rs.ambientColor);
  if (rs.fog) {
    frame_.fog.mode = rs.mode() == RenderSettings::FogMode::Linear        ? FogItem::Mode::Linear
                      : rs.mode() == RenderSettings::FogMode::Exponential ? FogItem::Mode::Exponential
                                                                          : FogItem::Mode::ExponentialSquared;
    frame_.fog.color = glm::vec3(rs.fogColor);
    frame_.fog.start = rs.fogStartDistance;
    // Keeps the fade at least 0.001 wide: a start and end of 10 give an end of 10.001.
    frame_.fog.end = std::max(rs.fogEndDistance, rs.fogStartDistance + 1e-3f);
    frame_.fog.density = rs.fogDensity;
  }

  // The view.
  Camera* camera = Camera::main(engine);
  if (!camera && !cameras_.empty()) camera = cameras_.front();
  // Runs before the camera test because batches cover the whole scene whatever the view, so they
  // stay current in a frame without a camera.
  rebuildStatic();
  frame_.staticBatches = &staticBatches_;
  frame_.staticGeneration = staticGeneration_;
  if (!camera) return frame_;

  const Transform& ct = camera->transform();
  frame_.hasCamera = true;
  frame_.cameraPosition = ct.position();
  // The engine's space is left-handed (+Z forward); GL's view space looks down -Z, so the
  // view mirrors Z. Backends therefore treat clockwise triangles as front facing.
  const glm::mat4 cameraWorld = glm::translate(glm::mat4(1), frame_.cameraPosition) * glm::mat4_cast(ct.rotation());
  frame_.view = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(cameraWorld);
  const float nearPlane = std::max(camera->nearClipPlane, 1e-3f);
  const float farPlane = std::max(camera->farClipPlane, nearPlane * 1.01f);
  const float fov = glm::radians(std::clamp(camera->fieldOfView, 1.f, 179.f));
  frame_.projection = glm::perspective(fov, std::max(aspect, 1e-3f), nearPlane, farPlane);

  // Frustum planes (Gribb-Hartmann), normalised so that distances are in world units.
  const glm::mat4 m = glm::transpose(frame_.projection * frame_.view);
  // After the transpose, m[i] is a row of the combined matrix. The order is left, right, bottom,
  // top, near, far, and the fog step below replaces the far plane by its index, 5.
  const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (int i = 0; i < 6; ++i) frustum_[i] = planes[i] / glm::length(glm::vec3(planes[i]));
  // Past the distance where fog lets less than 1/255 of a surface through, nothing shows:
  // the far plane moves in to it for culling (dense fog is how this game hides distance).
  float fogOpaque = 0;
  // The exponential cases solve for the distance where 1/255 remains. A density of 0.05 gives ln
  // 255 / 0.05, about 111 units, or about 47 in the squared mode. A result of 0 means that fog
  // sets no limit.
  switch (frame_.fog.mode) {
    case FogItem::Mode::Linear: fogOpaque = frame_.fog.end; break;
    case FogItem::Mode::Exponential: fogOpaque = frame_.fog.density > 0 ? std::log(255.f) / frame_.fog.density : 0; break;
    case FogItem::Mode::ExponentialSquared:
      fogOpaque = frame_.fog.density > 0 ? std::sqrt(std::log(255.f)) / frame_.fog.density : 0;
      break;
    case FogItem::Mode::None: break;
  }
  if (fogOpaque > 0 && fogOpaque < farPlane) {
    const glm::vec3 fwd = glm::normalize(ct.forward());
    // The normal points back at the camera, so the plane value is fogOpaque minus the depth ahead.
    // With fogOpaque 50, an object centred at depth 60 gets -10 and is dropped if its radius is
    // below 10.
    frustum_[5] = glm::vec4(-fwd, glm::dot(fwd, frame_.cameraPosition) + fogOpaque);
  }

  // Lights: directional ones first, then point and spot lights by how close the camera is
  // to their reach.
  for (Light* l : lights_) {
    if (!l->typeKnown())
      warnOnce("Light on '" + l->gameObject().name() + "': unknown lightType '" + l->lightType +
               "' (directional, point or spot); using point");
    const Transform& t = l->transform();
    LightItem item;
    item.kind = l->kind() == Light::Kind::Directional ? LightItem::Kind::Directional
                : l->kind() == Light::Kind::Spot      ? LightItem::Kind::Spot
                                                      : LightItem::Kind::Point;
    item.position = t.position();
    item.direction = glm::normalize(t.forward());
    item.color = glm::vec3(l->color) * std::max(l->intensity, 0.f);
    item.range = std::max(l->range, 1e-3f);
    const float half = glm::radians(std::clamp(l->spotAngle, 1.f, 179.f) * 0.5f);
    // Cosines lie between -1 and 1, so with -2 and -1 every direction counts as inside the inner
    // cone of a light that is not a spot.
    item.cosOuter = item.kind == LightItem::Kind::Spot ? std::cos(half) : -2.f;
    item.cosInner = item.kind == LightItem::Kind::Spot ? std::cos(half * 0.75f) : -1.f;
    if (!l->shadowsKnown())
      warnOnce("Light on '" + l->gameObject().name() + "': unknown shadows '" + l->shadows +
               "' (none, hard or soft); using none");
    item.shadows = l->shadowMode() == Light::Shadows::Hard   ? LightItem::Shadows::Hard
                   : l->shadowMode() == Light::Shadows::Soft ? LightItem::Shadows::Soft
                                                             : LightItem::Shadows::None;
    frame_.lights.push_back(item);
  }
  auto reach = [&](const LightItem& l) {
    if (l.kind == LightItem::Kind::Directional) return -1e30f;
    // Measures from the camera to the edge of the light's range, negative inside it: a light 30
    // away with range 29 gives 1 and sorts ahead of one 12 away with range 10, which gives 2.
    return glm::length(l.position - frame_.cameraPosition) - l.range;
  };
  std::stable_sort(frame_.lights.begin(), frame_.lights.end(),
                   [&](const LightItem& a, const LightItem& b) { return reach(a) < reach(b); });
  // Cutting after the sort drops the lights whose reach is farthest; the tiles are then assigned
  // from the lights that remain.
  if (frame_.lights.size() > RenderFrame::kMaxLights) frame_.lights.resize(RenderFrame::kMaxLights);
  frame_.lightTiles.assign(frame_.lights, frame_.view, frame_.projection, nearPlane);

  // Moving meshes.
  for (auto& [renderer, world] : dynamic_) {
    const Model* model = assets_.model(renderer->mesh);
    if (!model) continue;
    // Shared by the parts of one model: it stays -1 until a skinned part is kept, so the skeleton
    // is posed at most once here per renderer, and not at all when every part is skipped.
    int jointOffset = -1;
    for (const ModelPart& part : model->parts) {
      const bool seen = visible(part.mesh, world);
      if (!seen && !gatherHidden_) continue;
      DrawItem item{&part.mesh, world, material(*renderer, *model, part), 0};
      item.distance = glm::length(glm::vec3(world[3]) - frame_.cameraPosition);
      if (part.mesh.skinned()) {
        if (jointOffset < 0) jointOffset = pose(*renderer, *model);
        item.jointOffset = jointOffset;
        item.jointCount = static_cast<int>(model->skeleton.joints.size());
      }
      if (item.material.blended())
        (seen ? frame_.blended : frame_.hiddenBlended).push_back(item);
      else
        (seen ? frame_.opaque : frame_.hiddenOpaque).push_back(item);
    }
  }
  gatherShadow(shadowMapSize(engine.device().graphicsQuality()));
  // Static meshes with a blended material are drawn one by one, sorted with the others.
  for (const StaticEntry& s : statics_) {
    const Model* model = assets_.model(s.renderer->mesh);
    if (!model) continue;
    for (const ModelPart& part : model->parts) {
      SurfaceMaterial mat = material(*s.renderer, *model, part);
      // rebuildStatic skips exactly the blended parts, so a static part can reach the frame by one
      // route and is not drawn twice.
      if (!mat.blended()) continue;
      const bool seen = visible(part.mesh, s.world);
      if (!seen && !gatherHidden_) continue;
      (seen ? frame_.blended : frame_.hiddenBlended)
          .push_back({&part.mesh, s.world, mat, glm::length(glm::vec3(s.world[3]) - frame_.cameraPosition)});
    }
  }

  // Billboards turn to the camera; the quad's front faces its local -Z.
  if (!billboards_.empty()) {
    const Model* quad = assets_.model("quad");
    for (std::size_t i = 0; i < billboards_.size(); ++i) {
      Billboard* b = billboards_[i];
      const glm::mat4& world = billboardWorlds_[i];
      glm::vec3 pos(world[3]);
      glm::vec3 toObject = pos - frame_.cameraPosition;
      if (b->upright) toObject.y = 0;
      // An upright billboard straight above or below the camera, or one at its position, leaves no
      // direction to normalise, so the camera's forward stands in.
      if (glm::length(toObject) < 1e-4f) toObject = glm::vec3(ct.forward());
      glm::vec3 scale(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), 1);
      glm::mat4 model = glm::translate(glm::mat4(1), pos) *
                        glm::mat4_cast(Transform::lookRotation(glm::normalize(toObject))) *
                        glm::scale(glm::mat4(1), glm::vec3(b->size.x * scale.x, b->size.y * scale.y, 1));
      const MeshData& mesh = quad->parts[0].mesh;
      const bool seen = visible(mesh, model);
      if (!seen && !gatherHidden_) continue;
      SurfaceMaterial mat;
      mat.color = b->color;
      mat.image = assets_.image(b->texture);
      mat.unlit = true;
      mat.alphaCutoff = 0.02f;
      (seen ? frame_.blended : frame_.hiddenBlended).push_back({&mesh, model, mat, glm::length(pos - frame_.cameraPosition)});
    }
  }

  // Puts draws with the same image, then the same mesh, next to each other. The comparison is by
  // address, so the order of the groups has no meaning.
  std::stable_sort(frame_.opaque.begin(), frame_.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material.image != b.material.image) return a.material.image < b.material.image;
    return a.mesh < b.mesh;
  });
  std::stable_sort(frame_.blended.begin(), frame_.blended.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
  return frame_;
}

// An inactive object ends the descent, so its whole subtree is left out, while a disabled
// component is skipped alone. World matrices are built on the way down from the parent's.
void FrameBuilder::walk(GameObject& object, const glm::mat4& parentWorld) {
  if (!object.activeInHierarchy()) return;
  const glm::mat4 world = parentWorld * localMatrix(object.transform());
  for (const auto& c : object.components()) {
    Component* comp = c.get();
    if (!comp->enabled()) continue;
    if (auto* r = dynamic_cast<MeshRenderer*>(comp)) {
      if (r->isStatic)
        statics_.push_back({r, &object, world});
      else
        dynamic_.emplace_back(r, world);
    } else if (auto* l = dynamic_cast<Light*>(comp)) {
      lights_.push_back(l);
    } else if (auto* b = dynamic_cast<Billboard*>(comp)) {
      billboards_.push_back(b);
      // Pushed together with billboards_, because build pairs the two lists by index.
      billboardWorlds_.push_back(world);
    } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
      cameras_.push_back(cam);
    } else if (auto* s = dynamic_cast<RenderSettings*>(comp)) {
      if (!settings_) settings_ = s;
    }
  }
  for (GameObject* child : object.children()) walk(*child, world);
}

SurfaceMaterial FrameBuilder::material(const MeshRenderer& r, const Model& model, const ModelPart& part) {
  SurfaceMaterial m;
  m.color = r.color * part.baseColor;
  // The renderer's texture takes precedence over the part's image, and a negative index with no
  // texture means no image. The pointer can refer into the model, which must therefore outlive the
  // material.
  m.image = !r.texture.empty() ? assets_.image(r.texture)
            : part.image >= 0 ? &model.images[static_cast<std::size_t>(part.image)]
                              : nullptr;
  m.tiling = r.tiling;
  m.emission = r.emission;
  return m;
}

// Tests the mesh's bounding sphere against the planes that build has set up. With radius 2, a
// centre 1.5 outside a plane still counts as visible, since part of the sphere may reach inside.
bool FrameBuilder::visible(const MeshData& mesh, const glm::mat4& model) const {
  const glm::vec3 centre(model * glm::vec4(mesh.boundsCenter, 1));
  const float radius = mesh.boundsRadius * maxScale(model);
  for (const glm::vec4& p : frustum_)
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  return true;
}

// What shapes a batch has to be mixed into the signature. If material() starts to read another
// renderer field, it must be added here, or changing it would leave the old batches in use.
void FrameBuilder::rebuildStatic() {
  std::uint64_t signature = 1469598103934665603ull;
  for (const StaticEntry& s : statics_) {
    mix(signature, &s.renderer, sizeof s.renderer);
    mix(signature, &s.world, sizeof s.world);
    mix(signature, s.renderer->mesh.data(), s.renderer->mesh.size());
    mix(signature, s.renderer->texture.data(), s.renderer->texture.size());
    mix(signature, &s.renderer->color, sizeof s.renderer->color);
    mix(signature, &s.renderer->tiling, sizeof s.renderer->tiling);
    mix(signature, &s.renderer->emission, sizeof s.renderer->emission);
  }
  // Generation 0 means nothing has been built yet, so the first call builds even if the signatures
  // happen to agree.
  if (signature == staticSignature_ && staticGeneration_ != 0) return;
  staticSignature_ = signature;
  ++staticGeneration_;
  staticMeshes_.clear();
  staticBatches_.clear();
  std::vector<SurfaceMaterial> keys;
  for (const StaticEntry& s : statics_) {
    const Model* model = assets_.model(s.renderer->mesh);
    if (!model) continue;
    for (const ModelPart& part : model->parts) {
      SurfaceMaterial mat = material(*s.renderer, *model, part);
      if (mat.blended()) continue;
      auto it = std::find(keys.begin(), keys.end(), mat);
      std::size_t index = static_cast<std::size_t>(it - keys.begin());
      if (it == keys.end()) {
        keys.push_back(mat);
        staticMeshes_.push_back(std::make_unique<MeshData>());
      }
      // Passes the world matrix so that the vertices end up in world space, which is why the
      // batches below use an identity matrix.
      staticMeshes_[index]->append(part.mesh, s.world);
    }
  }
  for (auto& mesh : staticMeshes_) mesh->computeBounds();
  // Batches point into staticMeshes_, so both are cleared and refilled together.
  for (std::size_t i = 0; i < keys.size(); ++i) staticBatches_.push_back({staticMeshes_[i].get(), glm::mat4(1), keys[i], 0});
}

int FrameBuilder::pose(const MeshRenderer& renderer, const Model& model) {
  const auto* anim = renderer.gameObject().getComponent<SkinnedAnimation>();
  PoseState state;
  if (anim && anim->enabled()) {
    state = anim->pose();
    if (!state.clip.empty() && !model.skeleton.clip(state.clip))
      warnOnce("SkinnedAnimation on '" + renderer.gameObject().name() + "': mesh '" + renderer.mesh + "' has no clip '" +
               state.clip + "'; it shows its rest pose");
  }
  poseMatrices(model.skeleton, state, joints_, poseScratch_);
  // Taken before the insert: if 20 matrices are already stored, this model's first one gets index
  // 20.
  const auto offset = static_cast<int>(frame_.jointMatrices.size());
  frame_.jointMatrices.insert(frame_.jointMatrices.end(), joints_.begin(), joints_.end());
  return offset;
}

void FrameBuilder::warnOnce(const std::string& message) {
  // The insert reports true only for a message not yet in the set. The text is the key, so the
  // same problem on two differently named objects is logged for each.
  if (warned_.insert(message).second) Log::warning(message);
}

}  // namespace kb
