// Waypoint patrols: the route scene's two walkers, and small routes for the contact rules.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/walk_patrol.hpp"
#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// The nextWp values a walker goes through, each new value once, sampled every frame.
std::vector<int> routeTaken(SceneHarness& h, const WalkPatrol& w, double seconds) {
  std::vector<int> seen{w.nextWp};
  while (h.engine().time() < seconds) {
    h.runFrames(1);
    if (w.nextWp != seen.back()) seen.push_back(w.nextWp);
  }
  return seen;
}

TEST(PatrolSceneTest, LoopingWalkerStartsAtItsNearestWaypointAndGoesRound) {
  SceneHarness h;
  ASSERT_TRUE(h.load("EnemyPatrol"));
  auto* loop = h.object("WalkerLoop")->getComponent<WalkPatrol>();
  h.runFrames(6);  // frames 0..5: before 0.1 s
  ASSERT_EQ(loop->Wps.size(), 5u) << "filled on start";
  EXPECT_FALSE(loop->IsMoving);
  EXPECT_EQ(h.object("WalkerLoop")->transform().position(), glm::vec3(-2.5f, 0, -3.5f)) << "idle before the choice";
  h.runFrames(1);  // frame 6, at 0.1 s
  EXPECT_TRUE(loop->IsMoving);
  EXPECT_EQ(loop->nextWp, 2);
  EXPECT_DOUBLE_EQ(h.log().timeOf("Closest point is: 2"), 0.1);
  // Around the pentagon and past the first waypoint again, without skipping one.
  EXPECT_EQ(routeTaken(h, *loop, 40), (std::vector<int>{2, 3, 4, 0, 1, 2, 3, 4, 0, 1}));
  EXPECT_EQ(h.object("WalkerLoop")->transform().position().y, 0);
}

TEST(PatrolSceneTest, StoppingWalkerStopsForGoodAtTheLastWaypoint) {
  SceneHarness h;
  ASSERT_TRUE(h.load("EnemyPatrol"));
  auto* stop = h.object("WalkerStop")->getComponent<WalkPatrol>();
  EXPECT_EQ(routeTaken(h, *stop, 12), (std::vector<int>{0, 3, 4}));
  EXPECT_FALSE(stop->IsMoving);
  const glm::vec3 at = h.object("WalkerStop")->transform().position();
  EXPECT_LT(glm::distance(at, h.object("WP4")->transform().position()), 1.0f) << "stopped on the last waypoint";
  h.runUntil(20);
  EXPECT_FALSE(stop->IsMoving);
  EXPECT_EQ(h.object("WalkerStop")->transform().position(), at);
}

// A route of three waypoints 10 units apart along +X; the walker does not move by itself
// (speed 0), so the test moves it through the triggers.
class RouteFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override { start(R"("isLoop": false)"); }
  void start(const std::string& walkerFields, const std::string& extraObjects = "") {
    writeFile(dir.file("scenes/R.json"), R"({"objects": [
      {"name": "Route", "children": [
        {"name": "A", "tag": "WalkWp", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}],
         "children": [{"name": "Grandchild", "position": [50, 0, 0]}]},
        {"name": "B", "tag": "WalkWp", "position": [10, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]},
        {"name": "C", "tag": "WalkWp", "position": [20, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]}]},
      {"name": "Twin", "tag": "WalkWp", "position": [10.3, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]},
      {"name": "Rock", "tag": "Untagged", "position": [30, 0, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]},
      {"name": "Walker", "position": [4, 0, 3],
       "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.3},
                      {"type": "WalkPatrol", "WayPointsParent": {"ref": "Route"}, "MovementSpeed": 0, )" +
                                                   walkerFields + R"(}]})" + extraObjects + R"(]})");
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    ASSERT_TRUE(h->load("R"));
    walker = h->object("Walker")->getComponent<WalkPatrol>();
    h->runUntil(0.2);
  }
  void moveTo(glm::vec3 p) {
    h->object("Walker")->transform().setPosition(p);
    h->runFrames(3);  // at least one physics step
  }
  TempDir dir;
  std::unique_ptr<SceneHarness> h;
  WalkPatrol* walker = nullptr;
};

