// Skinned models: the loader's skins and clips (and its errors on bad ones), poses sampled
// between keys and across a cross-fade, the clip a SkinnedAnimation chooses, the Dressing
// rules that attach one, and a posed mesh drawn by the GL renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/json.hpp"
#include "platform/render/dressing.hpp"
#include "platform/render/frame_builder.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/model.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/skinned_animation.hpp"
#include "platform/resources.hpp"
#include "platform/window/sdl_window.hpp"
#include "tests/support/harness.hpp"
#include "tests/render/offscreen.hpp"

namespace kb {
namespace {

namespace fs = std::filesystem;

// A bar 2 m tall on two joints: "root" at the origin, "tip" at y = 1. Its clips: "bend"
// turns the tip 0 to 90 degrees about Z over 1 s (linear); "steps" lifts the root to y = 1
// from 0.5 s to 1 s (step).
const fs::path kBar = fs::path(KUMBARING_SOURCE_DIR) / "tests/data/skinning/resources/skinning/bar.gltf";

Json barJson() {
  std::ifstream in(kBar);
  std::stringstream text;
  text << in.rdbuf();
  return *parseJson(text.str());
}

// Where the bar's top corner (bind pose y = 2, on the tip) is drawn in a pose.
glm::vec3 tipTop(const Model& bar, const PoseState& state) {
  std::vector<glm::mat4> joints;
  std::vector<NodePose> scratch[2];
  poseMatrices(bar.skeleton, state, joints, scratch);
  return glm::vec3(joints.at(1) * glm::vec4(0, 2, 0, 1));
}

PoseState playing(const char* clip, float time, const char* previous = "", float previousTime = 0, float fade = 1) {
  PoseState p;
  p.clip = clip;
  p.time = time;
  p.previousClip = previous;
  p.previousTime = previousTime;
  p.fade = fade;
  return p;
}

TEST(SkinnedModel, LoadsItsSkinClipsAndWeights) {
  std::string error;
  auto bar = loadGltfModel(kBar.string(), &error);
  ASSERT_TRUE(bar) << error;
  ASSERT_EQ(bar->skeleton.joints.size(), 2u);
  ASSERT_NE(bar->skeleton.clip("bend"), nullptr);
  ASSERT_NE(bar->skeleton.clip("steps"), nullptr);
  EXPECT_FLOAT_EQ(bar->skeleton.clip("bend")->duration, 1);
  EXPECT_TRUE(bar->skeleton.clip("steps")->channels.at(0).step);
  ASSERT_EQ(bar->parts.size(), 1u);
  const MeshData& mesh = bar->parts[0].mesh;
  ASSERT_TRUE(mesh.skinned());
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    // Bind pose: the lower box on the root, the upper on the tip, each wholly.
    EXPECT_EQ(mesh.joints[i].x, i >= 8 ? 1 : 0) << "vertex " << i;
    EXPECT_FLOAT_EQ(mesh.weights[i].x, 1);
  }
  // The rest pose leaves the bind pose as it is.
  EXPECT_NEAR(glm::distance(tipTop(*bar, {}), glm::vec3(0, 2, 0)), 0, 1e-5f);
}

TEST(SkinnedModel, BadSkinsAndClipsAreRefusedNamingThePlace) {
  struct Case {
    const char* label;
    std::function<void(Json&)> breakIt;
    const char* mustMention;
  };
  const std::vector<Case> cases = {
      {"joint names a missing node", [](Json& j) { j["skins"][0]["joints"][1] = 40; }, "skin 0 joint 1 names node 40"},
      {"no joints", [](Json& j) { j["skins"][0]["joints"] = Json::array(); }, "skin 0 has no joints"},
      {"too many joints", [](Json& j) { for (int i = 0; i < 40; ++i) j["skins"][0]["joints"].push_back(2); },
       "more than the 32"},
      {"missing skin", [](Json& j) { j["nodes"][0]["skin"] = 3; }, "node 0 names skin 3"},
      {"fewer inverse bind matrices than joints", [](Json& j) { j["accessors"][4]["count"] = 1; },
       "1 inverse bind matrices for 2 joints"},
      {"joint index beyond the skin", [](Json& j) { j["skins"][0]["joints"].erase(1); }, "names joint 1 of a skin with 1"},
      {"skinned without weights",
       [](Json& j) { j["meshes"][0]["primitives"][0]["attributes"].erase("WEIGHTS_0"); }, "lacks WEIGHTS_0"},
      {"weights for fewer vertices", [](Json& j) { j["accessors"][2]["count"] = 4; }, "16 vertices but 16 JOINTS_0 and 4"},
      {"joints of the wrong kind", [](Json& j) { j["accessors"][1]["componentType"] = 5120; }, "JOINTS_0 is not VEC4"},
      {"channel names a missing sampler", [](Json& j) { j["animations"][0]["channels"][0]["sampler"] = 5; },
       "animation 0 'bend' channel 0 names sampler 5"},
      {"channel targets a missing node", [](Json& j) { j["animations"][1]["channels"][0]["target"]["node"] = 9; },
       "animation 1 'steps' channel 0 targets node 9"},
      {"unknown path", [](Json& j) { j["animations"][0]["channels"][0]["target"]["path"] = "colour"; },
       "animates 'colour'"},
      {"rotation keys of the wrong kind", [](Json& j) {
         j["animations"][0]["samplers"][0]["input"] = 7;
         j["animations"][0]["samplers"][0]["output"] = 8;
       },
       "rotation values are not VEC4"},
      {"more keys than values", [](Json& j) { j["animations"][1]["samplers"][0]["input"] = 5; }, "has 2 keys but 3 values"},
      {"key times going back",
       [](Json& j) {
         // Two floats of the tip's inverse bind matrix, 0 then -1, read as key times.
         j["accessors"].push_back({{"bufferView", 4}, {"byteOffset", 112}, {"componentType", 5126}, {"count", 2},
                                   {"type", "SCALAR"}});
         j["animations"][0]["samplers"][0]["input"] = 9;
       },
       "key 1 comes before"},
      {"unknown interpolation", [](Json& j) { j["animations"][0]["samplers"][0]["interpolation"] = "SMOOTH"; },
       "interpolation 'SMOOTH'"},
      {"two skins", [](Json& j) { j["skins"].push_back(j["skins"][0]); j["nodes"].push_back({{"mesh", 0}, {"skin", 1}});
                                  j["scenes"][0]["nodes"].push_back(3); },
       "a model may have one skin"},
      {"child names a missing node", [](Json& j) { j["nodes"][1]["children"][0] = 12; }, "node 1 names child 12"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    Json j = barJson();
    c.breakIt(j);
    const fs::path file = dir.path() / "bar.gltf";
    std::ofstream(file) << j.dump();
    std::string error;
    EXPECT_FALSE(loadGltfModel(file.string(), &error)) << c.label;
    EXPECT_NE(error.find(c.mustMention), std::string::npos) << c.label << ": " << error;
  }
}

TEST(SkinnedModel, PosesAreSampledBetweenKeysAndAcrossAFade) {
  std::string error;
  auto bar = loadGltfModel(kBar.string(), &error);
  ASSERT_TRUE(bar) << error;
  const float s45 = std::sin(glm::radians(45.f)), c45 = std::cos(glm::radians(45.f));
  const float s22 = std::sin(glm::radians(22.5f)), c22 = std::cos(glm::radians(22.5f));
  struct Case {
    const char* label;
    PoseState state;
    glm::vec3 tip;  // in the engine's space: glTF's -X turn shows as +X
  };
  const Case cases[] = {
      {"linear, half way", playing("bend", 0.5f), {s45, 1 + c45, 0}},
      {"linear, at the first key", playing("bend", 0), {0, 2, 0}},
      {"loops past its end", playing("bend", 1.5f), {s45, 1 + c45, 0}},
      {"step holds the key before", playing("steps", 0.25f), {0, 2, 0}},
      {"step takes the key reached", playing("steps", 0.75f), {0, 3, 0}},
      {"a clip the model lacks is the rest pose", playing("fly", 0.5f), {0, 2, 0}},
      {"half way through a fade", playing("bend", 0.5f, "steps", 0.75f, 0.5f), {s22, 1.5f + c22, 0}},
      {"a fade just begun shows the clip before", playing("bend", 0.5f, "steps", 0.75f, 0), {0, 3, 0}},
  };
  for (const Case& c : cases) {
    const glm::vec3 got = tipTop(*bar, c.state);
    EXPECT_NEAR(glm::distance(got, c.tip), 0, 1e-4f) << c.label << ": got " << got.x << ", " << got.y << ", " << got.z;
  }
}

// A figure's SkinnedAnimation on a child of the character, the Animator on a sibling part
// (as the ghosts have it), the character moved by script.
TEST(SkinnedAnimation, ChoosesItsClipFromTheAnimatorAndTheMotion) {
  test::SceneHarness h;
  Engine& e = h.engine();
  GameObject* ghost = e.createObject("Ghost");
  auto* animator = e.addComponent<Animator>(*e.createObject("GhostModel", ghost));
  animator->setValues(Json{{"isChasing", false}, {"isScreaming", false}});
  GameObject* dress = e.createObject("Dressing", e.createObject("GhostDress", ghost));
  e.addComponent<MeshRenderer>(*dress)->mesh = "box";
  auto* anim = e.addComponent<SkinnedAnimation>(*dress);
  anim->clips = {{"isScreaming", "scream"}, {"isChasing", "run"}};
  anim->whenMoving = "walk";
  anim->crossFade = 0.5f;
  h.runFrames(2);
  EXPECT_EQ(anim->source(), animator) << "the nearest Animator, on a sibling of the dressed part";

  struct Step {
    bool chasing, screaming, moves;
    const char* clip;
  };
  const Step steps[] = {{false, false, false, "idle"}, {false, false, true, "walk"}, {true, false, true, "run"},
                        {true, false, false, "run"},   {true, true, false, "scream"}, {false, false, false, "idle"}};
  for (const Step& s : steps) {
    animator->setBool("isChasing", s.chasing);
    animator->setBool("isScreaming", s.screaming);
    for (int f = 0; f < 3; ++f) {
      if (s.moves) ghost->transform().setPosition(ghost->transform().position() + glm::vec3(0, 0, 0.05f));
      h.runFrames(1);
    }
    EXPECT_EQ(anim->pose().clip, s.clip) << "chasing " << s.chasing << " screaming " << s.screaming << " moves "
                                         << s.moves;
  }

  // The last change (scream to idle) fades in over half a second of the simulated clock.
  EXPECT_EQ(anim->pose().previousClip, "scream");
  EXPECT_GT(anim->pose().fade, 0);
  EXPECT_LT(anim->pose().fade, 0.2f);
  h.runUntil(e.time() + 0.6);
  EXPECT_FLOAT_EQ(anim->pose().fade, 1);
  EXPECT_TRUE(anim->pose().previousClip.empty());
  EXPECT_NEAR(anim->pose().time, 0.65f, 0.05f) << "the clip's time runs on the engine's clock";
}

// The story's dressings give every figure its SkinnedAnimation, and every clip they name
// is one its model has.
TEST(SkinnedAnimation, DressingRulesNameClipsTheirModelsHave) {
  const fs::path data = fs::path(KUMBARING_SOURCE_DIR) / "data";
  Resources resources({data});
  int animated = 0;
  for (const auto& entry : fs::directory_iterator(data / "resources/dressing")) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    auto json = parseJson(text.str());
    ASSERT_TRUE(json) << entry.path();
    for (const Json& rule : (*json)["components"][0]["rules"]) {
      if (!rule.contains("animation")) continue;
      ++animated;
      const std::string mesh = rule["mesh"].get<std::string>();
      auto file = resources.asset(mesh, ".glb");
      ASSERT_TRUE(file) << entry.path() << ": " << mesh;
      std::string error;
      auto model = loadGltfModel(file->string(), &error);
      ASSERT_TRUE(model) << *file << ": " << error;
      EXPECT_FALSE(model->skeleton.empty()) << mesh << " is animated but has no skin";
      const Json& a = rule["animation"];
      std::vector<std::string> named = {a.value("default", std::string("idle")), a.value("whenMoving", std::string())};
      for (const Json& c : a.value("clips", Json::array())) named.push_back(c["clip"].get<std::string>());
      for (const std::string& clip : named) {
        if (clip.empty()) continue;
        EXPECT_TRUE(model->skeleton.clip(clip))
            << entry.path().filename() << ": " << mesh << " has no clip '" << clip << "'";
      }
    }
  }
  EXPECT_GE(animated, 10);
}

TEST(SkinnedAnimation, DressedFiguresArePosedInTheFrame) {
  test::SceneHarness h;
  ASSERT_TRUE(h.load("Kampung"));
  h.runFrames(3);
  GameObject* seller = h.object("PenjualDeganBody");
  ASSERT_TRUE(seller);
  GameObject* dress = nullptr;
  for (GameObject* c : seller->children())
    if (c->name() == "Dressing") dress = c;
  ASSERT_TRUE(dress);
  auto* anim = dress->getComponent<SkinnedAnimation>();
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->whenMoving, "walk");
  EXPECT_EQ(anim->pose().clip, "idle");
}

