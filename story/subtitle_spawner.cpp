/*
 * Starts one independent delayed routine per timetable entry, so the delays, not the positions in
 * the list, decide when lines appear.
 */
#include "story/subtitle_spawner.hpp"

#include "platform/engine.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(SubtitleSpawner);

void SubtitleSpawner::describe(TypeBuilder<SubtitleSpawner>& t) {
  t.field("sPrefix", &SubtitleSpawner::sPrefix).field("sSecond", &SubtitleSpawner::sSecond);
}

void SubtitleSpawner::start() {
  for (std::size_t i = 0; i < sSecond.size(); ++i) {
    Log::info("Second to spawn: " + floatText(sSecond[i]));
    startRoutine(SpawnAfterSeconds(static_cast<int>(i), sSecond[i]));
  }
}

Routine SubtitleSpawner::SpawnAfterSeconds(int index, float delay) {
  // With delays 2 and 5, "Subt-0" comes about 2 seconds after the start and "Subt-1" about 3
  // seconds later.
  co_await WaitSeconds{delay};
  if (GameObject* playing = engine().findWithTag("PeopleVoice")) engine().destroy(playing);
  engine().instantiate(sPrefix + std::to_string(index));
}

}  // namespace kb
