// Objective markers: placed over their targets through the main camera, hidden behind it,
// made for targets that appear later, removed the frame after their target is destroyed.
#include <gtest/gtest.h>

#include "platform/ui/camera.hpp"
#include "story/blinking_marker.hpp"
#include "tests/game/enemies/script_file.hpp"
#include "tests/platform/probe.hpp"

namespace kb::test {
namespace {

// Runs BlinkingMarker in small scenes and compares its trackedObjects map, which leads from a
// target's sequence number to its marker, with what the marker layer holds. The first fixture
// plays the StoryMarkers scene under a script that changes it at set times, so its checks have to
// follow the clock forwards. The second writes a scene around a marker component given as text, to
// try repeated tags and missing settings.
class MarkerSceneTest : public ::testing::Test {
 protected:
  // The set-up is here and not in a constructor so that ASSERT can be used: if the scene does not
  // load, the test body is skipped and markers is never used as null.
  void SetUp() override {
    ASSERT_TRUE(h.load("StoryMarkers"));
    h.script(scriptFile("story/scripts/marker_views.json"));
    markers = h.object("ObjectiveMarkers")->getComponent<BlinkingMarker>();
  }
  GameObject* markerOf(const char* target) {
    auto it = markers->trackedObjects.find(h.object(target)->sequence());
    // Gives null for a target that has no marker yet, which lets tests check for absence. The
    // target itself must still exist, since its number is the key.
    return it == markers->trackedObjects.end() ? nullptr : it->second.marker.get();
  }
  // Only for targets already marked; the position is relative to the centre of the layer.
  glm::vec2 placed(const char* target) { return markerOf(target)->getComponent<RectTransform>()->anchoredPosition; }

