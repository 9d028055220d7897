#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/render/render_assets.hpp"
#include "platform/render/render_frame.hpp"

namespace kb {

class Engine;
class GameObject;
class MeshRenderer;

/// Gathers a RenderFrame from the engine's scene each frame: the view of the main camera,
/// the scene's RenderSettings, the lights, and the meshes and billboards that the camera can
/// see. It keeps the merged meshes of static renderers between frames and rebuilds them only
/// when the set of static renderers or one of their placements or materials changes.
///
/// The main camera is the first active, enabled Camera on an object tagged "MainCamera";
/// without one, the first active Camera in scene order.
class FrameBuilder {
 public:
  explicit FrameBuilder(RenderAssets& assets) : assets_(assets) {}

  /// Builds the frame for a render target of the given aspect (width / height).
  const RenderFrame& build(Engine& engine, float aspect);
  const RenderFrame& frame() const { return frame_; }
  /// Also gathers what the camera cannot see into the frame's `hiddenOpaque` and
  /// `hiddenBlended` (posed, when skinned), so that a backend can get it ready while a
  /// cover hides the scene, before the view moves.
  void setGatherHidden(bool on) { gatherHidden_ = on; }
  RenderAssets& assets() { return assets_; }

 private:
  struct StaticEntry {
    const MeshRenderer* renderer;
    const GameObject* object;
    glm::mat4 world;
  };

  void walk(GameObject& object, const glm::mat4& parentWorld);
  void addRenderer(MeshRenderer& renderer, const glm::mat4& world);
  void rebuildStatic();
  /// Picks this frame's shadow-casting spot light and its casters (spot_shadow.cpp).
  void gatherShadow(int mapSize);
  SurfaceMaterial material(const MeshRenderer& r, const Model& model, const ModelPart& part);
  bool visible(const MeshData& mesh, const glm::mat4& model) const;
  /// Poses a skinned model as its renderer's SkinnedAnimation says (the rest pose without
  /// one) into the frame's joint matrices; returns where they start.
  int pose(const MeshRenderer& renderer, const Model& model);
  void warnOnce(const std::string& message);

  RenderAssets& assets_;
  RenderFrame frame_;
  bool gatherHidden_ = false;
  glm::vec4 frustum_[6];

  // Gathered by the walk.
  std::vector<class Camera*> cameras_;
  class RenderSettings* settings_ = nullptr;
  std::vector<class Light*> lights_;
  std::vector<class Billboard*> billboards_;
  std::vector<glm::mat4> billboardWorlds_;
  std::vector<std::pair<MeshRenderer*, glm::mat4>> dynamic_;
  std::vector<StaticEntry> statics_;

  std::uint64_t staticSignature_ = 0;
  std::vector<std::unique_ptr<MeshData>> staticMeshes_;
  std::vector<DrawItem> staticBatches_;
  std::uint64_t staticGeneration_ = 0;
  std::set<std::string> warned_;
  std::vector<glm::mat4> joints_;
  std::vector<NodePose> poseScratch_[2];
};

}  // namespace kb
