// Subtitles on their timetable, to the frame, each line replacing the one before.
#include <gtest/gtest.h>

#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// The trace switch is global to the process, so the destructor turns it off even when a failed
// ASSERT leaves the test early; otherwise later tests would log traces too.
struct TraceOn {
  TraceOn() { Log::setTraceEnabled(true); }
  ~TraceOn() { Log::setTraceEnabled(false); }
};

// Keeps log order and drops unrelated lines. "Subt-" matches both the object names and the voice
// paths, so one filter catches create, play, destroy and stop.
std::vector<std::string> timeline(const LogCapture& log) {
  std::vector<std::string> out;
  for (const std::string& line : log.formatted())
    if (line.find("Subt-") != std::string::npos || line.find("Second to spawn") != std::string::npos) out.push_back(line);
  return out;
}

TEST(SubtitleSceneTest, LinesAppearAtTheirAbsoluteTimesEachRemovingThePreviousOne) {
  TraceOn trace;
  SceneHarness h;
  ASSERT_TRUE(h.load("StorySubtitles"));
  h.runUntil(12);
  // Had the delays added up, the third line would come at 13.5, after the run ends at 12. Within a
  // frame the new line is created and voiced before the old one is destroyed, and the exact list
  // pins that order too.
  EXPECT_EQ(timeline(h.log()), (std::vector<std::string>{
                                   "0.000 info Second to spawn: 0",
                                   "0.000 info Second to spawn: 4.5",
                                   "0.000 info Second to spawn: 9",
                                   "0.000 trace object instantiated Subt-0",
                                   "0.000 trace audio play voices/Subt-0.ogg",
                                   "4.500 trace object instantiated Subt-1",
                                   "4.500 trace audio play voices/Subt-1.ogg",
                                   "4.500 trace object destroyed Subt-0",
                                   "4.500 trace audio stop voices/Subt-0.ogg",
                                   "9.000 trace object instantiated Subt-2",
                                   "9.000 trace audio play voices/Subt-2.ogg",
                                   "9.000 trace object destroyed Subt-1",
                                   "9.000 trace audio stop voices/Subt-1.ogg",
                               }));
  auto voices = h.engine().findAllWithTag("PeopleVoice");
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0]->name(), "Subt-2");
}

class SubtitleFixtureTest : public ::testing::Test {
 protected:
  // Each call rewrites the scene and replaces the harness, so a reference from an earlier call
  // must not be used afterwards. The load is checked with EXPECT because ASSERT cannot be used in
  // a function that returns a value.
  SceneHarness& start(const std::string& seconds) {
    writeFile(dir.file("scenes/S.json"),
              R"({"objects": [{"name": "Spawner", "components": [{"type": "SubtitleSpawner", "sSecond": )" + seconds + "}]}]}");
    writeFile(dir.file("scenes/Next.json"), R"({"objects": []})");
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    EXPECT_TRUE(h->load("S"));
    return *h;
  }
  std::vector<std::string> voices() const {
    std::vector<std::string> out;
    for (GameObject* o : h->engine().findAllWithTag("PeopleVoice")) out.push_back(o->name());
    return out;
  }
  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

TEST_F(SubtitleFixtureTest, DelaysCountFromTheStartNotFromTheLineBefore) {
  // Entry 1 is due at 1 and entry 0 at 2. If delays accumulated, entry 1 would come at 3 and
  // nothing would be speaking at 1.5.
  auto& s = start("[2, 1]");
  s.runUntil(1.5);
  EXPECT_EQ(voices(), std::vector<std::string>{"Subt-1"});
  s.runUntil(2.5);
  EXPECT_EQ(voices(), std::vector<std::string>{"Subt-0"}) << "line 0 is due later and replaces line 1";
}

TEST_F(SubtitleFixtureTest, NothingSpawnsWithoutEntriesOrAfterTheSceneIsLeft) {
  auto& empty = start("[]");
  empty.runUntil(1);
  EXPECT_TRUE(voices().empty());
  EXPECT_FALSE(empty.log().contains("Second to spawn: 0"));

  auto& left = start("[0.5]");
  // The scene is left before the 0.5 entry is due and the run goes on past it, so a routine that
  // outlived its spawner would show up as a voice.
  left.engine().loadScene("Next");
  left.runUntil(1);
  EXPECT_EQ(left.engine().activeSceneName(), "Next");
  EXPECT_TRUE(voices().empty()) << "the routine ended with its spawner";
}

}  // namespace
}  // namespace kb::test
