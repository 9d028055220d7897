/*
 * Ties a component's active state to one voice of the engine's audio output. Enabling may call
 * Play, disabling calls Stop, and each update sets the loudness again from the distance to the
 * main camera. voice_ is 0 while the source holds no voice, and playing_ keeps the resolved clip
 * name so that later log lines match the one written at the start.
 */
#include "platform/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"
#include "platform/type_registry.hpp"
#include "platform/ui/camera.hpp"

namespace kb {

KB_COMPONENT(AudioSource);

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume)
      .field("maxDistance", &AudioSource::maxDistance)
      .method("Play", &AudioSource::Play)
      .method("Stop", &AudioSource::Stop);
}

void AudioSource::onEnable() {
  if (playOnAwake) Play();
}

void AudioSource::onDisable() { Stop(); }

std::string AudioSource::languageClip() const {
  // The language folder goes in before the file name, so a clip without a folder has no variant.
  // For "voices/VTLiktun1.ogg" and "id" the candidate is "voices/id/VTLiktun1.ogg".
  const auto slash = clip.rfind('/');
  if (slash == std::string::npos) return clip;
  const std::string language = engine().prefs().getString(kLanguagePref, "en");
  // English is the clip as named; a language code is one folder name, nothing more.
  if (language.empty() || language == "en" || !Resources::safeName(language) ||
      language.find('/') != std::string::npos)
    return clip;
  std::string variant = clip.substr(0, slash + 1) + language + clip.substr(slash);
  return engine().resources().locate("resources/" + variant) ? variant : clip;
}

void AudioSource::Play() {
  if (clip.empty() || !isActiveAndEnabled()) return;
  // Must come before playing_ changes, since Stop logs the old clip's name.
  Stop();
  playing_ = languageClip();
  voice_ = engine().audio().play(playing_, loop);
  if (!voice_) return;
  Log::trace("audio play " + playing_);
  // No loudness is logged yet for this voice. Applying the volume here keeps a distant source from
  // sounding at full volume until the next update.
  tenths_ = -1;
  applyVolume();
}

float AudioSource::heardVolume() const {
  const float base = std::clamp(volume, 0.0f, 1.0f);
  if (maxDistance <= 0) return base;
  const Camera* listener = Camera::main(engine());
  if (!listener) return base;
  const float d = glm::distance(listener->transform().position(), transform().position());
  // With volume 0.8, maxDistance 20 and the camera 5 away, this gives 0.8 * 0.75 = 0.6.
  return base * std::clamp(1.0f - d / maxDistance, 0.0f, 1.0f);
}

void AudioSource::applyVolume() {
  if (!voice_) return;
  const float v = heardVolume();
  engine().audio().setVolume(voice_, v);
  // The output gets the exact value on each call, but the log works in rounded tenths: moving from
  // 0.64 to 0.66 passes from 6 to 7 and writes a line.
  const int tenths = static_cast<int>(std::lround(v * 10));
  if (tenths == tenths_) return;
  // The first loudness of a plain source is its full volume: not worth a line.
  if (tenths_ >= 0 || tenths != 10) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    Log::trace("audio volume " + playing_ + " " + text);
  }
  tenths_ = tenths;
}

void AudioSource::update() { applyVolume(); }

void AudioSource::playOnce(Engine& engine, const std::string& clip, float volume) {
  if (clip.empty()) return;
  if (engine.audio().playOnce(clip, std::clamp(volume, 0.0f, 1.0f))) Log::trace("audio play " + clip);
}

void AudioSource::Stop() {
  if (!voice_) return;
  AudioOutput& out = engine().audio();
  // A clip that already ended by itself gets no stop line, though its voice is still released
  // below.
  if (out.playing(voice_)) Log::trace("audio stop " + playing_);
  out.stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && engine().audio().playing(voice_); }

}  // namespace kb
