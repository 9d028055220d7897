// Trigger contacts: enter and exit between a trigger and another collider when one side
// carries a physics body; deactivation ends contacts without an exit.
#include <gtest/gtest.h>

#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Loads four objects that each carry a Probe, whose log lines are what the tests compare. Player
// alone has a Rigidbody; Box is a solid collider without one; Zone and Ball are triggers without
// one. Zone sits at the origin with size 2, so it spans -1 to 1 on each axis.
class TriggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir.file("scenes/T.json"), R"({"objects": [
      {"name": "Player", "position": [0, 0, -10],
       "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8},
                      {"type": "Probe"}]},
      {"name": "Box", "position": [0, 0, -10], "components": [{"type": "BoxCollider"}, {"type": "Probe"}]},
      {"name": "Zone", "tag": "SceneJumper", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                                                      {"type": "Probe"}]},
      {"name": "Ball", "position": [5, 0, 0],
       "components": [{"type": "SphereCollider", "radius": 0.5, "isTrigger": true}, {"type": "Probe"}]}]})");
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    ASSERT_TRUE(h->load("T"));
    // Lets the scene start up and then drops what was logged on the way, so that each test sees
    // just the lines its own moves cause.
    h->runFrames(2);
    h->log().clear();
  }
  // Places the object directly at its target, with no path in between, then runs three frames so
  // that the physics can notice the new overlaps.
  void moveAndStep(const char* name, glm::vec3 to) {
    h->object(name)->transform().setPosition(to);
    h->runFrames(3);
  }
  std::vector<std::string> infos() const { return h->log().texts(LogLevel::Info); }

  // Members are destroyed in reverse order, so the harness goes before the folder its scene was
  // loaded from. Keep this order.
  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

TEST_F(TriggerTest, BodyEnteringAndLeavingATriggerNotifiesBothSidesOnce) {
  // At z = 0.5 the player's centre is inside Zone, whose far face is at z = 1. The exact list
  // checks that both sides are told, the order in which they are told, and that nothing is
  // repeated over the three frames.
  moveAndStep("Player", {0, 0, 0.5f});
  EXPECT_EQ(infos(), (std::vector<std::string>{"Player enter Zone", "Zone enter Player"}));
  h->log().clear();
  moveAndStep("Player", {0, 0, 0.8f});  // still inside
  EXPECT_TRUE(infos().empty());
  moveAndStep("Player", {0, 0, 10});
  EXPECT_EQ(infos(), (std::vector<std::string>{"Player exit Zone", "Zone exit Player"}));
}

TEST_F(TriggerTest, NoContactWithoutAPhysicsBodyOnEitherSide) {
  moveAndStep("Box", {0, 0, 0});
  // Box and Ball now both lie in Zone's cube, so there are overlaps with triggers, but no
  // Rigidbody takes part in them.
  moveAndStep("Ball", {0, 0, 0.5f});
  EXPECT_TRUE(infos().empty());
}

TEST_F(TriggerTest, DeactivatingOrDestroyingEndsTheContactWithoutExit) {
  moveAndStep("Player", {0, 0, 0});
  h->log().clear();
  h->object("Zone")->setActive(false);
  h->runFrames(3);
  // The whole list is compared, so an exit line from either Player or Zone would fail here.
  EXPECT_EQ(infos(), (std::vector<std::string>{"Zone disable"}));
  h->object("Zone")->setActive(true);
  h->runFrames(3);
  EXPECT_EQ(h->log().count("Player enter Zone"), 1) << "re-activated: a new contact";
  h->log().clear();
  h->engine().destroy(h->object("Player"));
  h->runFrames(3);
  EXPECT_EQ(h->log().count("Zone exit Player"), 0);
}

TEST_F(TriggerTest, DisabledColliderHasNoContacts) {
  // Switches off just the collider while Zone itself stays active. The frame run after it lets the
  // scripted change take effect before the player moves in.
  h->script(Json::parse(R"([{"at": 0, "do": "set", "object": "Zone", "component": "BoxCollider", "field": "enabled", "value": false}])"));
  h->runFrames(1);
  moveAndStep("Player", {0, 0, 0});
  EXPECT_EQ(h->log().count("Player enter Zone"), 0);
}

}  // namespace
}  // namespace kb::test
