// Dialogue paging: the dialogue scene's controls, and the edges of small page lists.
#include <gtest/gtest.h>

#include "story/dialog_system.hpp"
#include "tests/game/enemies/script_file.hpp"
#include "tests/platform/probe.hpp"

namespace kb::test {
namespace {

// Pages through DialogSystem and compares, step by step, the index in currentText with the page
// objects that are active. The flags for Page0, Page1 and so on are gathered into one list so that
// a whole state is compared at once; every page asked for must exist. The first test lets a script
// work the controls of the StoryDialogue scene, while the others build a scene from a page list
// and call the component directly.
std::vector<bool> visible(SceneHarness& h, int pages) {
  std::vector<bool> out;
  for (int i = 0; i < pages; ++i) out.push_back(h.object("Page" + std::to_string(i))->activeSelf());
  return out;
}

TEST(DialogueSceneTest, ControlsPageWithinTheDialogueAndSkipLoadsTheNamedScene) {
  SceneHarness h;
  ASSERT_TRUE(h.load("StoryDialogue"));
  h.script(scriptFile("story/scripts/dialogue_paging.json"));
  auto* dialog = h.object("DialogueLayer")->getComponent<DialogSystem>();
  struct Step {
    double at;
    int page;
  };
  // Next, next, next on the last page, then back three times: the ends repeat their page.
  for (const Step& s : {Step{0.4, 0}, Step{0.9, 1}, Step{1.4, 2}, Step{1.9, 2}, Step{2.4, 1}, Step{2.9, 0}, Step{3.4, 0}}) {
    h.runUntil(s.at);
    SCOPED_TRACE(s.at);
    EXPECT_EQ(dialog->currentText, s.page);
    // Exactly one page may be on. At 1.9, for example, the wanted list is false, false, true, the
    // same as at 1.4.
    std::vector<bool> want(3, false);
    want[static_cast<std::size_t>(s.page)] = true;
    EXPECT_EQ(visible(h, 3), want);
  }
  // The skip has left the dialogue scene by now, so dialog must not be used from here on.
  h.runUntil(3.5);
  EXPECT_EQ(h.engine().activeSceneName(), "KamarKosan");
}

class DialogFixtureTest : public ::testing::Test {
 protected:
  // The page list and the number of page objects are given separately, so the caller keeps them in
  // step. One frame is run to let the component start, and each call replaces the harness, which
  // ends the life of the DialogSystem returned before.
  DialogSystem& start(const std::string& pages, int count) {
    std::string objects = R"([{"name": "Dialog", "components": [{"type": "DialogSystem", "dTexts": )" + pages + "}]}";
    for (int i = 0; i < count; ++i) objects += R"(, {"name": "Page)" + std::to_string(i) + R"("})";
    writeFile(dir.file("scenes/D.json"), R"({"objects": )" + objects + "]}");
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    EXPECT_TRUE(h->load("D"));
    h->runFrames(1);
    return *h->object("Dialog")->getComponent<DialogSystem>();
  }
  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

TEST_F(DialogFixtureTest, OnePageKeepsShowingItAndNoPagesShowNothing) {
  DialogSystem& one = start(R"([{"ref": "Page0"}])", 1);
  // With a single page both ends of the list are page 0, so either direction must stay there.
  for (auto op : {&DialogSystem::ShowNext, &DialogSystem::ShowPrev, &DialogSystem::ShowNext}) {
    (one.*op)();
    EXPECT_EQ(one.currentText, 0);
    EXPECT_TRUE(h->object("Page0")->activeSelf());
  }
  DialogSystem& none = start("[]", 0);
  none.ShowNext();
  none.ShowPrev();
  none.ShowText(0);
  EXPECT_EQ(none.currentText, 0);
}

TEST_F(DialogFixtureTest, ShowTextAddsAPageAndIgnoresIndicesOutsideTheList) {
  DialogSystem& d = start(R"([{"ref": "Page0"}, {"ref": "Page1"}, {"ref": "Page2"}])", 3);
  EXPECT_EQ(visible(*h, 3), (std::vector<bool>{true, false, false}));
  d.ShowText(2);
  EXPECT_EQ(visible(*h, 3), (std::vector<bool>{true, false, true})) << "other pages are left as they are";
  d.ShowText(3);
  d.ShowText(-1);
  EXPECT_EQ(visible(*h, 3), (std::vector<bool>{true, false, true}));
  // The list keeps its place for the destroyed page: the next step lands on index 1 and does not
  // skip to Page2. It also shows that ShowText(2) left currentText at 0, and that ShowNext
  // switches off the extra page which ShowText had turned on.
  h->engine().destroy(h->object("Page1"));
  h->runFrames(1);
  d.ShowNext();  // onto the destroyed page: nothing to show, nothing breaks
  EXPECT_EQ(d.currentText, 1);
  EXPECT_FALSE(h->object("Page0")->activeSelf());
  EXPECT_FALSE(h->object("Page2")->activeSelf());
}

}  // namespace
}  // namespace kb::test
