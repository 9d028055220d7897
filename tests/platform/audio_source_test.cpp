// Audio sources and the recording null output: what would play, and when it stops.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/camera.hpp"
#include "tests/platform/probe.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  // The three objects cover a looping clip that starts by itself, a clip that waits for a call,
  // and a source without a clip. Every test using this fixture therefore begins with Radio already
  // playing.
  void SetUp() override {
    writeFile(dir.file("scenes/S.json"), R"({"objects": [
      {"name": "Radio", "components": [{"type": "AudioSource", "clip": "music/dangdut.ogg", "loop": true}]},
      {"name": "Silent", "components": [{"type": "AudioSource", "clip": "sfx/door.ogg", "playOnAwake": false}]},
      {"name": "Empty", "components": [{"type": "AudioSource"}]}]})");
    writeFile(dir.file("resources/Line.json"),
              R"({"name": "Line", "tag": "PeopleVoice", "components": [{"type": "AudioSource", "clip": "voices/line.ogg"}]})");
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    h = std::make_unique<SceneHarness>(o);
    // Must come before the load, since Radio's first play happens during it and the expected
    // traces begin with that line.
    Log::setTraceEnabled(true);
    ASSERT_TRUE(h->load("S"));
  }
  void TearDown() override { Log::setTraceEnabled(false); }
  // The cast is to a reference, so it throws std::bad_cast if the engine holds any other kind of
  // output.
  NullAudioOutput& out() { return dynamic_cast<NullAudioOutput&>(h->engine().audio()); }
  std::vector<std::string> traces() const {
    std::vector<std::string> t;
    for (const auto& s : h->log().texts(LogLevel::Trace))
      if (s.rfind("audio ", 0) == 0) t.push_back(s);
    return t;
  }

  // Declared before the harness, so it is destroyed after it and the overlay folder outlives the
  // engine reading from it.
  TempDir dir;
  std::unique_ptr<SceneHarness> h;
};

using Clips = std::vector<std::string>;

TEST_F(AudioSourceTest, PlaysOnAwakeWhenCreatedAndStopsWhenDestroyedOrDeactivated) {
  // played() is the history of everything started, while playingClips() lists only what still
  // sounds; the tests compare the two to tell a restart from a second voice.
  EXPECT_EQ(out().played(), Clips{"music/dangdut.ogg"}) << "only the play-on-awake source with a clip";
  ASSERT_EQ(out().events().size(), 1u);
  EXPECT_TRUE(out().events()[0].loop);

  h->runFrames(1);
  GameObject* line = h->engine().instantiate("Line");
  EXPECT_EQ(out().playingClips(), (Clips{"music/dangdut.ogg", "voices/line.ogg"})) << "plays as the copy is created";
  h->engine().destroy(line);
  h->runFrames(1);
  EXPECT_EQ(out().playingClips(), Clips{"music/dangdut.ogg"});

  // No frame runs between these calls and their checks, so the stop and the new start must happen
  // inside setActive itself.
  h->object("Radio")->setActive(false);
  EXPECT_TRUE(out().playingClips().empty());
  h->object("Radio")->setActive(true);
  EXPECT_EQ(out().playingClips(), Clips{"music/dangdut.ogg"}) << "play on awake plays again on re-activation";
  EXPECT_EQ(traces(), (Clips{"audio play music/dangdut.ogg", "audio play voices/line.ogg", "audio stop voices/line.ogg",
                             "audio stop music/dangdut.ogg", "audio play music/dangdut.ogg"}));
}

TEST_F(AudioSourceTest, PlayAndStopOperationsRestartAndIgnoreWhatCannotPlay) {
  // The doubled Play and the doubled Stop act on a source already in that state, and Empty has no
  // clip to start. Silent does not play on awake, so both door entries in the history come from
  // this script.
  h->script(Json::parse(R"([
    {"at": 0, "do": "call", "object": "Silent", "component": "AudioSource", "method": "Play"},
    {"at": 0, "do": "call", "object": "Silent", "component": "AudioSource", "method": "Play"},
    {"at": 0, "do": "call", "object": "Empty", "component": "AudioSource", "method": "Play"},
    {"at": 0.1, "do": "call", "object": "Radio", "component": "AudioSource", "method": "Stop"},
    {"at": 0.1, "do": "call", "object": "Radio", "component": "AudioSource", "method": "Stop"}])"));
  h->runUntil(0.2);
  auto* silent = h->object("Silent")->getComponent<AudioSource>();
  EXPECT_TRUE(silent->isPlaying());
  EXPECT_EQ(out().played(), (Clips{"music/dangdut.ogg", "sfx/door.ogg", "sfx/door.ogg"})) << "a second Play restarts";
  EXPECT_EQ(out().playingClips(), Clips{"sfx/door.ogg"});
  h->object("Silent")->setActive(false);
  silent->Play();
  EXPECT_FALSE(silent->isPlaying()) << "an inactive source does not play";
}

