#pragma once
#include <string>

namespace kb {

/// The two-language dictionary as the game state sees it: story/ GameLanguage, above core/,
/// implements it and publishes itself in `current` beside `GameLanguage::gl`.
class Translator {
 public:
  /// What the dictionary's `Say` gives for `text`.
  virtual std::string sayText(const std::string& text) const = 0;

  /// The live dictionary; null before it starts and after it is destroyed.
  static inline const Translator* current = nullptr;
  /// `text` through the live dictionary, or `text` itself when there is none.
  static std::string SayOrKeep(const std::string& text) { return current ? current->sayText(text) : text; }

 protected:
  ~Translator() = default;
};

}  // namespace kb
