/*
 * Keeps a log of plays and stops beside a list of the voices that count as playing, so callers can
 * check both what happened and what still sounds. Ids count up from 1 for looped, single and
 * one-shot plays alike, which keeps 0 free to mean no voice.
 */
#include "platform/audio/null_audio_output.hpp"

#include <algorithm>

namespace kb {

AudioVoice NullAudioOutput::play(const std::string& clip, bool loop) {
  const AudioVoice id = next_++;
  playing_.push_back(Voice{id, clip, 1});
  events_.push_back(Event{Event::Kind::Play, clip, loop, id});
  return id;
}

void NullAudioOutput::stop(AudioVoice voice) {
  auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == playing_.end()) return;
  // Recorded before the erase, which would invalidate the iterator that supplies the clip name. An
  // unknown or already stopped voice leaves no event.
  events_.push_back(Event{Event::Kind::Stop, it->clip, false, voice});
  playing_.erase(it);
}

bool NullAudioOutput::playing(AudioVoice voice) const {
  return std::any_of(playing_.begin(), playing_.end(), [&](const Voice& v) { return v.id == voice; });
}

void NullAudioOutput::setVolume(AudioVoice voice, float volume) {
  for (Voice& v : playing_)
    if (v.id == voice) v.volume = volume;
}

bool NullAudioOutput::playOnce(const std::string& clip, float volume) {
  // Takes an id but adds no entry to playing_, so stop and setVolume ignore it.
  events_.push_back(Event{Event::Kind::Play, clip, false, next_++, volume});
  return true;
}

float NullAudioOutput::volume(AudioVoice voice) const {
  for (const Voice& v : playing_)
    if (v.id == voice) return v.volume;
  return 0;
}

std::vector<std::string> NullAudioOutput::played() const {
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e.kind == Event::Kind::Play) out.push_back(e.clip);
  return out;
}

std::vector<std::string> NullAudioOutput::playingClips() const {
  std::vector<std::string> out;
  for (const auto& v : playing_) out.push_back(v.clip);
  return out;
}

}  // namespace kb
