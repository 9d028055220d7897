// Scene and template files are checked completely before anything is created; every
// problem is one error naming the file, the object and the field.
#include <gtest/gtest.h>

#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// One row of the table below. The text in objects is spliced into a scene file as its "objects"
// array, and each word in mustMention has to occur somewhere in the one error logged. The label
// becomes part of the test's name, so it must be unique and hold just letters, digits and
// underscores.
struct BadScene {
  const char* label;
  const char* objects;
  std::vector<const char*> mustMention;
};

class SceneDataTest : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneDataTest, IsRejectedWithOneErrorNamingThePlace) {
  const BadScene& c = GetParam();
  TempDir dir;
  writeFile(dir.file("resources/Good.json"), R"({"name": "Good"})");
  // Broken.json parses as JSON but gives a number where Text wants a string. The broken_template
  // case refers to it, so the fault lies one file away from the scene, and the error has to name
  // both files.
  writeFile(dir.file("resources/Broken.json"), R"({"name": "Broken", "components": [{"type": "Text", "text": 5}]})");
  writeFile(dir.file("scenes/Bad.json"), std::string("{\"scene\": \"Bad\", \"objects\": ") + c.objects + "}");
  HarnessOptions o;
  o.overlays = {dir.path().string()};
  SceneHarness h(o);
  // The load below is meant to log an error, so the harness is told to tolerate problems before it
  // starts.
  h.allowProblems();
  EXPECT_FALSE(h.load("Bad"));
  EXPECT_TRUE(h.engine().roots().empty()) << "nothing of a rejected scene is created";
  auto errors = h.log().texts(LogLevel::Error);
  // An assertion rather than an expectation, because errors[0] is read next and an empty list has
  // no such element.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Bad.json"), std::string::npos) << errors[0];
  for (const char* word : c.mustMention) EXPECT_NE(errors[0].find(word), std::string::npos) << errors[0];
}

// Each row breaks one rule, so one error is the right count. Places are given as paths: B in
// wrong_type sits under A and must be reported with children[0], and the object without a name can
// be identified just by its index, objects[0].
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
                 {"target", "Ghost"}},
        BadScene{"reference_without_component",
                 R"([{"name": "A"}, {"name": "N", "components": [{"type": "CustomNotification", "notificationText": {"ref": "A"}}]}])",
                 {"'N'", "notificationText"}},
        BadScene{"missing_template", R"([{"name": "G", "components": [{"type": "GameManager", "notificationTemplate": {"template": "Nope"}}]}])",
                 {"notificationTemplate", "Nope"}},
        BadScene{"broken_template", R"([{"name": "G", "components": [{"type": "GameManager", "notificationTemplate": {"template": "Broken"}}]}])",
                 {"notificationTemplate", "Broken.json", "text"}},
        BadScene{"event_unknown_method",
                 R"([{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "Probe", "method": "Nope"}]}]}])",
                 {"'B'", "onClick"}},
        BadScene{"unknown_object_key", R"([{"name": "A", "colour": 1}])", {"colour"}},
        BadScene{"vector_size", R"([{"name": "A", "position": [1, 2]}])", {"'A'", "position"}},
        BadScene{"missing_name", R"([{"tag": "X"}])", {"objects[0]", "name"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SceneDataValidTest, TemplateNamesMayHoldFoldersButNeverLeaveTheDataFolders) {
  TempDir dir;
  writeFile(dir.file("resources/flags/id.json"), R"({"name": "id"})");
  HarnessOptions o;
  o.overlays = {dir.path().string()};
  SceneHarness h(o);
  EXPECT_TRUE(h.engine().templateExists("flags/id"));
  // Two of these names, "../resources/flags/id" and "flags/../flags/id", would lead back to the
  // id.json written above if they were simply joined to the folder. They must still be refused, so
  // the check has to judge the name itself and not whether a file is found.
  for (const char* bad : {"../resources/flags/id", "/etc/passwd", "flags/../flags/id", "flags\\id", ""})
    EXPECT_FALSE(h.engine().templateExists(bad)) << bad;
  // Single dots, dashes and underscores inside a name stay allowed; a check that refused every dot
  // would fail here.
  EXPECT_TRUE(Resources::safeName("a/b-c_d.e"));
}

}  // namespace
}  // namespace kb::test
