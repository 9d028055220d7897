#pragma once
#include <cstdint>
#include <string>

namespace kb {

/// A sound that is playing, as an audio output names it; 0 names none.
using AudioVoice = std::uint64_t;

/// Where the engine's sounds go. One backend per file behind this interface: the
/// recording null output (headless runs, tests) or a device mixer plugged in with
/// Engine::setAudioOutput. Clips are resource names ("voices/VTLiktun1.ogg").
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// Starts playing `clip` once or looped; returns its voice, or 0 when it cannot play.
  virtual AudioVoice play(const std::string& clip, bool loop) = 0;
  /// Stops a voice; a voice that already ended or 0 is ignored.
  virtual void stop(AudioVoice voice) = 0;
  /// True while the voice plays (a looped voice until it is stopped).
  virtual bool playing(AudioVoice voice) const = 0;
  /// Sets a voice's loudness in [0, 1] (a new voice plays at 1); an ended voice is ignored.
  virtual void setVolume(AudioVoice voice, float volume) { (void)voice, (void)volume; }
  /// Plays `clip` once at `volume`, fire and forget (a footstep, a click); returns whether
  /// it started.
  virtual bool playOnce(const std::string& clip, float volume) {
    const AudioVoice v = play(clip, false);
    if (v) setVolume(v, volume);
    return v != 0;
  }
};

}  // namespace kb