// Voices are numbered from 1, and playing() assumes they stop in the order they began: after two
// plays and one stop, voice 1 has ended and voice 2 still plays. These three overrides are enough
// to make a backend constructible.
struct CountingOutput : AudioOutput {
  AudioVoice play(const std::string&, bool) override { return ++plays; }
  void stop(AudioVoice) override { ++stops; }
  bool playing(AudioVoice v) const override { return v > stops; }
  std::uint64_t plays = 0;
  std::uint64_t stops = 0;
};

TEST(AudioOutputTest, ABackendCanBePluggedIn) {
  Engine e;
  auto owned = std::make_unique<CountingOutput>();
  // The plain pointer is taken before the move because the engine owns the backend from then on;
  // it is valid only while the engine keeps it.
  CountingOutput* backend = owned.get();
  e.setAudioOutput(std::move(owned));
  // Null leaves the installed backend in place, so the play below must still be counted by it.
  e.setAudioOutput(nullptr);
  auto* source = e.addComponent<AudioSource>(*e.createObject("Speaker"));
  source->clip = "a.ogg";
  source->Play();
  EXPECT_EQ(backend->plays, 1u);
}

}  // namespace
}  // namespace kb::test

namespace kb::test {
namespace {

TEST_F(AudioSourceTest, VoicesFollowTheChosenLanguageWhereTheVariantExists) {
  // Only "id" gets a variant file, so every other language has to fall back to the plain path.
  writeFile(dir.file("resources/voices/id/line.ogg"), "ogg");
  struct Case {
    const char* language;  // "" leaves the preference unset
    const char* plays;
  } cases[] = {
      {"", "voices/line.ogg"},        {"en", "voices/line.ogg"},      {"id", "voices/id/line.ogg"},
      {"nl", "voices/line.ogg"},      {"..", "voices/line.ogg"},      {"id/../..", "voices/line.ogg"},
  };
  for (const Case& c : cases) {
    // The preference carries over from case to case and is never cleared, so the row with the
    // empty language must stay first to test the unset state.
    if (*c.language) h->engine().prefs().setString(AudioSource::kLanguagePref, c.language);
    h->log().clear();
    GameObject* line = h->engine().instantiate("Line");
    // Radio is still playing and comes first in the list, so the new line is the last entry.
    EXPECT_EQ(out().playingClips().back(), c.plays) << "language '" << c.language << "'";
    h->engine().destroy(line);
    h->runFrames(1);
    EXPECT_EQ(traces(), (Clips{std::string("audio play ") + c.plays, std::string("audio stop ") + c.plays}))
        << "the trace names the file that played";
  }
}

}  // namespace
}  // namespace kb::test

namespace kb::test {
namespace {

TEST_F(AudioSourceTest, AWorldSourceFadesWithTheListenersDistance) {
  GameObject* listener = h->engine().createObject("Listener");
  // The listener is never moved from its starting place, so the ghost's x coordinate serves as the
  // distance between them.
  listener->setTag("MainCamera");
  h->engine().addComponent<Camera>(*listener);
  GameObject* ghost = h->engine().createObject("Ghost");
  auto* source = h->engine().addComponent<AudioSource>(*ghost);
  source->clip = "sounds/ghost-presence.ogg";
  source->loop = true;
  source->maxDistance = 10;
  source->volume = 0.8f;
  // Loudness falls in a straight line to nothing at maxDistance: at 5 of 10 half of 0.8 is left,
  // giving 0.4, and at 10 or beyond it is 0.
  struct Case {
    float distance;
    float heard;
  } cases[] = {{20, 0}, {10, 0}, {5, 0.4f}, {0, 0.8f}};
  // Starting out of range keeps the loudness at 0 through the first two cases, so neither writes a
  // volume line.
  ghost->transform().setPosition({20, 0, 0});
  source->Play();
  const AudioVoice voice = out().events().back().voice;
  // Drops the lines for Radio and for this play, leaving only volume changes to compare: four
  // cases, but two lines, for 0.4 and 0.8.
  h->log().clear();
  for (const Case& c : cases) {
    ghost->transform().setPosition({c.distance, 0, 0});
    h->runFrames(1);
    EXPECT_NEAR(out().volume(voice), c.heard, 1e-4)
        << c.distance << " m";
    EXPECT_NEAR(source->heardVolume(), c.heard, 1e-4) << c.distance << " m";
  }
  EXPECT_EQ(traces(), (Clips{"audio volume sounds/ghost-presence.ogg 0.4", "audio volume sounds/ghost-presence.ogg 0.8"}))
      << "a line only when the loudness passes to another tenth";
}

TEST_F(AudioSourceTest, AClickTakenIsHeardOnceAndNeverCountsAsPlaying) {
  GameObject* b = h->engine().createObject("Ok");
  auto* button = h->engine().addComponent<Button>(*b);
  // Clears the history of plays but does not stop Radio, which is why the last check still finds
  // its music playing.
  out().clear();
  EXPECT_TRUE(button->click());
  button->interactable = false;
  EXPECT_FALSE(button->click());
  EXPECT_EQ(out().played(), Clips{Button::kClickClip}) << "a refused click is silent";
  EXPECT_EQ(out().playingClips(), Clips{"music/dangdut.ogg"});
}

}  // namespace
}  // namespace kb::test
