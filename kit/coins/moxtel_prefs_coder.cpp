/*
 * Codes text one character at a time by looking it up in a table, and decodes it by splitting at
 * the separator and looking each piece up the other way. Both directions depend on the same table
 * and separator, so text coded with one separator cannot be read back with another. Start
 * publishes the coder in `me`, which the wallet checks before it loads or saves. The string
 * helpers at the end apply the coding to key and value alike.
 */
#include "kit/coins/moxtel_prefs_coder.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"
#include "platform/utf8.hpp"

namespace kb {

KB_COMPONENT(MoxtelPrefsCoder);

namespace {

// Codes use lower-case letters and digits, but never "s", the default separator.
const std::vector<std::string> kTable = {
    "a-wqjy", "b-ywbo", "c-uhd1", "d-xufl", "e-hbmv", "f-apuu", "g-10n4", "h-y1pd",
    "i-qyrz", "j-on9j", "k-2dzb", "l-w80y", "m-g13w", "n-dhld", "o-tvn8", "p-aw9b",
    "q-ppyy", "r-82cj", "s-eqqa", "t-4qif", "u-pvx3", "v-4zde", "w-tok6", "x-1llt",
    "y-dd3w", "z-ezy1", "A-gtay", "B-mknv", "C-j1ex", "D-v2rf", "E-c159", "F-uup1",
    "G-9kfu", "H-u7ol", "I-2zym", "J-24bp", "K-agyi", "L-vxp8", "M-428b", "N-dg3l",
    "O-bc8r", "P-d1tm", "Q-a3tl", "R-lqzc", "S-kgaw", "T-jtgv", "U-6yxq", "V-yni0",
    "W-xkra", "X-5v0e", "Y-p02q", "Z-ttk4", "0-954x", "1-vuah", "2-eaka", "3-1au0",
    "4-l9ru", "5-fkbh", "6-3dex", "7-io5v", "8-je6t", "9-g038",
};

/// Splits at the first "-" (the character itself may not be "-", so the first one is the
/// entry's own).
std::pair<std::string, std::string> splitEntry(const std::string& entry) {
  const std::size_t dash = entry.find('-');
  return {entry.substr(0, dash), entry.substr(dash + 1)};
}

// Compares the byte length of the first character with that of the whole string, so a single
// multi-byte character passes. The empty test comes first because there is no character at index 0
// to measure.
bool oneCharacter(const std::string& s) { return !s.empty() && utf8::characterLength(s, 0) == s.size(); }

}  // namespace

void MoxtelPrefsCoder::describe(TypeBuilder<MoxtelPrefsCoder>& t) {
  t.field("separator", &MoxtelPrefsCoder::separator);
}

const std::vector<std::string>& MoxtelPrefsCoder::table() { return kTable; }

// The table is filled at construction rather than on start, so that a caller that codes a
// text before the start never gets the characters back uncoded.
MoxtelPrefsCoder::MoxtelPrefsCoder() : definitions(kTable) {}

// A wrong separator is only reported; the coder is published all the same.
void MoxtelPrefsCoder::start() {
  engine().dontDestroyOnLoad(&gameObject());
  me = this;
  if (!oneCharacter(separator))
    Log::error("MoxtelPrefsCoder: the separator \"" + separator + "\" must be exactly one character");
}

// Empties the slot only if it still points here, so a coder started later stays reachable.
void MoxtelPrefsCoder::onDestroy() {
  if (me == this) me = nullptr;
}

// The match is exact and case-sensitive. A character without an entry, such as "-", is passed
// through and still gets its separator, giving "-s" by default.
std::string MoxtelPrefsCoder::CharEncrypt(const std::string& c) const {
  for (const std::string& entry : definitions) {
    auto [plain, code] = splitEntry(entry);
    if (plain == c) return code + separator;
  }
  return c + separator;
}

// Steps by whole UTF-8 characters, since cutting one into bytes would put separators inside it.
// With the default separator a two-digit text such as "42" becomes ten characters: two codes of
// four, each followed by "s".
std::string MoxtelPrefsCoder::Encrypt(const std::string& text) const {
  std::string coded;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8::characterLength(text, i);
    coded += CharEncrypt(text.substr(i, n));
    i += n;
  }
  return coded;
}

std::string MoxtelPrefsCoder::CharDecrypt(const std::string& part) const {
  for (const std::string& entry : definitions) {
    auto [plain, code] = splitEntry(entry);
    if (code == part) return plain;
  }
  return part;
}

// Coded text ends with a separator, so the last piece is empty; it matches no code, comes back
// empty and adds nothing. Text without any separator is handled as one piece.
std::string MoxtelPrefsCoder::Decrypt(const std::string& text) const {
  std::string plain;
  std::size_t begin = 0;
  for (;;) {
    // An empty separator would be found at `begin` every time and `begin` would never advance, so
    // this case is treated as having no separator and the loop ends after one piece.
    const std::size_t end = separator.empty() ? std::string::npos : text.find(separator, begin);
    const std::string piece = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    const std::string decoded = CharDecrypt(piece);
    Log::info("MoxtelPrefsCoder: decoded piece \"" + decoded + "\"");
    plain += decoded;
    if (end == std::string::npos) return plain;
    begin = end + separator.size();
  }
}

// Coding is repeatable: the same key gives the same stored key each time, which is how `GetString`
// finds the value again without decoding any keys.
void MoxtelPrefsCoder::SetString(const std::string& key, const std::string& value) {
  engine().prefs().setString(Encrypt(key), Encrypt(value));
}

std::string MoxtelPrefsCoder::GetString(const std::string& key) const {
  return Decrypt(engine().prefs().getString(Encrypt(key), ""));
}

}  // namespace kb
