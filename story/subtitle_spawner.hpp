#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace kb {

/// Plays a scene's subtitles on a timetable. On start, entry i of `sSecond` starts a
/// timed routine that waits sSecond[i] seconds (counted from the start, not from the line
/// before), removes the first object tagged "PeopleVoice" and creates the template
/// `sPrefix` + i ("Subt-0", "Subt-1", ...). Lines not yet due when the scene is left are
/// never shown.
class SubtitleSpawner : public Component {
 public:
  static void describe(TypeBuilder<SubtitleSpawner>& t);

  std::string sPrefix = "Subt-";
  std::vector<float> sSecond;

 protected:
  void start() override;

 private:
  Routine SpawnAfterSeconds(int index, float delay);
};

}  // namespace kb
