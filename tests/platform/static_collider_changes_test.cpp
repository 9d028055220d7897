// Static colliders are followed through their transforms' change reports rather than
// polled: every way of changing one at run time must still reach rays and contacts.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// A ground slab (top at y = 0), and a wall 2 m up, 5 m to the side of the line x = 0
// that a ray and a falling crate follow, under a parent; Origin is an empty object at 0.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "Origin"},
  {"name": "Block", "position": [5, 0, 0], "children": [
    {"name": "Wall", "position": [0, 2, 0], "components": [{"type": "BoxCollider"}, {"type": "Probe"}]}]}]})";

struct Change {
  const char* what;
  std::function<void(SceneHarness&)> apply;
  bool wallInTheWay;  // the wall now stands solid on the line x = 0
};

TEST(StaticColliderChanges, RaysAndContactsSeeEveryRunTimeChange) {
  auto wall = [](SceneHarness& s) { return s.object("Wall"); };
  const Change changes[] = {
      {"nothing", [](SceneHarness&) {}, false},
      {"moved", [&](SceneHarness& s) { wall(s)->transform().setPosition({0, 2, 0}); }, true},
      {"parent moved", [](SceneHarness& s) { s.object("Block")->transform().setPosition({0, 0, 0}); }, true},
      {"resized", [&](SceneHarness& s) { wall(s)->getComponent<BoxCollider>()->size = {12, 1, 1}; }, true},
      {"scaled", [&](SceneHarness& s) { wall(s)->transform().setLocalScale({12, 1, 1}); }, true},
      {"re-parented", [&](SceneHarness& s) { wall(s)->setParent(s.object("Origin"), false); }, true},
      {"moved, then made a trigger",
       [&](SceneHarness& s) {
         wall(s)->transform().setPosition({0, 2, 0});
         s.runFrames(1);
         wall(s)->getComponent<BoxCollider>()->isTrigger = true;
       },
       false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir.file("scenes/S.json"), kScene);
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    SceneHarness s(o);
    ASSERT_TRUE(s.load("S"));
    s.runFrames(20);  // settled: the statics asleep, nothing pending
    c.apply(s);
    s.runFrames(1);

    PhysicsWorld::RaycastHit hit;
    ASSERT_TRUE(s.engine().physics().raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
    EXPECT_NEAR(hit.distance, c.wallInTheWay ? 7.5f : 10.0f, 1e-3);
    EXPECT_EQ(hit.collider, (c.wallInTheWay ? wall(s) : s.object("Ground"))->getComponent<BoxCollider>());

    GameObject* crate = s.engine().createObject("Crate");
    crate->transform().setPosition({0, 6, 0});
    s.engine().addComponent<Rigidbody>(*crate);
    s.engine().addComponent<BoxCollider>(*crate);
    s.runUntil(s.engine().unscaledTime() + 2);
    EXPECT_NEAR(crate->transform().position().y, c.wallInTheWay ? 3.0f : 0.5f, 0.05) << "where the crate came to rest";
  }
}

TEST(StaticColliderChanges, AWallMadeATriggerReportsTheCrateFallingThroughIt) {
  TempDir dir;
  writeFile(dir.file("scenes/S.json"), kScene);
  HarnessOptions o;
  o.overlays = {dir.path().string()};
  SceneHarness s(o);
  ASSERT_TRUE(s.load("S"));
  s.runFrames(20);
  s.object("Block")->transform().setPosition({0, 0, 0});
  s.object("Wall")->getComponent<BoxCollider>()->isTrigger = true;
  GameObject* crate = s.engine().createObject("Crate");
  crate->transform().setPosition({0, 6, 0});
  s.engine().addComponent<Rigidbody>(*crate);
  s.engine().addComponent<BoxCollider>(*crate);
  s.runUntil(s.engine().unscaledTime() + 2);
  const auto infos = s.log().texts(LogLevel::Info);
  EXPECT_EQ(std::count(infos.begin(), infos.end(), "Wall enter Crate"), 1);
  EXPECT_EQ(std::count(infos.begin(), infos.end(), "Wall exit Crate"), 1);
}

}  // namespace
}  // namespace kb::test