  SceneHarness h;
  BlinkingMarker* markers = nullptr;
};

TEST_F(MarkerSceneTest, MarkersFollowTheirTargetsAndHideBehindTheCamera) {
  h.runFrames(1);
  // This one marker is watched to the end of the test: it is switched off and on, not made anew.
  GameObject* key = markerOf("Angkot Key");
  ASSERT_NE(key, nullptr) << "a target active at the start is marked in the first frame";
  EXPECT_EQ(key->parent(), h.object("MarkerLayer"));
  EXPECT_TRUE(key->activeSelf());
  EXPECT_EQ(placed("Angkot Key"), glm::vec2(0, 0)) << "straight ahead: the layer's centre";
  EXPECT_EQ(markerOf("Senter"), nullptr);

  h.runUntil(0.5);
  EXPECT_FALSE(key->activeSelf()) << "behind the camera";
  h.runUntil(1.0);
  EXPECT_TRUE(key->activeSelf());
  // 3 units right at 8 ahead: 3 / (8 tan 30 x 2340/1080) of the half width of 1170 px.
  EXPECT_NEAR(placed("Angkot Key").x, 350.8f, 0.1f);
  EXPECT_NEAR(placed("Angkot Key").y, 0, 1e-3f);

  // The times just before and at 1.5 close in on the moment the second target turns active, so a
  // marker that came early or a frame late would fail.
  h.runUntil(1.49);
  EXPECT_EQ(markerOf("Senter"), nullptr);
  h.runUntil(1.5);
  ASSERT_NE(markerOf("Senter"), nullptr) << "marked in the frame it became active";
  EXPECT_EQ(markers->trackedObjects.size(), 2u);

  h.runUntil(2.0);
  EXPECT_TRUE(key->activeSelf()) << "a deactivated target keeps its marker over where it stands";
  EXPECT_NEAR(placed("Angkot Key").x, 350.8f, 0.1f);

  h.runUntil(2.5);
  EXPECT_FALSE(key->activeSelf());
  EXPECT_FALSE(markerOf("Senter")->activeSelf());
  // Half a turn about the vertical axis brings what was behind the camera in front of it; one
  // frame is enough for the markers to follow.
  h.object("Main Camera")->transform().setEulerAngles({0, 180, 0});
  h.runFrames(1);
  EXPECT_TRUE(key->activeSelf()) << "turned towards them, both show again";
  EXPECT_TRUE(markerOf("Senter")->activeSelf());
}

TEST_F(MarkerSceneTest, MarkerGoesTheFrameAfterItsTargetIsDestroyed) {
  h.runFrames(1);
  // A reference that can be asked whether its object is alive, because a plain pointer could not
  // be used once the marker is gone. It is taken while the target still exists to be looked up.
  ObjectRef marker(markerOf("Angkot Key"));
  h.engine().destroy(h.object("Angkot Key"));
  h.runFrames(1);  // the target goes at the end of this frame
  EXPECT_TRUE(marker.alive());
  h.runFrames(1);
  EXPECT_FALSE(marker.alive());
  EXPECT_TRUE(markers->trackedObjects.empty());
  EXPECT_TRUE(h.object("MarkerLayer")->children().empty());
}

// Builds a scene with a layer, one marker component and two targets 5 units ahead, one tagged
// CollectibleItem and one tagged Door.
class MarkerFixtureTest : public ::testing::Test {
 protected:
  // Each call replaces the harness, so a reference returned by an earlier call must not be used
  // afterwards.
  SceneHarness& start(const std::string& marker, bool camera = true) {
    std::string objects = R"([{"name": "Layer", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}]},
      {"name": "Markers", "components": [)" + marker + R"(]},
      {"name": "Key", "tag": "CollectibleItem", "position": [0, 0, 5]},
      {"name": "Door", "tag": "Door", "position": [1, 0, 5]})";
    // Added before the closing bracket that the next line writes, so the list stays valid JSON
    // with or without the camera.
    if (camera) objects += R"(, {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]})";
    writeFile(dir.file("scenes/M.json"), R"({"objects": )" + objects + "]}");
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    EXPECT_TRUE(h->load("M"));
    return *h;
  }
  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

TEST_F(MarkerFixtureTest, ATagListedTwiceStillGivesOneMarkerPerObject) {
  auto& s = start(R"({"type": "BlinkingMarker", "tagsToMark": ["CollectibleItem", "Door", "CollectibleItem"],
                     "spriteObject": {"template": "ObjectiveMarker"}, "markersParent": {"ref": "Layer"}})");
  s.runFrames(3);
  // Three tag entries match only two objects, and neither the repeated tag nor the later frames
  // may add a third marker.
  EXPECT_EQ(s.object("Layer")->children().size(), 2u);
}

TEST_F(MarkerFixtureTest, MissingConfigurationOrCameraIsLoggedEveryTimeItIsMet) {
  const std::string notAssigned = BlinkingMarker::kNotAssignedError;
  const std::string noCamera = BlinkingMarker::kNoMainCameraError;
  // The message is fixed letter by letter, including the two spaces after the exclamation mark.
  EXPECT_EQ(noCamera, "Main Camera not found!  Make sure you have a Camera tagged as MainCamera in your scene.");

  auto& noTemplate = start(R"({"type": "BlinkingMarker", "tagsToMark": ["CollectibleItem", "Door"], "markersParent": {"ref": "Layer"}})");
  noTemplate.allowProblems();
  noTemplate.runFrames(3);
  // Two targets over three frames give 2 x 3 = 6 lines: a target that could not be marked is tried
  // again in the next frame.
  EXPECT_EQ(noTemplate.log().count(notAssigned), 6) << "each untracked target, every frame";
  EXPECT_TRUE(noTemplate.object("Layer")->children().empty());

  auto& noCam = start(R"({"type": "BlinkingMarker", "tagsToMark": ["Door"],
                          "spriteObject": {"template": "ObjectiveMarker"}, "markersParent": {"ref": "Layer"}})",
                      false);
  noCam.allowProblems();
  noCam.runFrames(3);
  // Only Door is listed here, so there is one target: 1 + 3 x 2 = 7 lines.
  EXPECT_EQ(noCam.log().count(noCamera), 1 + 3 * 2) << "on start, then per frame for the target and for placing";
  EXPECT_TRUE(noCam.object("Layer")->children().empty());
}

}  // namespace
}  // namespace kb::test
