#pragma once
#include <string>

#include "platform/type_registry.hpp"

namespace kb {

/// A text input field of the UI model. Typing replaces `text` (bounded by `characterLimit`
/// when it is above 0, counted in UTF-16 units as phones count them) and raises
/// `onValueChanged`; finishing the edit raises `onEndEdit`.
class InputField : public Component {
 public:
  static void describe(TypeBuilder<InputField>& t);
  const std::string& text() const { return text_; }
  void setText(std::string text);
  /// The player typed `text` and confirmed it.
  void Type(const std::string& typed);

  int characterLimit = 0;
  SceneEvent onValueChanged;
  SceneEvent onEndEdit;

 private:
  std::string text_;
};

/// Number of UTF-16 code units of a UTF-8 text (how phones and C# count length).
std::size_t utf16Length(const std::string& utf8);
/// The longest prefix of `utf8` with at most `units` UTF-16 code units, whole characters.
std::string utf16Prefix(const std::string& utf8, std::size_t units);

}  // namespace kb
