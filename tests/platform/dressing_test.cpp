// A scene's dressing template swaps what draws its objects, keeping names, places and
// colliders, without the scene file knowing about it.
#include <gtest/gtest.h>

#include "platform/colliders.hpp"
#include "platform/render/dressing.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Checks the name matcher by table, then dresses whole scenes through a harness. The fixture
// writes a street scene into a temporary folder and, when a test asks for it, a dressing template
// of the same name, and the harness reads that folder as an overlay. Both files have to be written
// before load(), because the dressing is applied as part of the load. The tests then look at the
// renderers, the added children and the logged errors.
TEST(DressingPattern, MatchesGlobs) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"House*", "House3L", true},   {"House*", "House", true},     {"House*", "Houses", true},
      {"House*", "TheHouse", false}, {"*Lamp*", "StreetLamp2", true}, {"Pole?", "Pole7", true},
      {"Pole?", "Pole12", false},    {"Tree", "Tree", true},        {"Tree", "tree", false},
      {"*", "", true},               {"a*b*c", "axxbyyc", true},    {"a*b*c", "axxbyy", false},
      {"Street/House*", "Street/House1", true}, {"*/Roof", "House0L/Roof", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dressingMatches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

class DressingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // House1 is 3 high and centred at 1.5, so its bottom lies at 0; the offset in the rules below
    // depends on that. GhostBody has no renderer and sits under an inactive parent, and no rule
    // matches Road.
    writeFile(dir.file("scenes/Street.json"), R"({"scene": "Street", "objects": [
      {"name": "House1", "position": [4, 1.5, 0], "scale": [6, 3, 5], "components": [
        {"type": "MeshRenderer", "mesh": "box", "isStatic": true}, {"type": "BoxCollider"}]},
      {"name": "Lamp1", "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [1, 0, 0, 1]}]},
      {"name": "Ghost", "active": false, "children": [{"name": "GhostBody"}]},
      {"name": "Road", "components": [{"type": "MeshRenderer", "mesh": "plane"}]},
      {"name": "SellerBody", "position": [0, 0.9, 3], "scale": [0.5, 0.9, 0.5], "components": [
        {"type": "MeshRenderer", "mesh": "capsule"}]},
      {"name": "SellerHead", "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}]})");
  }
  void writeDressing(const std::string& rules) {
    // The rules are pasted in as raw JSON, so the argument has to be a complete array.
    writeFile(dir.file("resources/dressing/Street.json"),
              R"({"name": "StreetArt", "components": [{"type": "Dressing", "rules": )" + rules + "}]}");
  }
  // Built on the first call and kept, so every later call in a test reaches the same engine.
  SceneHarness& harness() {
    if (!h) {
      HarnessOptions o;
      o.overlays = {dir.path().string()};
      h = std::make_unique<SceneHarness>(o);
    }
    return *h;
  }
  TempDir dir;
  // Declared after dir and therefore destroyed before it, so the engine never outlives its overlay
  // folder.
  std::unique_ptr<SceneHarness> h;
};

TEST_F(DressingTest, SwapsShapesForModelsAndKeepsCollidersAndPlaces) {
  // Order matters here: GhostBody also fits "*Body", and Lamp1 fits both lamp rules. Moving the
  // general body rule up would give the ghost the seller's model.
  writeDressing(R"([
    {"match": "House*", "mesh": "art/house", "offset": [0, -1.5, 0]},
    {"match": "Lamp*", "mesh": "art/street-lamp", "stretch": true},
    {"match": "Lamp1", "mesh": "never-used"},
    {"match": "GhostBody", "mesh": "art/kuntilanak", "rotation": [0, 180, 0]},
    {"match": "*Body", "mesh": "art/satayseller", "alignBase": true},
    {"match": "*Head", "mesh": "none"}])");
  ASSERT_TRUE(harness().load("Street"));
  Engine& e = harness().engine();

  GameObject* house = harness().object("House1");
  ASSERT_NE(house, nullptr);
  EXPECT_NE(house->getComponent<BoxCollider>(), nullptr);
  EXPECT_EQ(house->transform().position(), glm::vec3(4, 1.5f, 0));
  EXPECT_FALSE(house->getComponent<MeshRenderer>()->enabled()) << "the stand-in box is hidden";
  // The model hangs in a child, which inherits the box's scale of 6, 3, 5. To end at a world scale
  // of 1 it needs 1/6, 1/3 and 1/5 of its own. Its height is 1.5 from the house minus 1.5 from the
  // offset, which is 0.
  GameObject* art = house->findChild("Dressing");
  ASSERT_NE(art, nullptr);
  auto* model = art->getComponent<MeshRenderer>();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->mesh, "art/house");
  EXPECT_TRUE(model->isStatic) << "a static stand-in stays in the static batches";
  // The model is drawn at its own size, whatever the box's scale, its base on the ground.
  EXPECT_NEAR(art->transform().lossyScale().x, 1, 1e-5);
  EXPECT_NEAR(art->transform().lossyScale().y, 1, 1e-5);
  EXPECT_NEAR(art->transform().position().y, 0, 1e-5);

  // With "stretch" the object's own renderer takes the new mesh and stays enabled, where the house
  // got a child and a hidden box. The red from the scene file must give way to white.
  auto* lamp = harness().object("Lamp1")->getComponent<MeshRenderer>();
  EXPECT_EQ(lamp->mesh, "art/street-lamp") << "the first matching rule wins";
  EXPECT_TRUE(lamp->enabled());
  EXPECT_EQ(lamp->color, glm::vec4(1)) << "the model keeps its own colours";

  GameObject* body = e.findAny("Ghost/GhostBody/Dressing");
  ASSERT_NE(body, nullptr) << "inactive objects are dressed too";
  EXPECT_EQ(body->getComponent<MeshRenderer>()->mesh, "art/kuntilanak");

  EXPECT_EQ(harness().object("Road")->getComponent<MeshRenderer>()->mesh, "plane");
  EXPECT_EQ(harness().object("Road")->children().size(), 0u);
  // A capsule of scale 0.9 centred at 0.9 reaches down to the ground: so does the figure.
  GameObject* seller = harness().object("SellerBody")->findChild("Dressing");
  ASSERT_NE(seller, nullptr);
  EXPECT_NEAR(seller->transform().position().y, 0, 1e-5);
  EXPECT_FALSE(harness().object("SellerHead")->getComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(harness().object("SellerHead")->children().empty()) << "\"none\" only hides";
  // The five are House1, Lamp1, GhostBody, SellerBody and SellerHead. Lamp1 counts once although
  // two rules fit it, and an object that is only hidden counts too.
  EXPECT_EQ(harness().object("StreetArt")->getComponent<Dressing>()->dressed, 5);
  EXPECT_EQ(e.roots().back()->name(), "StreetArt") << "the dressing is the scene's last root";
}

TEST_F(DressingTest, SceneWithoutDressingLoadsAsWritten) {
  ASSERT_TRUE(harness().load("Street"));
  // GhostBody is a child, so the scene file has six roots; a seventh would be a dressing root.
  EXPECT_EQ(harness().engine().roots().size(), 6u);
  EXPECT_TRUE(harness().object("House1")->getComponent<MeshRenderer>()->enabled());
}

TEST_F(DressingTest, BadRuleIsAnErrorNamingTheDressingFile) {
  // Only the key "colour" is wrong in this rule. The match and mesh are the ones that work in the
  // test above, so the error can come from nothing else.
  writeDressing(R"([{"match": "House*", "mesh": "art/house", "colour": [1, 1, 1, 1]}])");
  harness().allowProblems();
  harness().load("Street");
  auto errors = harness().log().texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("dressing/Street.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("rules"), std::string::npos) << errors[0];
  EXPECT_TRUE(harness().engine().dataErrorSeen());
  EXPECT_EQ(harness().object("House1")->children().size(), 0u) << "nothing of the broken dressing applies";
}

}  // namespace
}  // namespace kb::test
