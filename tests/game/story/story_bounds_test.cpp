// Every walking scene of the story holds the player: walking for a long while in each of
// eight directions from the start point, the player neither leaves the ground nor falls
// through it. The ghosts and the jumpers are removed first so that nothing ends the walk
// early.
#include <gtest/gtest.h>

#include "platform/engine.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

class StoryBoundsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(StoryBoundsTest, WalkingEveryWayKeepsThePlayerOnTheGround) {
  SceneHarness h;
  ASSERT_TRUE(h.load("Boot"));
  h.script(Json::parse(R"([{"at": 0.1, "do": "load", "scene": ")" + GetParam() + R"("}])"));
  h.runUntil(0.5);
  ASSERT_EQ(h.engine().activeSceneName(), GetParam());
  for (const char* tag : {"PlayerKiller", "Enemy2", "SceneJumper"})
    for (GameObject* ghost : h.engine().findAllWithTag(tag)) h.engine().destroy(ghost);
  h.runUntil(2);

  GameObject* ground = h.object("Ground") ? h.object("Ground") : h.object("Floor");
  ASSERT_TRUE(ground);
  const glm::vec3 centre = ground->transform().position(), size = ground->transform().localScale();
  const float top = centre.y + size.y / 2;
  GameObject* player = h.object("PlayerArmature");
  ASSERT_TRUE(player);

  const float directions[][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  double t = 2;
  for (const auto& d : directions) {
    h.engine().input().setAxis("Horizontal", d[0]);
    h.engine().input().setAxis("Vertical", d[1]);
    t += 25;
    h.runUntil(t);
    const glm::vec3 p = player->transform().position();
    SCOPED_TRACE("walking (" + std::to_string(d[0]) + ", " + std::to_string(d[1]) + ")");
    EXPECT_EQ(h.engine().activeSceneName(), GetParam()) << "walked out of the scene";
    EXPECT_GT(p.y, top - 0.3f) << "fell through the ground";
    EXPECT_LT(std::abs(p.x - centre.x), size.x / 2 - 0.3f) << "left the ground at x " << p.x;
    EXPECT_LT(std::abs(p.z - centre.z), size.z / 2 - 0.3f) << "left the ground at z " << p.z;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, StoryBoundsTest,
                         ::testing::Values("IntroScene", "KamarKosan", "Kampung", "CarDriving", "RumahTambalBan",
                                           "PatungPenari", "Hutan", "Candi"));

}  // namespace
}  // namespace kb::test
