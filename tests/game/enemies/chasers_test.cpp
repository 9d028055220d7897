// The three chasers of the ghost scene, driven by runner scripts: the chase band with its
// animation parameter, the homing ghost's jumpscare, and the paused ghost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/game_manager.hpp"
#include "enemies/enemy_chasing_player.hpp"
#include "enemies/enemymover.hpp"
#include "enemies/ghost_presence.hpp"
#include "enemies/moxtel_enemy_mover.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/ui/camera.hpp"
#include "tests/game/enemies/script_file.hpp"
#include "tests/platform/probe.hpp"

namespace kb::test {
namespace {

// These tests drive three ghost movers through scripted or hand-written scenes and compare
// position, facing, state flags and sound with what the distances call for. The scripted tests
// call play() to load the ghost scene and install a runner script, then step the harness to chosen
// times and sample it. The small-scene tests write a JSON scene, load it in a fresh harness and
// often place objects by hand. Time runs forward, so each sample also depends on the state the
// earlier ones left behind.
class GhostSceneTest : public ::testing::Test {
 protected:
  // Call this before looking up an object, since the lookups need the loaded scene. A failed load
  // ends just this helper, not the calling test, and the script is then not installed. A script
  // that does not parse throws from scriptFile.
  void play(const std::string& script) {
    ASSERT_TRUE(h.load("EnemyGhosts"));
    h.script(scriptFile("enemies/scripts/" + script));
  }
  // Returns a copy, so a stored result is a snapshot that stays put while the ghost moves on. The
  // named object must exist.
  glm::vec3 position(const char* name) { return h.object(name)->transform().position(); }
  SceneHarness h;
};

// The chase flag depends on its own past: at distance 7 the samples expect false, then true after
// the player came within 4.9, then false again after 10.1. A single threshold could not satisfy
// all three.
TEST_F(GhostSceneTest, ChaseStartsInsideFiveStopsBeyondTenAndHoldsInBetween) {
  play("chase_band.json");
  auto* ghost = h.object("Kuntilanak")->getComponent<EnemyChasingPlayer>();
  // The animator sits on the model object, not on the ghost itself, so the test checks that the
  // flag reaches it as well as the component field.
  auto* animator = h.object("KuntilanakModel")->getComponent<Animator>();
  struct Sample {
    double at;
    float distance;
    bool chasing;
  };
  // The ghost stands still (speed 0) until 6 s, so the distances are the script's.
  for (const Sample& s : {Sample{0.9, 12, false}, Sample{1.9, 7, false}, Sample{2.9, 4.9f, true}, Sample{3.9, 7, true},
                          Sample{4.9, 10.1f, false}, Sample{5.9, 7, false}}) {
    h.runUntil(s.at);
    SCOPED_TRACE(s.at);
    EXPECT_NEAR(glm::distance(position("Kuntilanak"), position("PlayerArmature")), s.distance, 1e-4f);
    EXPECT_EQ(ghost->isChasing, s.chasing);
    EXPECT_EQ(animator->getBool("isChasing"), s.chasing);
  }
  // At 6 s the player stands 2 units higher, within reach, and the ghost runs at 3 u/s:
  // it closes in on the ground plane without tilting.
  const glm::vec3 before = position("Kuntilanak");
  // Half a second at 3 u/s covers at most 1.5 units, so the test asks for a smaller distance and
  // not for an arrival.
  h.runUntil(6.5);
  EXPECT_TRUE(ghost->isChasing);
  const glm::vec3 after = position("Kuntilanak");
  EXPECT_LT(glm::distance(after, position("PlayerArmature")), glm::distance(before, position("PlayerArmature")));
  // Exact zero is intended: the player stands 2 units up, so a direction that kept its height part
  // would lift the ghost and tilt it.
  EXPECT_EQ(after.y, 0);
  const glm::vec3 euler = h.object("Kuntilanak")->transform().eulerAngles();
  EXPECT_EQ(euler.x, 0);
  EXPECT_EQ(euler.z, 0);
}

// Unlike the chaser above, this ghost moves in three dimensions, so both its height and its pitch
// are expected to change.
TEST_F(GhostSceneTest, HomingGhostSinksTowardsTheFeetAndLoadsJumpscareOnThePlayerSensor) {
  play("homing_jumpscare.json");
  h.runUntil(1);
  const glm::vec3 p = position("Pocong");
  EXPECT_LT(p.y, 1) << "it started 1 unit up and homes in on the feet in three dimensions";
  const float pitch = h.object("Pocong")->transform().eulerAngles().x;
  // Above zero shows that the ghost tilts towards its lower target; the limit of 10 degrees keeps
  // the tilt slight.
  EXPECT_GT(pitch, 0);
  EXPECT_LT(pitch, 10);
  // A copy of the string, so that the comparison after the scene change is not made against the
  // live field itself.
  const std::string sceneBefore = GameManager::instance->currentScene;
  h.runUntil(6);
  EXPECT_EQ(h.engine().activeSceneName(), "Jumpscare");
  EXPECT_EQ(GameManager::instance->currentScene, sceneBefore) << "the game state is not written";
  // Checks that the progress key is absent altogether, which is stricter than finding it unchanged
  // in value.
  EXPECT_TRUE(h.engine().prefs().all().count(progress_keys::kScene) == 0);
}

TEST_F(GhostSceneTest, ArmedGhostWaitsThenHomesOnlyWhileTheGameRunsAndThePlayerIsNear) {
  play("moxtel_pause.json");
  auto* ghost = h.object("Genderuwo")->getComponent<MoxtelEnemyMover>();
  const glm::vec3 start = position("Genderuwo");
  // One sample just short of 2 s and one at 2 s pin the moment of arming between them.
  h.runUntil(1.99);
  EXPECT_FALSE(ghost->PlayerExists);
  EXPECT_EQ(position("Genderuwo"), start) << "still during WaitTime";
  h.runUntil(2.0);
  EXPECT_TRUE(ghost->PlayerExists);
  h.runUntil(2.9);
  const glm::vec3 moving = position("Genderuwo");
  EXPECT_LT(moving.x, start.x);
  h.runUntil(3.0);  // the script clears isrunning at the start of this frame
  const glm::vec3 paused = position("Genderuwo");
  h.runUntil(3.9);
  EXPECT_FALSE(GameManager::instance->isrunning);
  EXPECT_EQ(position("Genderuwo"), paused) << "frozen while isrunning is false";
  h.runUntil(4.9);
  const glm::vec3 resumed = position("Genderuwo");
  // More than 0.9 units must be covered after the pause, so a ghost that merely twitched on
  // resuming would fail.
  EXPECT_LT(resumed.x, paused.x - 0.9f);
  // At 5 s the player steps away beyond 10 units: the ghost stands and keeps its facing.
  h.runUntil(5.1);
  // Sampled after the player's step at 5 s, so the last approach is not mistaken for movement
  // during the wait up to 7 s.
  const glm::vec3 standing = position("Genderuwo");
  const glm::quat facing = h.object("Genderuwo")->transform().rotation();
  h.runUntil(7);
  // Confirms that the ghost stands because the player is out of range, not because it has arrived.
  EXPECT_GE(glm::distance(standing, position("PlayerArmature")), 10);
  EXPECT_EQ(position("Genderuwo"), standing);
  EXPECT_EQ(h.object("Genderuwo")->transform().rotation(), facing);
}

// Small scenes for what the ghost scene does not show: missing players and other contacts.
class ChaserFixtureTest : public ::testing::Test {
 protected:
  // Takes the text of a JSON array of objects and loads it as scene S. It may be called repeatedly
  // in one test: the scene file is rewritten and the harness replaced, so object and component
  // pointers from the earlier harness must not be used afterwards.
  SceneHarness& start(const std::string& objects) {
    writeFile(dir.file("scenes/S.json"), R"({"objects": )" + objects + "}");
    // An empty scene that gives the homing ghost's sceneToGo a real destination.
    writeFile(dir.file("scenes/Elsewhere.json"), R"({"objects": []})");
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    EXPECT_TRUE(h->load("S"));
    return *h;
  }
  // Declared before the harness and so destroyed after it: the folder object outlives the engine
  // that reads from it.
  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

TEST_F(GhostSceneTest, ThePresenceGrowsLouderAsTheGhostNearsTheListener) {
  play("chase_band.json");
  // Parenting the listener to the player lets the script's ghost-to-player distances serve as the
  // listening distances.
  GameObject* ears = h.engine().createObject("Ears", h.object("PlayerArmature"));
  ears->setTag("MainCamera");
  h.engine().addComponent<Camera>(*ears);
  h.runFrames(1);  // the ghost starts
  auto* ghost = h.object("Kuntilanak")->getComponent<EnemyChasingPlayer>();
  AudioSource* presence = nullptr;
  // The ghost may carry several audio sources, so the presence is picked out by its clip.
  for (AudioSource* a : h.object("Kuntilanak")->getComponents<AudioSource>())
    if (a->clip == EnemyChasingPlayer::kPresenceClip) presence = a;
  ASSERT_TRUE(presence);
  EXPECT_TRUE(presence->isPlaying());
  const float range = EnemyChasingPlayer::kPresenceRange * ghost->maxDistance;
  for (const auto& [at, distance] : {std::pair{0.9, 12.0f}, {1.9, 7.0f}, {2.9, 4.9f}}) {
    h.runUntil(at);
    // The expected loudness falls in a straight line from 1 at the ghost to 0 at the range;
    // halfway it is 0.5.
    EXPECT_NEAR(presence->heardVolume(), 1 - distance / range, 1e-3) << at;
  }
}

// Every kind of ghost mover is heard from its start, louder the nearer it stands to the
// listener, and silent past its range.
TEST_F(ChaserFixtureTest, EveryGhostMoverLoopsItsPresenceFadingWithTheListenersDistance) {
  struct Case {
    const char* mover;
    float distance;
    float range;
  };
  // Two movers scale their range by their own reach field, while enemymover has a fixed one. The
  // last two rows use the same mover near and far.
  const Case cases[] = {
      {R"({"type": "EnemyChasingPlayer", "maxDistance": 10})", 5, EnemyChasingPlayer::kPresenceRange * 10},
      {R"({"type": "enemymover"})", 12, enemymover::kPresenceRange},
      {R"({"type": "MoxtelEnemyMover", "MinDistanceToPlayer": 8})", 4, MoxtelEnemyMover::kPresenceRange * 8},
      {R"({"type": "MoxtelEnemyMover", "MinDistanceToPlayer": 8})", 17, MoxtelEnemyMover::kPresenceRange * 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mover);
    // The listener has no position of its own in the scene, so placing the ghost at z = distance
    // sets the distance between them.
    auto& s = start(R"([{"name": "Ears", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                        {"name": "Ghost", "position": [0, 0, )" + std::to_string(c.distance) + R"(], "components": [)" +
                    c.mover + "]}]");
    // These scenes hold no player, which the movers may warn about; the presence must sound
    // regardless.
    s.allowProblems();
    s.runFrames(2);
    AudioSource* presence = nullptr;
    for (AudioSource* a : s.object("Ghost")->getComponents<AudioSource>())
      if (a->clip == kGhostPresenceClip) presence = a;
    ASSERT_TRUE(presence);
    EXPECT_TRUE(presence->loop);
    EXPECT_TRUE(presence->isPlaying());
    EXPECT_FLOAT_EQ(presence->maxDistance, c.range);
    // The clamp keeps the expected volume from going negative when the ghost stands beyond its
    // range.
    EXPECT_NEAR(presence->heardVolume(), std::max(0.0f, 1 - c.distance / c.range), 1e-3);
  }
}

TEST_F(ChaserFixtureTest, GhostsWithoutTheirPlayerStayPutAndSayWhy) {
  // The GameManager is there so that C is not held still by a missing game state: what keeps it in
  // place is the player it did not find.
  auto& s = start(R"([{"name": "A", "position": [1, 0, 0], "components": [{"type": "EnemyChasingPlayer"}]},
                      {"name": "B", "position": [2, 0, 0], "components": [{"type": "enemymover"}]},
                      {"name": "C", "position": [3, 0, 0], "components": [{"type": "MoxtelEnemyMover", "WaitTime": 0.5}]},
                      {"name": "GameManager", "components": [{"type": "GameManager"}]}])");
  s.allowProblems();
  s.runUntil(2);
  EXPECT_EQ(s.object("A")->transform().position(), glm::vec3(1, 0, 0));
  EXPECT_EQ(s.object("B")->transform().position(), glm::vec3(2, 0, 0));
  EXPECT_EQ(s.object("C")->transform().position(), glm::vec3(3, 0, 0));
  EXPECT_FALSE(s.object("C")->getComponent<MoxtelEnemyMover>()->PlayerExists);
  // The whole list is compared, so order counts, and C must add no warning of its own.
  EXPECT_EQ(s.log().texts(LogLevel::Warning),
            (std::vector<std::string>{
                "EnemyChasingPlayer on 'A': no object named \"PlayerArmature\"; the ghost stays where it is",
                "EnemyChasingPlayer on 'A': no Animator on its animated character",
                "enemymover on 'B': no object named \"PlayerFoot\"; the ghost stays where it is"}));
}

TEST_F(ChaserFixtureTest, ArmedGhostSearchesOnceAndHoldsStillWithoutAGameState) {
  // The player's foot exists but is inactive when the search runs at 0.5 s, so the search misses
  // it. Activating it at 1 s must not help, because there is no second search.
  auto& s = start(R"([{"name": "PlayerFoot", "active": false},
                      {"name": "Late", "position": [3, 0, 0], "components": [{"type": "MoxtelEnemyMover", "WaitTime": 0.5}]}])");
  s.runUntil(1);
  s.object("PlayerFoot")->setActive(true);
  s.runUntil(2);
  EXPECT_FALSE(s.object("Late")->getComponent<MoxtelEnemyMover>()->PlayerExists) << "the search was made at 0.5 s";
  // Armed, but no game state: it holds still as if paused.
  auto* mover = s.object("Late")->getComponent<MoxtelEnemyMover>();
  // Arms the ghost by hand, so the missing game state is the one condition left to hold it back.
  mover->Player = ObjectRef(s.object("PlayerFoot"));
  mover->PlayerExists = true;
  s.runFrames(30);
  EXPECT_EQ(s.object("Late")->transform().position(), glm::vec3(3, 0, 0));
}

TEST_F(ChaserFixtureTest, HomingGhostLoadsItsSceneOnlyForTheObjectNamedPlayerSensor) {
  // The two triggers separate name from tag: Bush has the tag but not the name, PlayerSensor the
  // name but not the tag. Speed 0 leaves all movement to the test, and the foot at z = 50 gives
  // the ghost a target well away from both.
  auto& s = start(R"([{"name": "PlayerFoot", "position": [0, 0, 50]},
                      {"name": "Ghost", "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider"},
                                                       {"type": "enemymover", "enemySpeed": 0, "sceneToGo": "Elsewhere"}]},
                      {"name": "Bush", "tag": "PlayerSensor", "position": [0, 0, 5],
                       "components": [{"type": "BoxCollider", "isTrigger": true}]},
                      {"name": "PlayerSensor", "tag": "Untagged", "position": [0, 0, 10],
                       "components": [{"type": "BoxCollider", "isTrigger": true}]}])");
  s.runFrames(2);
  s.object("Ghost")->transform().setPosition({0, 0, 5});
  s.runFrames(5);
  // Checks for a requested load as well as a finished one, since the active scene name alone would
  // miss a load still waiting.
  EXPECT_FALSE(s.engine().sceneLoadPending());
  EXPECT_EQ(s.engine().activeSceneName(), "S") << "a tag of \"PlayerSensor\" is not the name";
  s.object("Ghost")->transform().setPosition({0, 0, 10});
  s.runFrames(5);
  EXPECT_EQ(s.engine().activeSceneName(), "Elsewhere");
}

}  // namespace
}  // namespace kb::test
