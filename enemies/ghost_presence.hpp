#pragma once
#include "platform/engine.hpp"

namespace kb {

class AudioSource;

/// The clip every ghost loops while it is about: a low beating drone with breath noise.
inline constexpr const char* kGhostPresenceClip = "sounds/ghost-presence.ogg";

/// Adds to `ghost` a looped AudioSource playing kGhostPresenceClip, heard at full loudness
/// at the listener and falling to silence `range` metres from it, so the presence grows as
/// the ghost nears; returns it.
AudioSource* addGhostPresence(Engine& engine, GameObject& ghost, float range);

}  // namespace kb
