/*
 * Plays a clip when the player approaches a door, judged by distance in every update rather than
 * by trigger contacts. start resolves both objects once by name, and update drives the latch
 * near_, which limits each approach to one attempt at the sound.
 */
#include "items/door_sound.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(DoorSound);

void DoorSound::describe(TypeBuilder<DoorSound>& t) {
  t.field("door", &DoorSound::door)
      .field("clip", &DoorSound::clip)
      .field("reach", &DoorSound::reach)
      .field("unlessActive", &DoorSound::unlessActive)
      .field("played", &DoorSound::played);
}

void DoorSound::start() {
  near_ = false;
  door_ = ObjectRef(engine().findAny(door));
  player_ = ObjectRef(engine().find("PlayerArmature"));
  if (!door_)
    Log::warning("DoorSound on '" + gameObject().name() + "': no object named \"" + door + "\"; the door is silent");
  if (!player_)
    Log::warning("DoorSound on '" + gameObject().name() + "': no object named \"PlayerArmature\"; the door is silent");
}

void DoorSound::update() {
  GameObject* d = door_.get();
  GameObject* p = player_.get();
  if (!d || !p || !d->activeInHierarchy()) return;
  glm::vec3 a = d->transform().position();
  glm::vec3 b = p->transform().position();
  a.y = b.y = 0;
  const float distance = glm::distance(a, b);
  // With reach 1.5 and kRearm 0.5 the latch sets at 1.5 and releases only beyond 2.0, so small
  // movements at the edge cannot replay the clip.
  if (near_) {
    if (distance > reach + kRearm) near_ = false;
    return;
  }
  if (distance > reach) return;
  // Set before the unlessActive check, so a silenced approach is used up as well: the player must
  // step back before the next attempt.
  near_ = true;
  if (!unlessActive.empty()) {
    const GameObject* open = engine().findAny(unlessActive);
    if (open && open->activeInHierarchy()) return;
  }
  AudioSource::playOnce(engine(), clip);
  ++played;
}

}  // namespace kb
