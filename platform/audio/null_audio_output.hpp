#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_output.hpp"

namespace kb {

/// The audio output of headless runs: plays nothing and records what would play. With no
/// clip lengths known, a voice counts as playing until it is stopped.
class NullAudioOutput : public AudioOutput {
 public:
  /// One play or stop, in call order.
  struct Event {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    std::string clip;
    bool loop = false;
    AudioVoice voice = 0;
    /// The volume a one-shot was played at.
    float volume = 1;
  };

  AudioVoice play(const std::string& clip, bool loop) override;
  void stop(AudioVoice voice) override;
  bool playing(AudioVoice voice) const override;
  void setVolume(AudioVoice voice, float volume) override;
  /// Recorded as a play, but never counted as playing: its length is unknown.
  bool playOnce(const std::string& clip, float volume) override;
  /// The last volume set on a voice that plays (1 when none was set), or 0 when it does not.
  float volume(AudioVoice voice) const;

  const std::vector<Event>& events() const { return events_; }
  /// Clips of every play so far, in order.
  std::vector<std::string> played() const;
  /// Clips of the voices playing now, in the order they started.
  std::vector<std::string> playingClips() const;
  void clear() { events_.clear(); }

 private:
  struct Voice {
    AudioVoice id;
    std::string clip;
    float volume = 1;
  };
  std::vector<Event> events_;
  std::vector<Voice> playing_;
  AudioVoice next_ = 1;
};

}  // namespace kb
