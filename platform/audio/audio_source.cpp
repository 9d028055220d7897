/*
 * Ties one clip to the active state of its component: enabling may start it, disabling stops it.
 * `voice_` is the only link to the running sound, and 0 means there is none.
 */
#include "platform/audio/audio_source.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"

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

void AudioSource::Play() {
  if (clip.empty() || !isActiveAndEnabled()) return;
  // Ends the previous voice first; its number is about to be overwritten, and a looped one could
  // then no longer be stopped.
  Stop();
  voice_ = engine().audio().play(clip, loop);
  if (voice_) Log::trace("audio play " + clip);
}

void AudioSource::Stop() {
  if (!voice_) return;
  AudioOutput& out = engine().audio();
  // A voice that has already ended by itself gets no stop line, but its number is still cleared.
  if (out.playing(voice_)) Log::trace("audio stop " + clip);
  out.stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && engine().audio().playing(voice_); }

}  // namespace kb
