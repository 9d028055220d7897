// Scene and template files are checked completely before anything is created; every
// problem is one error naming the file, the object and the field.
#include <gtest/gtest.h>

#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"
#include "platform/resources.hpp"

namespace kb::test {
namespace {

// One scene that must be rejected. The label becomes part of the generated test's name, so it must
// be unique and hold only letters, digits and underscores.
struct BadScene {
  const char* label;
  // JSON text of the scene's object array, spliced in unescaped, so a case may break the syntax of
  // the whole file, as bad_json does with its trailing comma.
  const char* objects;
  std::vector<const char*> mustMention;
};

class SceneDataTest : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneDataTest, IsRejectedWithOneErrorNamingThePlace) {
  const BadScene& c = GetParam();
  TempDir dir;
  writeFile(dir.file("resources/Good.json"), R"({"name": "Good"})");
  // Well-formed JSON with a number where Text takes a string, so the fault shows only when the
  // template's fields are checked.
  writeFile(dir.file("resources/Broken.json"), R"({"name": "Broken", "components": [{"type": "Text", "text": 5}]})");
  writeFile(dir.file("resources/Loop.json"), R"({"name": "Loop", "children": [{"template": "Loop"}]})");
  // Neither file names itself, so the cycle shows only on the way LoopA, LoopB, LoopA. The error
  // is expected to name LoopB.json, which holds the reference that closes it.
  writeFile(dir.file("resources/LoopA.json"), R"({"name": "LoopA", "children": [{"template": "LoopB"}]})");
  writeFile(dir.file("resources/LoopB.json"), R"({"name": "LoopB", "children": [{"template": "LoopA"}]})");
  writeFile(dir.file("scenes/Bad.json"), std::string("{\"scene\": \"Bad\", \"objects\": ") + c.objects + "}");
  HarnessOptions o;
  o.overlays = {dir.path().string()};
  SceneHarness h(o);
  h.allowProblems();
  EXPECT_FALSE(h.load("Bad"));
  // In entry_of_missing_template the first object, A, is well formed, yet it must not be left
  // behind when the second entry fails.
  EXPECT_TRUE(h.engine().roots().empty()) << "nothing of a rejected scene is created";
  auto errors = h.log().texts(LogLevel::Error);
  // ASSERT rather than EXPECT: the lines below read errors[0], which an empty list does not have.
  ASSERT_EQ(errors.size(), 1u);
  // The scene file is named even when the fault is in a template: broken_template needs both
  // Bad.json and Broken.json in the same message.
  EXPECT_NE(errors[0].find("Bad.json"), std::string::npos) << errors[0];
  for (const char* word : c.mustMention) EXPECT_NE(errors[0].find(word), std::string::npos) << errors[0];
}

// The fragments pin the place as well as the fault. In wrong_type the Slider sits on B, a child of
// A, so the error has to give 'B' and children[0]; missing_name has no name to quote, so
// objects[0] stands in for it. Event arguments are checked for kind and for range: "high" is no
// integer, and 1e300 does not fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneDataTest,
    ::testing::Values(
        BadScene{"bad_json", R"([{"name": "A",]})", {"bad JSON"}},
        BadScene{"unknown_component", R"([{"name": "A", "components": [{"type": "Nope"}]}])", {"'A'", "Nope"}},
        BadScene{"unknown_field", R"([{"name": "A", "components": [{"type": "Text", "txt": "x"}]}])",
                 {"'A'", "Text", "txt"}},
        BadScene{"wrong_type", R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Slider", "value": "high"}]}]}])",
                 {"'B'", "children[0]", "value", "number"}},
        BadScene{"int_field_given_float", R"([{"name": "A", "components": [{"type": "Text", "fontSize": 1.5}]}])",
                 {"fontSize", "integer"}},
        BadScene{"unknown_reference", R"([{"name": "A", "components": [{"type": "Probe", "target": {"ref": "Ghost"}}]}])",
                 {"target", "no object 'Ghost' in this scene"}},
        BadScene{"reference_without_component",
                 R"([{"name": "A"}, {"name": "N", "components": [{"type": "CustomNotification", "notificationText": {"ref": "A"}}]}])",
                 {"'N'", "notificationText"}},
        BadScene{"missing_template", R"([{"name": "G", "components": [{"type": "GameManager", "notificationTemplate": {"template": "Nope"}}]}])",
                 {"notificationTemplate", "Nope"}},
        BadScene{"broken_template", R"([{"name": "G", "components": [{"type": "GameManager", "notificationTemplate": {"template": "Broken"}}]}])",
                 {"notificationTemplate", "Broken.json", "text"}},
        BadScene{"event_unknown_method",
                 R"([{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "Probe", "method": "Nope"}]}]}])",
                 {"'B'", "onClick", "Probe has no operation 'Nope'"}},
        BadScene{"event_argument_of_the_wrong_kind",
                 R"([{"name": "G", "components": [{"type": "GameManager"}]}, {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "G", "component": "GameManager", "method": "SetGraphicq", "arg": "high"}]}]}])",
                 {"'B'", "onClick", "GameManager.SetGraphicq", "integer"}},
        BadScene{"event_argument_too_big",
                 R"([{"name": "G", "components": [{"type": "GameManager"}]}, {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "G", "component": "GameManager", "method": "SetGraphicq", "arg": 1e300}]}]}])",
                 {"SetGraphicq", "does not fit"}},
        BadScene{"event_target_missing",
                 R"([{"name": "B", "components": [{"type": "Button", "onClick": [{"target": "Nope", "component": "GameManager", "method": "SetGraphicq", "arg": 2}]}]}])",
                 {"handler 0", "no object 'Nope' in this scene"}},
        BadScene{"event_target_without_the_component",
                 R"([{"name": "A"}, {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "GameManager", "method": "SetGraphicq", "arg": 2}]}]}])",
                 {"object 'A' has no GameManager"}},
        BadScene{"unknown_object_key", R"([{"name": "A", "colour": 1}])", {"colour"}},
        BadScene{"vector_size", R"([{"name": "A", "position": [1, 2]}])", {"'A'", "position"}},
        BadScene{"missing_name", R"([{"tag": "X"}])", {"objects[0]", "name"}},
        BadScene{"entry_of_missing_template", R"([{"name": "A"}, {"template": "Nope"}])", {"objects[1]", "Nope"}},
        BadScene{"entry_of_broken_template", R"([{"template": "Broken", "name": "B"}])", {"Broken.json", "text"}},
        BadScene{"entry_with_unknown_key", R"([{"template": "Good", "scale": [2, 2, 2]}])", {"Good", "scale"}},
        BadScene{"entry_with_bad_position", R"([{"template": "Good", "position": "here"}])", {"Good", "position"}},
        BadScene{"template_containing_itself", R"([{"template": "Loop"}])", {"Loop.json", "contains itself"}},
        BadScene{"templates_containing_each_other", R"([{"template": "LoopA"}])", {"LoopB.json", "'LoopA' contains itself"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Inputs built to exhaust the stack: a scene nested 100,000 deep and a chain of 7,000
// templates each naming the next. Each is one error, nothing is created.
TEST(SceneDataLimitsTest, DeepNestingAndLongTemplateChainsAreRefused) {
  TempDir dir;
  // The brackets balance, so this is well-formed JSON and only its depth can be the reason for
  // refusal.
  writeFile(dir.file("scenes/Deep.json"),
            "{\"scene\": \"Deep\", \"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
  const int chain = 7000;
  // Each template names the next through a component field, not a child entry. The last, T6999,
  // names T0 again, so every reference finds a file and no missing template can cause the error.
  // The limit of 32 is met long before the loop closes.
  for (int i = 0; i < chain; ++i)
    writeFile(dir.file("resources/T" + std::to_string(i) + ".json"),
              "{\"name\": \"T\", \"components\": [{\"type\": \"GameManager\", \"notificationTemplate\": "
              "{\"template\": \"T" + std::to_string(i + 1 < chain ? i + 1 : 0) + "\"}}]}");
  writeFile(dir.file("scenes/Chain.json"),
            R"({"scene": "Chain", "objects": [{"name": "G", "components": [{"type": "GameManager", "notificationTemplate": {"template": "T0"}}]}]})");
  struct Case {
    const char* scene;
    const char* mustMention;
  };
  for (const Case& c : {Case{"Deep", "nested deeper than"}, Case{"Chain", "more than 32 deep"}}) {
    // A fresh harness per scene, so that Chain is not charged with the error logged for Deep and
    // the check for exactly one holds in each round.
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    SceneHarness h(o);
    h.allowProblems();
    EXPECT_FALSE(h.load(c.scene)) << c.scene;
    EXPECT_TRUE(h.engine().roots().empty()) << c.scene;
    auto errors = h.log().texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << c.scene;
    EXPECT_NE(errors[0].find(c.mustMention), std::string::npos) << errors[0].substr(0, 500);
  }
}

TEST(SceneDataValidTest, TemplateNamesMayHoldFoldersButNeverLeaveTheDataFolders) {
  TempDir dir;
  writeFile(dir.file("resources/flags/id.json"), R"({"name": "id"})");
  HarnessOptions o;
  o.overlays = {dir.path().string()};
  SceneHarness h(o);
  EXPECT_TRUE(h.engine().templateExists("flags/id"));
  // Followed as paths from the resources folder, "../resources/flags/id" and "flags/../flags/id"
  // would lead to the file written above, yet both are refused: the name itself is judged, not
  // where it ends up.
  for (const char* bad : {"../resources/flags/id", "/etc/passwd", "flags/../flags/id", "flags\\id", ""})
    EXPECT_FALSE(h.engine().templateExists(bad)) << bad;
  // Single dots, dashes and underscores within a part of the name are allowed, so the rule against
  // ".." must not grow into one against dots.
  EXPECT_TRUE(Resources::safeName("a/b-c_d.e"));
}

// One line of a scene places a copy of a template; what the copy's components reference
// is found inside that copy, even where the scene has an object of the same name.
TEST(SceneDataValidTest, TemplateEntriesPlaceCopiesWhoseReferencesStayInside) {
  TempDir dir;
  // The references take three forms: a sibling by name, the template's own root, and a path
  // beginning at that root.
  writeFile(dir.file("resources/Pair.json"), R"({"name": "Pair", "children": [
      {"name": "Target", "position": [0, 1, 0]},
      {"name": "Holder", "components": [{"type": "Probe", "target": {"ref": "Target"}}]},
      {"name": "Back", "components": [{"type": "Probe", "target": {"ref": "Pair"}}]},
      {"name": "Path", "components": [{"type": "Probe", "target": {"ref": "Pair/Target"}}]}]})");
  // The bare Target is a decoy for Holder's reference. Outside is listed before both copies, so
  // its reference points forward to an object placed by a later entry.
  writeFile(dir.file("scenes/Two.json"), R"({"objects": [
      {"name": "Target"},
      {"name": "Outside", "components": [{"type": "Probe", "target": {"ref": "Pair/Target"}}]},
      {"template": "Pair"},
      {"template": "Pair", "name": "Second", "position": [5, 0, 0], "rotation": [0, 90, 0], "active": false}]})");
  HarnessOptions o;
  o.overlays = {dir.path().string()};
  SceneHarness h(o);
  ASSERT_TRUE(h.load("Two"));
  const auto& roots = h.engine().roots();
  // Each entry gives one root, in file order: Target, Outside, Pair, Second. The indexes below
  // depend on it.
  ASSERT_EQ(roots.size(), 4u);
  GameObject* first = roots[2];
  GameObject* second = roots[3];
  EXPECT_EQ(first->name(), "Pair");
  EXPECT_EQ(second->name(), "Second");
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(second->transform().position(), glm::vec3(5, 0, 0));
  EXPECT_NEAR(second->transform().eulerAngles().y, 90, 1e-3);
  auto targetOf = [](GameObject* copy) { return copy->findChild("Holder")->getComponent<Probe>()->target.get(); };
  // Compared by address, since three objects are called Target: the scene's own and one in each
  // copy.
  EXPECT_EQ(targetOf(first), first->findChild("Target"));
  EXPECT_EQ(targetOf(second), second->findChild("Target"));
  // The template's references by its root's name still find the renamed copy's root.
  EXPECT_EQ(second->findChild("Back")->getComponent<Probe>()->target.get(), second);
  // The path begins with Pair although this copy's root is now called Second: inside a copy the
  // template's root name still counts.
  EXPECT_EQ(second->findChild("Path")->getComponent<Probe>()->target.get(), second->findChild("Target"));
  // Only the first copy still carries the name Pair, so the scene's path has one match.
  EXPECT_EQ(roots[1]->getComponent<Probe>()->target.get(), first->findChild("Target"))
      << "the scene may reference into a copy";
}

}  // namespace
}  // namespace kb::test
