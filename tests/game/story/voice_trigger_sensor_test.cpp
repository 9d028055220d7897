// Voice triggers: walking the voice scene's street, the random variants over many seeds,
// and contacts that are not voice triggers.
#include <gtest/gtest.h>

#include <set>

#include "tests/game/enemies/script_file.hpp"
#include "tests/platform/probe.hpp"

namespace kb::test {
namespace {

// Names the active voice objects. Tests use it both for the line now playing and to see that
// silencing left nothing behind.
std::vector<std::string> voices(SceneHarness& h) {
  std::vector<std::string> out;
  for (GameObject* o : h.engine().findAllWithTag("PeopleVoice")) out.push_back(o->name());
  return out;
}

// The line playing after each trigger of the street, for one seed.
std::vector<std::string> walkTheStreet(std::uint64_t seed, std::vector<std::string>* clips = nullptr) {
  // Each call builds its own harness from the seed, so no random state or scene object carries
  // over from one walk to the next.
  HarnessOptions o;
  o.seed = seed;
  SceneHarness h(o);
  EXPECT_TRUE(h.load("StoryVoices"));
  h.script(scriptFile("story/scripts/voice_walk.json"));
  std::vector<std::string> lines;
  // The first sample is taken before any trigger is reached, so five triggers give six entries and
  // lines[i] is what plays after trigger i.
  for (double at : {0.5, 1.5, 2.5, 3.5, 4.5, 5.5}) {
    h.runUntil(at);
    std::vector<std::string> now = voices(h);
    EXPECT_LE(now.size(), 1u) << "a new line silences the others";
    // Silence is stored as an empty string, not skipped, so that the index still matches the
    // trigger number.
    lines.push_back(now.empty() ? "" : now[0]);
  }
  // Counts the last trigger too, although it starts no line: it is recognised by its tag, and its
  // name decides whether anything plays.
  EXPECT_EQ(h.log().count("Trigger is Voice Trigger"), 5);
  // Has to be read here because the harness and its audio output are destroyed on return. The
  // reference cast throws if the output is of another type.
  if (clips) *clips = dynamic_cast<NullAudioOutput&>(h.engine().audio()).playingClips();
  return lines;
}

TEST(VoiceSceneTest, EachTriggerReplacesThePlayingLineWithOneOfItsVariants) {
  std::vector<std::string> clips;
  const auto lines = walkTheStreet(1, &clips);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Subt-0") << "the scene's subtitle, until the first trigger removes it";
  EXPECT_TRUE(lines[1] == "VTPenjualDegan1" || lines[1] == "VTPenjualDegan2") << lines[1];
  EXPECT_TRUE(lines[2] == "VTLiktun1" || lines[2] == "VTLiktun2") << lines[2];
  EXPECT_TRUE(lines[3] == "VTBakulPulsa1" || lines[3] == "VTBakulPulsa2") << lines[3];
  EXPECT_EQ(lines[4], "VTNgasihKunci1");
  EXPECT_EQ(lines[5], "") << "a voice trigger with another name only silences";
  EXPECT_TRUE(clips.empty()) << "silenced lines stop their clips";
}

TEST(VoiceSceneTest, RandomCharactersPlayVariantOneOrTwoAndNeverThree) {
  std::set<std::string> seen;
  // Fixed seeds make the outcome repeatable. The set must hold both variants of the three random
  // characters, so a change in how random numbers are drawn can fail this test by losing a variant
  // within sixteen walks.
  for (std::uint64_t seed = 1; seed <= 16; ++seed) {
    const auto lines = walkTheStreet(seed);
    // Entry 0 is the scene's subtitle and entry 5 is silence, so neither belongs in the set of
    // variants.
    for (std::size_t i = 1; i <= 4; ++i) seen.insert(lines[i]);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"VTBakulPulsa1", "VTBakulPulsa2", "VTLiktun1", "VTLiktun2", "VTNgasihKunci1",
                                         "VTPenjualDegan1", "VTPenjualDegan2"}));
  EXPECT_EQ(walkTheStreet(7), walkTheStreet(7)) << "a seed gives the same lines";
}

TEST(VoiceTriggerSensorTest, OnlyObjectsTaggedVoiceTriggerCount) {
  TempDir dir;
  // The box has a name that starts a line in the street scene but lacks the tag, so the tag alone
  // is tested. "Playing" stands in for a running line, which a recognised trigger would have
  // removed.
  writeFile(dir.file("scenes/V.json"), R"({"objects": [
    {"name": "PlayerArmature", "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider"},
                                              {"type": "VoiceTriggerSensor"}]},
    {"name": "VTLiktun", "tag": "Untagged", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "Playing", "tag": "PeopleVoice"}]})");
  HarnessOptions o;
  o.overlays = {dir.path().string()};
  SceneHarness h(o);
  ASSERT_TRUE(h.load("V"));
  // The sensor starts well away from the box, so moving it to z = 5 afterwards makes a new
  // contact.
  h.runFrames(2);
  h.object("PlayerArmature")->transform().setPosition({0, 0, 5});
  h.runFrames(5);
  EXPECT_FALSE(h.log().contains("Trigger is Voice Trigger"));
  EXPECT_EQ(voices(h), std::vector<std::string>{"Playing"});
}

}  // namespace
}  // namespace kb::test