// The bar bent by its clip: its upper half is drawn out to the right at the joint's height,
// and nothing is left where the upper half stands in the bind pose.
TEST(GlRenderer, DrawsASkinnedMeshPosed) {
  std::string error;
  auto window = test::openOffscreen({320, 240}, &error);
  ASSERT_TRUE(window) << error;
  test::SceneHarness h(test::displayOf({320, 240}, {"skinning"}));
  ASSERT_TRUE(h.load("SkinnedBar"));
  h.runUntil(0.9);  // the tip has turned 81 degrees
  auto renderer = createGlRenderer(h.engine().resources());
  ASSERT_TRUE(renderer);
  UiLayout ui;
  renderer->render(h.engine(), ui, {}, window->drawableSize());
  ImageData shot = renderer->capture();
  ASSERT_EQ(shot.width, 320);
  // Camera 4 m in front of the bar at the joint's height, 60 degrees high: 1 m is 52 px.
  auto lit = [&](float x, float y) {
    const int px = 160 + static_cast<int>(std::lround(x * 52)), py = 120 + static_cast<int>(std::lround((y - 1) * 52));
    const std::uint8_t* p = &shot.rgba[(static_cast<std::size_t>(py) * 320 + static_cast<std::size_t>(px)) * 4];
    return p[0] > 100 && p[1] > 80;
  };
  const fs::path actual = fs::temp_directory_path() / "SkinnedBar-actual.png";
  shot.writePng(actual);
  EXPECT_TRUE(lit(0, 0.5f)) << "the lower half stands; picture drawn: " << actual;
  EXPECT_TRUE(lit(0.6f, 1.08f)) << "the upper half reaches out to the right; picture drawn: " << actual;
  EXPECT_FALSE(lit(0, 1.7f)) << "nothing above the joint; picture drawn: " << actual;
}

}  // namespace
}  // namespace kb
