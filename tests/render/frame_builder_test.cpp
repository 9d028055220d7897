/*
 * Builds small scenes in code and checks the frame the frame builder makes of them: which camera
 * it takes, which meshes are merged, sorted apart or left out, and which lights reach which screen
 * tiles. Each test fills a Stage with objects, calls build() and reads the returned frame. The
 * engine is not stepped between a change and the next build, so the builder must pick up moves and
 * switched-off parts by itself. The last test instead loads a stored scene and reads the draw
 * counts a null renderer reports for it.
 */
#include <gtest/gtest.h>

#include "platform/render/frame_builder.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/renderer.hpp"
#include "platform/resources.hpp"
#include "platform/ui/camera.hpp"
#include "tests/support/harness.hpp"

namespace kb {
namespace {

// The members are built in this order and need it: the assets take the harness's resources and the
// builder takes the assets. One builder serves a whole test, so what it keeps between builds, such
// as the static batches and their generation, can be checked.
struct Stage {
  test::SceneHarness harness;
  RenderAssets assets{harness.engine().resources()};
  FrameBuilder builder{assets};

  Engine& engine() { return harness.engine(); }
  // The default place, 10 behind the origin at height 1 and unrotated, looks along +Z, so a mesh
  // at z = 5 is 15 ahead of the eye.
  GameObject* camera(const std::string& name, const std::string& tag = "MainCamera", glm::vec3 pos = {0, 1, -10}) {
    GameObject* o = engine().createObject(name);
    o->setTag(tag);
    o->transform().setPosition(pos);
    engine().addComponent<Camera>(*o);
    return o;
  }
  // The mesh name is left at its default, which the triangle counts below take to be a shape of 12
  // triangles.
  MeshRenderer* mesh(const std::string& name, glm::vec3 pos, bool isStatic = false, glm::vec4 color = glm::vec4(1)) {
    GameObject* o = engine().createObject(name);
    o->transform().setPosition(pos);
    auto* r = engine().addComponent<MeshRenderer>(*o);
    r->isStatic = isStatic;
    r->color = color;
    return r;
  }
  Light* light(const std::string& name, const std::string& type, glm::vec3 pos) {
    GameObject* o = engine().createObject(name);
    o->transform().setPosition(pos);
    auto* l = engine().addComponent<Light>(*o);
    l->lightType = type;
    return l;
  }
  // Builds anew on every call and hands back a reference, so a value to be compared with a later
  // build has to be copied out first.
  const RenderFrame& build() { return builder.build(engine(), 16.f / 9); }
};

// Each camera stands at its own x (5, 7, 9), so the frame's camera position tells which one was
// chosen.
TEST(FrameBuilder, MainCameraIsTheTaggedActiveOne) {
  Stage s;
  EXPECT_FALSE(s.build().hasCamera);
  s.camera("Other", "Untagged", {5, 0, 0});
  EXPECT_TRUE(s.build().hasCamera) << "any camera serves when none is tagged";
  EXPECT_FLOAT_EQ(s.build().cameraPosition.x, 5);
  GameObject* off = s.camera("Off", "MainCamera", {7, 0, 0});
  off->getComponent<Camera>()->setEnabled(false);
  s.camera("Main", "MainCamera", {9, 0, 0});
  EXPECT_FLOAT_EQ(s.build().cameraPosition.x, 9) << "a disabled tagged camera is skipped";
}

TEST(FrameBuilder, ViewKeepsLeftHandedScreenDirections) {
  Stage s;
  s.camera("Main");
  // The camera is at (0, 1, -10), so the point (1, 1, 0) is 10 ahead, 1 to the side and level with
  // the eye, which puts it at mid-height on the screen.
  const RenderFrame& f = s.build();
  // A point ahead and to the engine's +X must land right of centre and in front of the camera.
  glm::vec4 clip = f.projection * f.view * glm::vec4(1, 1, 0, 1);
  EXPECT_GT(clip.w, 0);
  EXPECT_GT(clip.x / clip.w, 0);
  EXPECT_NEAR(clip.y / clip.w, 0, 1e-4f);
}

TEST(FrameBuilder, StaticMeshesMergePerMaterialAndRebuildOnlyOnChange) {
  Stage s;
  s.camera("Main");
  // Two colours make two materials: 20 grey meshes give the first batch 20 * 12 = 240 triangles,
  // and the red ones go to the second.
  for (int i = 0; i < 20; ++i) s.mesh("Grey" + std::to_string(i), {i * 0.5f, 0, 5}, true);
  for (int i = 0; i < 10; ++i) s.mesh("Red" + std::to_string(i), {i * 0.5f, 1, 5}, true, {1, 0, 0, 1});
  MeshRenderer* glass = s.mesh("Glass", {0, 2, 5}, true, {1, 1, 1, 0.5f});
  s.mesh("Mover", {0, 0, 3});
  const RenderFrame& f = s.build();
  ASSERT_EQ(f.staticBatches->size(), 2u);
  EXPECT_EQ((*f.staticBatches)[0].mesh->triangleCount(), 20u * 12);
  EXPECT_EQ(f.opaque.size(), 1u);
  ASSERT_EQ(f.blended.size(), 1u) << "see-through static meshes stay separate, to be sorted";
  // Copied, not read through f later, as the next build may rewrite the frame f refers to.
  const auto generation = f.staticGeneration;
  EXPECT_EQ(s.build().staticGeneration, generation);

  s.engine().find("Red3")->transform().setPosition({9, 9, 9});
  EXPECT_NE(s.build().staticGeneration, generation) << "moving a static object rebuilds";
  // Nothing has changed since the move, so this build gives the generation the move led to, the
  // one the next change must differ from.
  const auto moved = s.build().staticGeneration;
  s.engine().find("Red4")->setActive(false);
  EXPECT_NE(s.build().staticGeneration, moved) << "deactivating one rebuilds";
  // Red3 still counts, as it was only moved; without Red4 the red batch falls from 10 meshes to 9,
  // or 108 triangles.
  EXPECT_EQ((*s.build().staticBatches)[1].mesh->triangleCount(), 9u * 12);
  glass->setEnabled(false);
  EXPECT_TRUE(s.build().blended.empty());
}

TEST(FrameBuilder, MeshesOutsideTheViewAreLeftOut) {
  Stage s;
  s.camera("Main");
  s.mesh("Ahead", {0, 1, 5});
  s.mesh("Behind", {0, 1, -20});
  s.mesh("FarLeft", {-200, 1, 5});
  s.mesh("InTheFog", {0, 1, 60});
  // The two that stay are Ahead and InTheFog, which at 70 from the camera is far off but within
  // the view while there is no fog.
  ASSERT_EQ(s.build().opaque.size(), 2u);
  EXPECT_FLOAT_EQ(s.build().opaque[0].model[3].z, 5);

  // Where linear fog is complete nothing shows, so nothing is drawn.
  auto* look = s.engine().addComponent<RenderSettings>(*s.engine().createObject("Look"));
  look->fog = true;
  // The fog is complete at 40: Ahead at distance 15 stays and InTheFog at 70 goes.
  look->fogEndDistance = 40;
  const RenderFrame& f = s.build();
  ASSERT_EQ(f.opaque.size(), 1u);
  EXPECT_FLOAT_EQ(f.opaque[0].model[3].z, 5);
}

TEST(FrameBuilder, LightsDirectionalFirstThenNearestUpToTheLimit) {
  Stage s;
  s.camera("Main", "MainCamera", {0, 0, 0});
  // Ten points at z = 20 to 110, with the nearest light and the sun added after them, so the
  // expected order cannot come from the order of creation.
  for (int i = 0; i < 10; ++i) s.light("P" + std::to_string(i), "point", {0, 0, 20.f + static_cast<float>(i) * 10});
  s.light("Near", "spot", {0, 0, 2})->spotAngle = 60;
  s.light("Sun", "directional", {0, 0, 500});
  const RenderFrame& f = s.build();
  // The sun and the spot take two places; the last light at z = 70 means six points (20 to 70)
  // follow, and the four farthest are dropped.
  ASSERT_EQ(f.lights.size(), RenderFrame::kMaxLights);
  EXPECT_EQ(f.lights[0].kind, LightItem::Kind::Directional);
  EXPECT_EQ(f.lights[1].kind, LightItem::Kind::Spot);
  // spotAngle is the whole opening of the cone, so 60 degrees gives an outer edge 30 degrees from
  // its axis.
  EXPECT_NEAR(f.lights[1].cosOuter, std::cos(glm::radians(30.f)), 1e-5f);
  EXPECT_FLOAT_EQ(f.lights[2].position.z, 20);
  EXPECT_FLOAT_EQ(f.lights.back().position.z, 70);
}

TEST(FrameBuilder, EachScreenTileKeepsOnlyTheLightsThatCanReachIt) {
  Stage s;
  s.camera("Main", "MainCamera", {0, 1, -10});
  s.light("Sun", "directional", {0, 50, 0});
  s.light("Around", "point", {0, 1, -10})->range = 2;
  s.light("Right", "point", {12, 1, 10})->range = 3;
  s.light("Behind", "point", {0, 1, -30})->range = 5;
  s.light("FarLeft", "point", {-200, 1, 10})->range = 5;
  s.light("Up", "point", {0, 8, 10})->range = 2;
  const RenderFrame& f = s.build();
  // Lights that reach no tile are still in the frame's list; only the tiles leave them out.
  ASSERT_EQ(f.lights.size(), 6u);
  // The frame orders lights its own way, so a light is found again by kind and place. A
  // directional one is matched by kind alone, and -1 means it is not there.
  auto index = [&](glm::vec3 pos, LightItem::Kind kind) {
    for (std::size_t i = 0; i < f.lights.size(); ++i)
      if (f.lights[i].kind == kind && (kind == LightItem::Kind::Directional || f.lights[i].position == pos))
        return static_cast<int>(i);
    return -1;
  };
  struct Case {
    const char* name;
    int light;
    int leftTiles;   // tiles of the left half (x < 8) that hold it
    int rightTiles;  // tiles of the right half
  };
  const int half = LightTiles::kTilesX / 2 * LightTiles::kTilesY;
  const std::vector<Case> cases = {
      {"a directional light reaches everything", index({}, LightItem::Kind::Directional), half, half},
      {"a light around the camera reaches everything", index({0, 1, -10}, LightItem::Kind::Point), half, half},
      {"a light behind the camera reaches nothing", index({0, 1, -30}, LightItem::Kind::Point), 0, 0},
      {"a light beside the view reaches nothing", index({-200, 1, 10}, LightItem::Kind::Point), 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_GE(c.light, 0) << c.name;
    int left = 0, right = 0;
    // Tiles are numbered row by row: t % kTilesX is the column and t / kTilesX the row. A tile's
    // entries are indices into f.lights.
    for (int t = 0; t < LightTiles::kTilesX * LightTiles::kTilesY; ++t)
      for (int k = 0; k < f.lightTiles.count(t); ++k)
        if (f.lightTiles.light(t, k) == c.light) ++(t % LightTiles::kTilesX < LightTiles::kTilesX / 2 ? left : right);
    EXPECT_EQ(left, c.leftTiles) << c.name;
    EXPECT_EQ(right, c.rightTiles) << c.name;
  }
  // A small light ahead and to the right lights a few tiles right of centre, around the
  // middle row, and no others.
  const int right = index({12, 1, 10}, LightItem::Kind::Point);
  std::vector<int> lit;
  for (int t = 0; t < LightTiles::kTilesX * LightTiles::kTilesY; ++t)
    for (int k = 0; k < f.lightTiles.count(t); ++k)
      if (f.lightTiles.light(t, k) == right) lit.push_back(t);
  ASSERT_FALSE(lit.empty());
  EXPECT_LT(lit.size(), 20u);
  for (int t : lit) {
    EXPECT_GT(t % LightTiles::kTilesX, LightTiles::kTilesX / 2) << "tile " << t;
    EXPECT_NEAR(t / LightTiles::kTilesX, LightTiles::kTilesY / 2, 2) << "tile " << t;
  }
  // Rows count up from the bottom of the screen, as GL's pixel rows do.
  const int up = index({0, 8, 10}, LightItem::Kind::Point);
  int upTiles = 0;
  for (int t = 0; t < LightTiles::kTilesX * LightTiles::kTilesY; ++t)
    for (int k = 0; k < f.lightTiles.count(t); ++k)
      if (f.lightTiles.light(t, k) == up) {
        ++upTiles;
        EXPECT_GT(t / LightTiles::kTilesX, LightTiles::kTilesY / 2) << "tile " << t;
      }
  EXPECT_GT(upTiles, 0);
}

// A light is listed only in the tiles its reach can touch: a lamp's sphere is tested
// against each tile's frustum (not only its box on screen), a spot light's cone too, so a
// torch at the eye (whose sphere reaches every tile) lights the middle of the picture and a
// spot behind the camera aimed away from the view none of it. Whatever is culled, every
// point the light can reach (within its range and outer cone, in front of the camera)
// lands in a tile that lists it.
TEST(FrameBuilder, LightsAreListedOnlyInTheTilesTheyCanReach) {
  struct Case {
    const char* name;
    const char* type;
    glm::vec3 position, aim;  // aim: a point a spot looks at
    float spotAngle, range;
    // Inclusive bounds on how many tiles list the light. The upper one fails when too little is
    // culled, the lower one when too much is; 0 and 0 asks for no tile at all.
    int fewestTiles, mostTiles;
  };
  const int all = LightTiles::kTilesX * LightTiles::kTilesY;
  const std::vector<Case> cases = {
      {"a torch at the eye lights the middle", "spot", {0, 1, -10}, {0, 1, 0}, 52, 18, 20, all * 3 / 5},
      {"a torch beside and below the eye lights more of its side", "spot", {0.2f, 0.85f, -10}, {0.2f, 0.85f, 0}, 52, 18, 20,
       all - 20},
      {"a spot beside the road aimed across it", "spot", {6, 3, 0}, {-2, 0, 2}, 40, 18, 4, all - 20},
      {"a spot behind the camera aimed away from the view", "spot", {0, 1, -11}, {0, 1, -20}, 30, 18, 0, 0},
      {"a spot opened past 160 degrees is culled by its sphere only", "spot", {0.2f, 0.85f, -10}, {0.2f, 0.85f, 0}, 170,
       18, all, all},
      {"a lamp up to the left, its sphere's box cut to its outline", "point", {-5, 4, 2}, {}, 0, 6, 40, 75},
      {"a lamp around the camera lights everything", "point", {0, 1, -9}, {}, 0, 4, all, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh stage for each case keeps the light alone in its frame, so a tile's count is 0 or 1
    // and listed() needs no index.
    Stage s;
    s.camera("Main");
    Light* light = s.light("Light", c.type, c.position);
    light->range = c.range;
    light->spotAngle = c.spotAngle;
    // A zero aim stands for "not turned", as the lamps leave it, so a spot in the table cannot be
    // aimed at the origin itself.
    if (c.aim != glm::vec3(0)) light->gameObject().transform().setRotation(Transform::lookRotation(c.aim - c.position));
    const RenderFrame& f = s.build();
    ASSERT_EQ(f.lights.size(), 1u);
    auto listed = [&](int tile) { return f.lightTiles.count(tile) == 1; };
    int tiles = 0;
    for (int t = 0; t < all; ++t) tiles += listed(t);
    EXPECT_GE(tiles, c.fewestTiles);
    EXPECT_LE(tiles, c.mostTiles);
    // Points on rays out to the range: around the axis of a spot's cone, its rim included;
    // every way from a lamp (the far side too).
    const LightItem& l = f.lights[0];
    const bool spot = l.kind == LightItem::Kind::Spot;
    // The slanted helper vector must not be parallel to the light's direction, or the cross
    // product is zero and cannot be normalized. With up it spans the plane across the axis.
    const glm::vec3 side = glm::normalize(glm::cross(l.direction, glm::vec3(0.3f, 1, 0.1f)));
    const glm::vec3 up = glm::cross(side, l.direction);
    // For a spot this is the sine of the half angle: 52 degrees gives about 0.44 at the rim. A
    // lamp takes 1, so its rays open up to a right angle from the axis.
    const float sinOuter = spot ? std::sqrt(1 - l.cosOuter * l.cosOuter) : 1;
    int seen = 0, missed = 0;
    // 48 turns, 5 spreads and 4 distances make 960 points for each light. The factors 0.999 and
    // 0.995 stay just inside the rim and the range, where rounding cannot put a point beyond the
    // light's reach.
    for (int a = 0; a < 48; ++a)
      for (float spread : {0.f, 0.5f, 0.999f, -0.5f, -0.999f})
        for (float reach : {0.5f, 0.3f * l.range, 0.6f * l.range, 0.995f * l.range}) {
          const float turn = static_cast<float>(a) / 48 * 6.2831853f;
          const float sine = std::abs(spread) * sinOuter;
          // A negative spread turns a lamp's ray to the far side: -0.5 gives a cosine of about
          // -0.87, or 150 degrees from the axis. For a spot it repeats the ray of the positive
          // spread, since its cone has no far side.
          const float cosine = std::sqrt(1 - sine * sine) * (spread < 0 && !spot ? -1.f : 1.f);
          // The squares of sine and cosine add up to 1, so the ray has unit length and reach is
          // the true distance from the light.
          const glm::vec3 ray = cosine * l.direction + sine * (std::cos(turn) * side + std::sin(turn) * up);
          const glm::vec4 clip = f.projection * f.view * glm::vec4(l.position + ray * reach, 1);
          // Points behind the camera go before the division, as a negative w would mirror them
          // onto the screen.
          if (clip.w <= 0) continue;
          const glm::vec2 ndc = glm::vec2(clip) / clip.w;
          // The edge itself is left out too: an ndc of exactly 1 would give column kTilesX, one
          // past the last.
          if (glm::any(glm::greaterThanEqual(glm::abs(ndc), glm::vec2(1)))) continue;
          const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * LightTiles::kTilesX);
          const int y = static_cast<int>((ndc.y * 0.5f + 0.5f) * LightTiles::kTilesY);
          ++seen;
          if (!listed(y * LightTiles::kTilesX + x)) ++missed;
        }
    // The spot aimed away from behind the camera has no point on screen, so seen is 0 there and
    // the tile bounds alone decide that case.
    EXPECT_EQ(missed, 0) << "of " << seen << " points the light reaches on screen";
  }
}

TEST(FrameBuilder, BadContentIsWarnedOnceAndDrawnAnyway) {
  Stage s;
  s.harness.allowProblems();
  s.camera("Main");
  s.light("Odd", "laser", {0, 0, 0});
  s.mesh("Missing", {0, 0, 5})->mesh = "no-such-model";
  // Two builds meet the same bad light and mesh, so a count of 1 below shows the second one stayed
  // silent.
  s.build();
  s.build();
  EXPECT_EQ(s.harness.log().count("Light on 'Odd': unknown lightType 'laser' (directional, point or spot); using point"), 1);
  EXPECT_EQ(s.harness.log().count("mesh 'no-such-model' not found: no primitive of that name and no "
                                  "resources/no-such-model.glb or .gltf"),
            1);
  // The light of unknown type is kept in the frame, not dropped.
  EXPECT_EQ(s.build().lights.size(), 1u);
}

TEST(NullRenderer, CountsTheDrawsOfTheStreetScene) {
  test::SceneHarness h;
  ASSERT_TRUE(h.load("RenderTestStreet"));
  h.runUntil(0.1);
  auto renderer = createNullRenderer(h.engine().resources());
  UiLayout ui;
  // Rendering also fills the ui layout passed in, which is checked after the draw counts.
  renderer->render(h.engine(), ui, {}, {1280, 720});
  const RenderStats& st = renderer->stats();
  // Over 200 static meshes in a handful of materials: one draw per material.
  EXPECT_LE(st.staticBatches, 12);
  EXPECT_LT(st.sceneDrawCalls, 40);
  EXPECT_FALSE(ui.elements().empty());
}

}  // namespace
}  // namespace kb