TEST_F(RouteFixtureTest, RouteIsTheDirectChildrenAndTheNearestWinsTiesToTheEarlier) {
  EXPECT_EQ(walker->Wps.size(), 3u) << "grandchildren are not waypoints";
  EXPECT_EQ(walker->nextWp, 0) << "(4, 0, 3) is 5 from A and 6.7 from B";
  struct Case {
    glm::vec3 at;
    int nearest;
  };
  for (const Case& c : {Case{{5, 0, 0}, 0}, Case{{15, 7, 0}, 1}, Case{{16, 0, 0}, 2}, Case{{-100, 0, 0}, 0}}) {
    h->object("Walker")->transform().setPosition(c.at);
    EXPECT_EQ(walker->FindClosestPoint(), c.nearest) << c.at.x;
  }
  EXPECT_TRUE(h->log().contains("Closest point is: 1"));
}

TEST_F(RouteFixtureTest, AnyWaypointAdvancesOnceUntilTheContactEnds) {
  moveTo({10, 0, 0});  // B and its overlapping twin, while heading for A
  EXPECT_EQ(walker->nextWp, 1) << "two waypoints touched together advance once";
  EXPECT_TRUE(walker->WpReached);
  moveTo({10.1f, 0, 0});
  EXPECT_EQ(walker->nextWp, 1) << "staying inside does not advance";
  moveTo({30, 0, 0});  // out of B, into an untagged trigger: the contact ends, nothing advances
  EXPECT_FALSE(walker->WpReached);
  EXPECT_EQ(walker->nextWp, 1);
  moveTo({10, 0, 0});
  EXPECT_EQ(walker->nextWp, 2) << "leaving and coming back advances again";
  moveTo({0, 0, -5});
  moveTo({20, 0, 0});  // the last waypoint, not looping: stop for good
  EXPECT_FALSE(walker->IsMoving);
  moveTo({0, 0, -5});
  moveTo({0, 0, 0});
  EXPECT_FALSE(walker->IsMoving);
  EXPECT_EQ(walker->nextWp, 2);
}

TEST_F(RouteFixtureTest, LoopingRouteHeadsForTheFirstWaypointAfterTheLast) {
  start(R"("isLoop": true, "nextWp": 0)");
  moveTo({20, 0, 0});
  moveTo({0, 0, -5});
  moveTo({20, 0, 0});
  moveTo({0, 0, -5});
  moveTo({20, 0, 0});
  EXPECT_EQ(walker->nextWp, 0);
  EXPECT_TRUE(walker->IsMoving);
}

TEST_F(RouteFixtureTest, EmptyRouteOrALostWaypointLeavesTheWalkerStandingWithoutNaN) {
  start(R"("isLoop": true)", R"(, {"name": "Nowhere"},
      {"name": "Lost", "position": [3, 0, 3], "components": [{"type": "WalkPatrol", "WayPointsParent": {"ref": "Nowhere"}}]})");
  h->allowProblems();
  auto* lost = h->object("Lost")->getComponent<WalkPatrol>();
  h->runUntil(1);
  EXPECT_FALSE(lost->IsMoving);
  EXPECT_EQ(h->object("Lost")->transform().position(), glm::vec3(3, 0, 3));
  EXPECT_EQ(h->log().texts(LogLevel::Warning),
            std::vector<std::string>{"WalkPatrol on 'Lost' has no waypoints: it stays where it is"});

  // The walker's current target is destroyed while it walks: it waits where it is.
  walker->MovementSpeed = 2;
  h->engine().destroy(h->object("A"));
  h->runFrames(30);
  const glm::vec3 p = h->object("Walker")->transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
  EXPECT_EQ(p, glm::vec3(4, 0, 3));
}

}  // namespace
}  // namespace kb::test
