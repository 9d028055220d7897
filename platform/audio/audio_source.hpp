#pragma once
#include <string>

#include "platform/audio/audio_output.hpp"
#include "platform/type_registry.hpp"

namespace kb {

/// Plays one clip through the engine's audio output. With `playOnAwake` the clip starts
/// whenever the source becomes active and enabled (so a template's voice line plays as
/// soon as the template is created); a source that stops being active, or whose object
/// is destroyed, stops its clip. Each play and stop logs the trace line "audio play CLIP"
/// or "audio stop CLIP".
///
/// Clips follow the player's language: while the preference "GameLanguage" holds a code
/// other than "en" (say "id"), a clip "DIR/NAME.ogg" plays "DIR/id/NAME.ogg" when that file
/// exists, and the clip as named otherwise. English is the clip as named.
class AudioSource : public Component {
 public:
  static void describe(TypeBuilder<AudioSource>& t);

  /// Resource name of the clip; an empty clip plays nothing.
  std::string clip;
  bool playOnAwake = true;
  bool loop = false;

  /// (Re)starts the clip from its beginning; does nothing while the source is inactive.
  void Play();
  void Stop();
  bool isPlaying() const;
  /// The clip that Play would start now: its variant for the chosen language, or `clip`.
  std::string languageClip() const;

  /// The preference that holds the player's language code.
  static constexpr const char* kLanguagePref = "GameLanguage";

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  AudioVoice voice_ = 0;
  std::string playing_;
};

}  // namespace kb
