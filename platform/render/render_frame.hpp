#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/image_data.hpp"
#include "platform/render/mesh_data.hpp"

namespace kb {

/// How a surface is shaded: colour times texture, lit unless `unlit`, plus emission.
struct SurfaceMaterial {
  glm::vec4 color{1};
  const ImageData* image = nullptr;
  glm::vec2 tiling{1};
  glm::vec3 emission{0};
  bool unlit = false;
  /// Pixels with less alpha are left out (billboards); 0 keeps all.
  float alphaCutoff = 0;
  bool blended() const { return color.a < 0.999f; }
  bool operator==(const SurfaceMaterial&) const = default;
};

/// One mesh to draw with one material.
struct DrawItem {
  const MeshData* mesh = nullptr;
  glm::mat4 model{1};
  SurfaceMaterial material;
  /// Distance from the camera, for back-to-front order of blended draws.
  float distance = 0;
  /// A skinned mesh's joint matrices: `jointCount` of RenderFrame::jointMatrices from
  /// `jointOffset`; -1 for a mesh drawn as it stands.
  int jointOffset = -1;
  int jointCount = 0;
};

/// A light as the shaders take it. Directions point the way the light travels.
struct LightItem {
  enum class Kind { Directional, Point, Spot } kind = Kind::Point;
  glm::vec3 position{0};
  glm::vec3 direction{0, 0, 1};
  glm::vec3 color{1};  // colour times intensity
  float range = 10;
  float cosOuter = -1;  // spot cone: full light inside cosInner, none outside cosOuter
  float cosInner = -1;
  /// Asked to cast shadows (spot lights only; one of them gets them in a frame).
  enum class Shadows { None, Hard, Soft } shadows = Shadows::None;
};

/// The one spot light of a frame that casts shadows, seen as a shadow map sees it.
struct ShadowItem {
  /// Index into RenderFrame::lights; -1 when no light casts shadows this frame.
  int light = -1;
  /// Side of the square depth map in texels (0: shadows are off at this graphics quality).
  int mapSize = 0;
  bool soft = false;
  /// World to the light's clip space: its cone as a square frustum out to its range.
  glm::mat4 viewProjection{1};
  /// Tangent of half the frustum's opening (a texel's size per metre is 2 tan / mapSize).
  float tanHalfAngle = 0;
  /// Opaque meshes whose bounds reach into the light's frustum, seen by the camera or not.
  std::vector<DrawItem> casters;
};

/// Which of a frame's lights can reach each tile of the screen, so a pixel pays only for
/// those. The screen is cut into kTilesX by kTilesY tiles; a tile's entry packs the count
/// in bits 0-3 and then each light's index into the frame's `lights` in 3 bits, in the
/// order of that list. A point or spot light is kept for the tiles that the screen
/// rectangle of its range's sphere touches (the whole screen while the sphere reaches the
/// near plane); a directional light for every tile. Depth is not looked at: a light far
/// behind a near wall still counts in the wall's tiles.
struct LightTiles {
  static constexpr int kTilesX = 16;
  static constexpr int kTilesY = 9;
  static constexpr std::size_t kMaxLights = 8;  // three bits an index

  std::array<std::uint32_t, kTilesX * kTilesY> packed{};

  /// Fills every tile for `lights` seen through `view` and `projection` (GL conventions,
  /// looking down -Z) with the near plane at `nearPlane`.
  void assign(const std::vector<LightItem>& lights, const glm::mat4& view, const glm::mat4& projection,
              float nearPlane);
  /// The tile's light count and its i-th light index.
  int count(int tile) const { return static_cast<int>(packed[static_cast<std::size_t>(tile)] & 15u); }
  int light(int tile, int i) const {
    return static_cast<int>((packed[static_cast<std::size_t>(tile)] >> (4 + 3 * i)) & 7u);
  }
};

/// Distance fog computed per pixel from the camera.
struct FogItem {
  enum class Mode { None, Linear, Exponential, ExponentialSquared } mode = Mode::None;
  glm::vec3 color{0.5f};
  float start = 0;
  float end = 300;
  float density = 0.01f;
};

/// Everything a backend needs to draw the 3D part of one frame, gathered from the scene.
struct RenderFrame {
  /// False when no camera is active: only the background (and the UI) is drawn.
  bool hasCamera = false;
  glm::mat4 view{1};
  glm::mat4 projection{1};
  glm::vec3 cameraPosition{0};
  glm::vec4 background{0, 0, 0, 1};
  glm::vec3 ambient{0.2f};
  FogItem fog;
  /// At most kMaxLights, directional ones first, then the nearest to the camera.
  std::vector<LightItem> lights;
  /// Merged meshes of static renderers; `staticGeneration` changes whenever they are rebuilt.
  const std::vector<DrawItem>* staticBatches = nullptr;
  std::uint64_t staticGeneration = 0;
  /// The lights that can reach each tile of the screen.
  LightTiles lightTiles;
  /// Opaque draws of moving renderers, grouped by material and mesh.
  std::vector<DrawItem> opaque;
  /// Blended draws and billboards, farthest first.
  std::vector<DrawItem> blended;
  /// Moving, blended and billboard draws out of the camera's view, gathered only when the
  /// builder is asked to (FrameBuilder::setGatherHidden); never drawn.
  std::vector<DrawItem> hiddenOpaque;
  std::vector<DrawItem> hiddenBlended;
  /// The posed joints of every skinned draw, one run per posed renderer.
  std::vector<glm::mat4> jointMatrices;
  ShadowItem shadow;

  static constexpr std::size_t kMaxLights = LightTiles::kMaxLights;
};

}  // namespace kb
