/*
 * Builds small scenes from a camera, lights and meshes, and checks the shadow part of the
 * RenderFrame made from them: the light that casts, the map size, the softness, the casters and
 * the projection. ShadowStage holds the scene; a test adds lights and meshes, calls build() and
 * reads the frame, and nothing is drawn. A change to a light shows in the next build().
 */
#include <gtest/gtest.h>

#include "platform/render/frame_builder.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/spot_shadow.hpp"
#include "platform/resources.hpp"
#include "platform/ui/camera.hpp"
#include "tests/support/harness.hpp"

namespace kb {
namespace {

// A camera at the origin looking along +Z and lights placed around it.
struct ShadowStage {
  // These three members are constructed in the order they are declared and lean on each other:
  // assets needs the harness's engine, and builder needs assets. Reordering them would use a
  // member before it exists.
  test::SceneHarness harness;
  RenderAssets assets{harness.engine().resources()};
  FrameBuilder builder{assets};

  ShadowStage() {
    GameObject* cam = engine().createObject("Main");
    cam->setTag("MainCamera");
    engine().addComponent<Camera>(*cam);
  }
  Engine& engine() { return harness.engine(); }
  Light* spot(const std::string& name, glm::vec3 pos, const std::string& shadows, glm::vec3 euler = {0, 0, 0}) {
    GameObject* o = engine().createObject(name);
    o->transform().setPosition(pos);
    o->transform().setLocalEulerAngles(euler);
    auto* l = engine().addComponent<Light>(*o);
    l->lightType = "spot";
    l->shadows = shadows;
    l->range = 10;
    return l;
  }
  MeshRenderer* mesh(const std::string& name, glm::vec3 pos, bool isStatic, glm::vec4 color = glm::vec4(1)) {
    GameObject* o = engine().createObject(name);
    o->transform().setPosition(pos);
    auto* r = engine().addComponent<MeshRenderer>(*o);
    r->isStatic = isStatic;
    r->color = color;
    return r;
  }
  const RenderFrame& build() { return builder.build(engine(), 16.f / 9); }
  // The frame gives an index into its own light list, so the name is found by comparing positions
  // with the lights a test put in the list below. Those lights must stand in different places. An
  // empty string means no light casts, and "?" means the caster was not put in the list.
  std::string shadowLightName() {
    const RenderFrame& f = build();
    if (f.shadow.light < 0) return "";
    const glm::vec3 p = f.lights[static_cast<std::size_t>(f.shadow.light)].position;
    for (Light* l : lights)
      if (glm::distance(l->transform().position(), p) < 1e-4f) return l->gameObject().name();
    return "?";
  }
  std::vector<Light*> lights;
};

TEST(SpotShadow, MapSizeFollowsTheGraphicsQuality) {
  // Quality 1 turns shadows off: the size is 0 and the light index -1. With any other quality here
  // Torch, the sole light, is index 0.
  const std::pair<int, int> cases[] = {{0, 1024}, {1, 0}, {2, 512}, {3, 1024}, {4, 1024}};
  for (auto [quality, size] : cases) {
    EXPECT_EQ(shadowMapSize(quality), size) << "quality " << quality;
    ShadowStage s;
    s.spot("Torch", {0, 0, 0}, "soft");
    s.engine().device().setGraphicsQuality(quality);
    const RenderFrame& f = s.build();
    EXPECT_EQ(f.shadow.mapSize, size) << "quality " << quality;
    EXPECT_EQ(f.shadow.light, size > 0 ? 0 : -1) << "quality " << quality;
  }
}

TEST(SpotShadow, TheNearestSpotLightThatAsksCastsAndOnlyOne) {
  ShadowStage s;
  s.lights.push_back(s.spot("Plain", {0, 0, 1}, "none"));
  s.lights.push_back(s.spot("Far", {0, 0, 30}, "hard"));
  // Closer to the camera than Near at z = 4, but passed over because its intensity is set to 0.
  s.lights.push_back(s.spot("Dark", {0, 0, 0.5f}, "soft"));
  s.lights.back()->intensity = 0;
  Light* near = s.spot("Near", {0, 0, 4}, "soft");
  s.lights.push_back(near);
  // Lamp is left out of the stage's list, so choosing it would give "?" and fail the checks below.
  GameObject* lamp = s.engine().createObject("Lamp");
  auto* point = s.engine().addComponent<Light>(*lamp);
  point->shadows = "soft";  // point lights never cast

  EXPECT_EQ(s.shadowLightName(), "Near");
  EXPECT_TRUE(s.build().shadow.soft);
  near->setLightEnabled(false);
  // Far is 30 from the camera with a range of 10, so a light need not reach the camera to cast.
  EXPECT_EQ(s.shadowLightName(), "Far");
  EXPECT_FALSE(s.build().shadow.soft) << "hard";
  s.lights[1]->gameObject().setActive(false);
  EXPECT_EQ(s.shadowLightName(), "") << "a light without intensity or shadows never casts";
}

TEST(SpotShadow, CastersAreTheOpaqueMeshesInTheConeSeenByTheCameraOrNot) {
  ShadowStage s;
  // The light stands behind the camera and looks back past it: a post behind the camera
  // is in its cone though the camera cannot see it.
  s.spot("Torch", {0, 1, 2}, "soft", {0, 180, 0});
  // From z = 2 the range of 10 ends at z = -8: Behind is 6 ahead of the light and MovingBehind 7,
  // while BeyondRange is 16. Beside is 4 ahead but 9 to the side, and Ahead stands at the light's
  // back.
  s.mesh("Behind", {0, 0, -4}, true);
  s.mesh("MovingBehind", {0.5f, 0, -5}, false);
  s.mesh("Glass", {0, 0, -3}, true, {1, 1, 1, 0.5f});
  s.mesh("Beside", {9, 0, -2}, true);
  s.mesh("Ahead", {0, 0, 6}, true);
  s.mesh("BeyondRange", {0, 0, -14}, false);
  const RenderFrame& f = s.build();
  ASSERT_EQ(f.shadow.light, 0);
  std::vector<glm::vec3> where;
  // Column 3 of a model matrix is its translation; the casters are told apart by its z.
  for (const DrawItem& c : f.shadow.casters) where.emplace_back(c.model[3]);
  ASSERT_EQ(where.size(), 2u) << "the two opaque boxes in the cone; not the glass, nor those outside";
  EXPECT_FLOAT_EQ(where[0].z, -4);
  EXPECT_FLOAT_EQ(where[1].z, -5);
  // The map's frustum looks the light's way: the point ahead of it lands inside, in front.
  const glm::vec4 clip = f.shadow.viewProjection * glm::vec4(0, 0, -4, 1);
  EXPECT_GT(clip.w, 0);
  EXPECT_LT(std::abs(clip.x / clip.w), 1);
  EXPECT_LT(std::abs(clip.z / clip.w), 1);
}

TEST(SpotShadow, AnUnknownModeIsWarnedOnceAndCastsNothing) {
  ShadowStage s;
  s.harness.allowProblems();
  s.spot("Torch", {0, 0, 0}, "dramatic");
  // Two frames are built, the second in the check below, so a count of 1 shows that the warning is
  // not repeated for each frame.
  s.build();
  EXPECT_EQ(s.build().shadow.light, -1);
  EXPECT_EQ(s.harness.log().count("Light on 'Torch': unknown shadows 'dramatic' (none, hard or soft); using none"), 1);
}

}  // namespace
}  // namespace kb
