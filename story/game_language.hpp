#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/translator.hpp"
#include "platform/component.hpp"

namespace kb {

/// The two-language dictionary. English texts are the keys: code and content carry the
/// English wording, and `Say` turns it into Indonesian when the player chose "id".
///
/// Long-lived: it sits on an object of the boot scene, survives scene changes and is
/// reached through `GameLanguage::gl`. The chosen code is kept under the preference key
/// "GameLanguage". The rows are content, read from every `texts/*.json` file of the data
/// folders (docs/texts.md) each time the dictionary is built.
class GameLanguage : public Component, public Translator {
 public:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  /// English text to translated text; finds by string_view without building a string.
  using Dictionary = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

  static void describe(TypeBuilder<GameLanguage>& t);

  /// The live instance; cleared when it is destroyed.
  static inline GameLanguage* gl = nullptr;

  /// "en" for English, "id" for Indonesian; any other code is kept and answers in English
  /// from `Say` and in Indonesian from `SayIdEn`.
  std::string currentLanguage = "en";
  /// The Indonesian dictionary, built on start by WordDefine.
  Dictionary langID;

  /// `text` in the chosen language: the Indonesian row in "id" mode ("Untranslated" when
  /// there is none), otherwise `text` itself.
  std::string Say(const std::string& text) const { return translate(text); }
  std::string sayText(const std::string& text) const override { return translate(text); }
  /// `entext` when the language is exactly "en", otherwise `idtext`.
  std::string SayIdEn(const std::string& idtext, const std::string& entext) const;
  /// The value under `text`, or "Untranslated".
  static const std::string& FindInDict(const Dictionary& selectedLang, std::string_view text);
  /// Stores the code under "GameLanguage", then makes it the current one (not validated).
  void Setlanguage(const std::string& langCode);
  void ResetLanguage() { Setlanguage("en"); }
  /// Builds the dictionary from the text files and puts it into `langID`.
  void WordDefine();

  /// What Say returns, without copying: a reference to the dictionary's value, to `text`
  /// or to the fixed "Untranslated". One hash lookup in Indonesian mode, none otherwise.
  const std::string& translate(const std::string& text) const {
    return currentLanguage == kIndonesian ? FindInDict(langID, text) : text;
  }

  /// Reads and checks every texts/*.json file of the data folders, in name order; a file
  /// of an earlier folder shadows the same file of a later one. A file with an error is
  /// logged (naming the file and the row) and none of its rows are taken.
  static Dictionary readTexts(const std::vector<std::filesystem::path>& roots,
                              const std::function<void(const std::string&)>& onError);

  static constexpr const char* kPrefKey = "GameLanguage";
  static constexpr std::string_view kEnglish = "en";
  static constexpr std::string_view kIndonesian = "id";
  static inline const std::string kUntranslated = "Untranslated";

 protected:
  void start() override;
  void onDestroy() override;
};

}  // namespace kb
