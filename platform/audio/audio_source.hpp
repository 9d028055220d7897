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
///
/// With a `maxDistance` the source is placed in the world: its loudness falls linearly from
/// `volume` at the listener (the main camera) to nothing at `maxDistance` metres and
/// beyond, so a ghost's presence grows as it nears. Whenever the loudness passes to another
/// tenth it logs "audio volume CLIP V" (V with one decimal).
class AudioSource : public Component {
 public:
  static void describe(TypeBuilder<AudioSource>& t);

  /// Resource name of the clip; an empty clip plays nothing.
  std::string clip;
  bool playOnAwake = true;
  bool loop = false;
  /// Loudness in [0, 1] at the listener.
  float volume = 1;
  /// Metres from the listener at which the source falls silent; 0 is heard everywhere.
  float maxDistance = 0;

  /// (Re)starts the clip from its beginning; does nothing while the source is inactive.
  void Play();
  void Stop();
  bool isPlaying() const;
  /// The clip that Play would start now: its variant for the chosen language, or `clip`.
  std::string languageClip() const;
  /// The loudness the source plays at now (its distance to the listener considered).
  float heardVolume() const;

  /// Plays a clip once at `volume` (a footstep, a click, a pickup) without a source, and
  /// logs "audio play CLIP" like a source.
  static void playOnce(Engine& engine, const std::string& clip, float volume = 1);

  /// The preference that holds the player's language code.
  static constexpr const char* kLanguagePref = "GameLanguage";

 protected:
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  AudioVoice voice_ = 0;
  std::string playing_;
  int tenths_ = -1;  // the loudness last logged, in tenths
  void applyVolume();
};

}  // namespace kb
