/*
 * Creates the ghost's looping sound source and starts it.
 */
#include "enemies/ghost_presence.hpp"

#include "platform/audio/audio_source.hpp"

namespace kb {

AudioSource* addGhostPresence(Engine& engine, GameObject& ghost, float range) {
  AudioSource* presence = engine.addComponent<AudioSource>(ghost);
  // Started by the Play call below, once clip, loop and range are set.
  presence->playOnAwake = false;
  presence->loop = true;
  presence->clip = kGhostPresenceClip;
  presence->maxDistance = range;
  presence->Play();
  return presence;
}

}  // namespace kb
