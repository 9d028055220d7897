#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace kb {

/// A fixed character substitution for texts kept in the preference store: every ASCII
/// letter and digit becomes its four-character code, any other character stays as it is,
/// and each is followed by `separator`. Its object survives scene changes; callers reach it
/// through `MoxtelPrefsCoder::me` once it has started.
///
/// The table is part of the stored data: changing a code makes every stored value written
/// with it unreadable. Characters are taken whole (a UTF-8 sequence is one character).
class MoxtelPrefsCoder : public Component {
 public:
  static void describe(TypeBuilder<MoxtelPrefsCoder>& t);
  MoxtelPrefsCoder();

  static inline MoxtelPrefsCoder* me = nullptr;
  /// Exactly one character, found in no code.
  std::string separator = "s";

  std::string Encrypt(const std::string& text) const;
  std::string Decrypt(const std::string& text) const;
  /// The coded form of one character (a UTF-8 sequence), separator included.
  std::string CharEncrypt(const std::string& c) const;
  /// The plain form of one code; anything that is no code comes back unchanged.
  std::string CharDecrypt(const std::string& part) const;
  /// Stores the coded `value` under the coded `key`.
  void SetString(const std::string& key, const std::string& value);
  /// The decoded text under the coded `key`; the empty text when the key is missing.
  std::string GetString(const std::string& key) const;

  /// The 62 entries "<character>-<code>": a-z, A-Z, 0-9 in this order.
  static const std::vector<std::string>& table();

 protected:
  void start() override;
  void onDestroy() override;

 private:
  std::vector<std::string> definitions;
};

}  // namespace kb
