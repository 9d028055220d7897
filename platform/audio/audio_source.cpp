#include "platform/audio/audio_source.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/resources.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(AudioSource);

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("loop", &AudioSource::loop)
      .method("Play", &AudioSource::Play)
      .method("Stop", &AudioSource::Stop);
}

void AudioSource::onEnable() {
  if (playOnAwake) Play();
}

void AudioSource::onDisable() { Stop(); }

std::string AudioSource::languageClip() const {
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
  Stop();
  playing_ = languageClip();
  voice_ = engine().audio().play(playing_, loop);
  if (voice_) Log::trace("audio play " + playing_);
}

void AudioSource::Stop() {
  if (!voice_) return;
  AudioOutput& out = engine().audio();
  if (out.playing(voice_)) Log::trace("audio stop " + playing_);
  out.stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && engine().audio().playing(voice_); }

}  // namespace kb
