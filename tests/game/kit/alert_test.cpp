// Alert pop-ups: texts are read when a pop-up starts, and the running flag follows Alert
// and CloseAlert of any pop-up.
#include <gtest/gtest.h>

#include "core/game_manager.hpp"
#include "kit/houseads/calert.hpp"
#include "kit/houseads/moxtel_alert.hpp"
#include "platform/ui/button.hpp"
#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Loads scene A, with a game manager and the alert service, for each test and runs one frame
// before the test body. SetUp also asserts that the game is running, so a false flag later in a
// test comes from what that test did.
class AlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir.file("scenes/A.json"), R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager"}]},
      {"name": "Alerts", "components": [{"type": "MoxtelAlert", "calert": {"template": "AlertPopup"}}]}]})");
    writeFile(dir.file("scenes/B.json"), R"({"objects": [{"name": "Empty"}]})");
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    ASSERT_TRUE(h->load("A"));
    h->runFrames(1);
    ASSERT_NE(MoxtelAlert::me, nullptr);
    ASSERT_TRUE(GameManager::instance->isrunning);
  }
  // Pop-ups are looked for among the engine's roots. One that has been asked to be destroyed is
  // left out even if it is still listed, so the count is of pop-ups that are still open.
  std::vector<GameObject*> popups() {
    std::vector<GameObject*> out;
    for (GameObject* root : h->engine().roots())
      if (root->getComponent<calert>() && !root->destroyRequested()) out.push_back(root);
    return out;
  }
  static std::pair<std::string, std::string> texts(GameObject* popup) {
    auto* c = popup->getComponent<calert>();
    return {c->alerttitle->text, c->alertcontent->text};
  }
  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

TEST_F(AlertTest, TwoAlertsBeforeEitherStartsBothShowTheSecondsTexts) {
  MoxtelAlert::me->Alert("A", "x");
  MoxtelAlert::me->Alert("B", "y");
  EXPECT_FALSE(GameManager::instance->isrunning);
  // Neither pop-up has started before this frame. By then the second call has replaced "A"/"x"
  // with "B"/"y", so both read the later pair.
  h->runFrames(1);
  auto open = popups();
  ASSERT_EQ(open.size(), 2u);
  for (GameObject* p : open) {
    EXPECT_EQ(texts(p), std::make_pair(std::string("B"), std::string("y")));
    EXPECT_EQ(p->parent(), nullptr) << "a pop-up is a root of the active scene, not under the service";
  }
}

TEST_F(AlertTest, ClosingOnePopUpLetsTheGameRunWhileAnotherIsOpen) {
  MoxtelAlert::me->Alert("A", "x");
  MoxtelAlert::me->Alert("B", "y");
  h->runFrames(1);
  auto open = popups();
  ASSERT_EQ(open.size(), 2u);
  // The close button of the first pop-up, as the player presses it.
  open[0]->findChild("AlertClose")->getComponent<Button>()->click();
  // Checked before another frame runs: the click itself sets the flag, although the second pop-up
  // is still open. No count of open pop-ups is kept for it.
  EXPECT_TRUE(GameManager::instance->isrunning);
  h->runFrames(1);
  EXPECT_EQ(popups().size(), 1u);
}

TEST_F(AlertTest, APopUpRemovedByASceneChangeLeavesTheGamePausedUntilTheNextClose) {
  MoxtelAlert::me->Alert("Terlalu panjang!", "Kepanjangan woi! Emangnya kereta!?");
  h->runFrames(1);
  h->engine().loadScene("B");
  // Scene B holds neither a GameManager nor an Alerts object, so the instances read below must
  // have been carried over from scene A.
  h->runFrames(2);
  EXPECT_TRUE(popups().empty());
  ASSERT_NE(MoxtelAlert::me, nullptr) << "the service survives the scene change";
  // The scene change took the pop-up away without CloseAlert, so nothing has set the flag back.
  EXPECT_FALSE(GameManager::instance->isrunning);

  MoxtelAlert::me->Alert("Second", "one");
  h->runFrames(1);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(texts(popups()[0]), std::make_pair(std::string("Second"), std::string("one")));
  popups()[0]->getComponent<calert>()->CloseAlert();
  EXPECT_TRUE(GameManager::instance->isrunning);
}

}  // namespace
}  // namespace kb::test
