// The notification pop-up: its text is read when it starts, its button closes it.
#include <gtest/gtest.h>

#include "core/game_manager.hpp"
#include "story/custom_notification.hpp"
#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Shows pop-ups through the game manager and reads back what is left of them. ShowNotification
// makes a pop-up, the next frame lets it start and take its text, and popupTexts then collects the
// text of each object tagged Notification. The setup scene holds just the game manager and its
// template. The last test makes a pop-up directly, in a scene without that manager.
class NotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir.file("scenes/N.json"), R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager", "notificationTemplate": {"template": "Notification"}}]}]})");
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    ASSERT_TRUE(h->load("N"));
    h->runFrames(1);
  }
  std::vector<std::string> popupTexts() {
    std::vector<std::string> out;
    for (GameObject* p : h->engine().findAllWithTag("Notification"))
      out.push_back(p->getComponent<CustomNotification>()->notificationText->text);
    return out;
  }
  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

// Both calls come before a frame runs, so neither pop-up has started when the second replaces the
// first. If the first survived, the list would have two entries.
TEST_F(NotificationTest, TwoInOneFrameLeaveOnlyTheSecondShowingItsText) {
  GameManager::instance->ShowNotification("You've found the Angkot Key");
  GameManager::instance->ShowNotification("You need to get the Key to enter this door.");
  h->runFrames(1);
  EXPECT_EQ(popupTexts(), std::vector<std::string>{"You need to get the Key to enter this door."});
}

TEST_F(NotificationTest, ThePopUpsButtonClosesIt) {
  GameManager::instance->ShowNotification("Game Data Has Been Reset.");
  h->runFrames(1);
  // The click is aimed at the button by name, so it tests the template's own wiring as well as the
  // closing.
  h->script(Json::parse(R"([{"at": 0, "do": "click", "object": "CloseButton"}])"));
  h->runFrames(2);
  EXPECT_TRUE(h->engine().findAllWithTag("Notification").empty());
}

TEST(NotificationWithoutGameStateTest, StartsEmptyWithoutTheGameState) {
  SceneHarness h;
  ASSERT_TRUE(h.load("Jumpscare"));
  // Made straight from the template, as there is no manager to ask; with no text to read, the
  // pop-up keeps an empty one.
  GameObject* popup = h.engine().instantiate("Notification");
  h.runFrames(2);
  EXPECT_EQ(popup->getComponent<CustomNotification>()->notificationText->text, "");
}

}  // namespace
}  // namespace kb::test
