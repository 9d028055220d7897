/*
 * Maps voice ids to SDL_mixer channels: play loads or reuses a decoded chunk, starts it on a free
 * channel and writes the new voice id into that channel's slot in channels_. The other calls look
 * the id up there. A slot keeps its id after the sound ends and until the channel is reused, so an
 * old id cannot reach the sound that replaced it.
 */
#include "platform/audio/sdl_audio_output.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/log.hpp"
#include "platform/resources.hpp"

namespace kb {
namespace {

constexpr int kInitialChannels = 16;

// Sound libraries report each device they fail to open on stderr themselves (ALSA prints
// eight lines on a machine without a sound card). While devices are probed, stderr goes to
// /dev/null; the caller then logs one warning of its own with SDL's error text.
class QuietStderr {
 public:
  QuietStderr() {
    // Text buffered before the redirection still belongs on the real stderr.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only when both descriptors exist; otherwise stderr could not be restored, or there
    // is nothing to point it to.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    // Flushed while stderr still points to /dev/null, so that buffered library messages do not
    // appear after the restore.
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(const Resources& resources, std::string* error) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 1024) != 0) {
    // The error text is copied before the cleanup calls, which could replace it.
    if (error) *error = std::string("audio device: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput(resources));
  // Sized by the count the mixer reports, so that an index in channels_ is a mixer channel number.
  out->channels_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
  return out;
}

SdlAudioOutput::~SdlAudioOutput() {
  // Halts all channels first, as a chunk must not be freed while it plays; the mixer and SDL's
  // audio then close in the reverse order of opening.
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::chunk(const std::string& clip) {
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  auto file = resources_.asset(clip, "");
  if (!file)
    Log::warning("audio clip '" + clip + "' not found (no resources/" + clip + ")");
  else if (!(c = Mix_LoadWAV(file->string().c_str())))
    Log::warning("audio clip '" + clip + "' cannot be decoded: " + Mix_GetError());
  // A failure is stored as null too, so later plays return 0 without reading the file or warning
  // again.
  chunks_[clip] = c;
  return c;
}

AudioVoice SdlAudioOutput::play(const std::string& clip, bool loop) {
  Mix_Chunk* c = chunk(clip);
  if (!c) return 0;
  // Channel -1 picks a free one; a loop count of -1 repeats without end, and 0 plays once.
  int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (channel < 0) {
    // Every channel is busy: make room rather than drop the sound.
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(channels_.size()) * 2)), 0);
    channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  }
  if (channel < 0) return 0;
  Mix_Volume(channel, MIX_MAX_VOLUME);  // a channel keeps the volume its last voice had
  const AudioVoice voice = next_++;
  channels_[static_cast<std::size_t>(channel)] = voice;
  return voice;
}

int SdlAudioOutput::channelOf(AudioVoice voice) const {
  // 0 marks an empty slot, so without this test voice 0 would match one.
  if (!voice) return -1;
  for (std::size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i] == voice) return static_cast<int>(i);
  return -1;
}

void SdlAudioOutput::stop(AudioVoice voice) {
  const int channel = channelOf(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  channels_[static_cast<std::size_t>(channel)] = 0;
}

void SdlAudioOutput::setVolume(AudioVoice voice, float volume) {
  const int channel = channelOf(voice);
  if (channel < 0) return;
  // Adding 0.5 rounds to the nearest step of the mixer's 0 to 128 scale: 0.7 gives 89.6 + 0.5, cut
  // to 90.
  Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

bool SdlAudioOutput::playing(AudioVoice voice) const {
  const int channel = channelOf(voice);
  // The slot alone is not enough, since it keeps the id of a sound that has ended.
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace kb
