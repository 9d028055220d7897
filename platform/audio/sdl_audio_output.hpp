#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_output.hpp"

struct Mix_Chunk;

namespace kb {

class Resources;

/// Plays clips through the sound card with SDL_mixer: WAV and OGG resources
/// (resources/CLIP), decoded once and kept, each play on a mixer channel of its own.
/// A clip that cannot be found or decoded is logged once and plays nothing.
class SdlAudioOutput : public AudioOutput {
 public:
  /// Opens the audio device; null with `error` set when there is none.
  static std::unique_ptr<SdlAudioOutput> open(const Resources& resources, std::string* error);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  AudioVoice play(const std::string& clip, bool loop) override;
  void stop(AudioVoice voice) override;
  bool playing(AudioVoice voice) const override;
  void setVolume(AudioVoice voice, float volume) override;

 private:
  explicit SdlAudioOutput(const Resources& resources) : resources_(resources) {}
  Mix_Chunk* chunk(const std::string& clip);
  int channelOf(AudioVoice voice) const;

  const Resources& resources_;
  std::map<std::string, Mix_Chunk*> chunks_;  // null for clips that failed
  std::vector<AudioVoice> channels_;          // the voice each channel last played
  AudioVoice next_ = 1;
};

}  // namespace kb
