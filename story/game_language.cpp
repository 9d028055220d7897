/*
 * Holds the chosen language and a dictionary from English text to its translation. start() makes
 * this object the current translator, restores the language from the preferences, then has
 * WordDefine() fill the dictionary through readTexts(). That collects the JSON files below each
 * root's "texts" folder and merges their rows, each file being checked as a whole by
 * parseTextFile(). A file that fails the check is reported and left out, and the others still
 * load.
 */
#include "story/game_language.hpp"

#include <algorithm>
#include <map>

#include "platform/engine.hpp"
#include "platform/files.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(GameLanguage);

namespace {

/// Where a key was first defined, for duplicate reports.
struct RowPlace {
  std::string file;
  std::size_t row;
};

std::string rowName(std::size_t i) { return "rows[" + std::to_string(i) + "]"; }

/// Checks one text file and returns its rows; throws DataError naming the place.
std::vector<std::pair<std::string, std::string>> parseTextFile(
    const std::string& file, const std::string& text,
    const std::unordered_map<std::string, RowPlace>& known) {
  std::string error;
  auto parsed = parseJson(text, &error);
  if (!parsed) throw DataError(file + ": bad JSON: " + error);
  if (!parsed->is_object()) throw DataError(file + ": expected a JSON object {\"rows\": [...]}");
  for (auto it = parsed->begin(); it != parsed->end(); ++it)
    if (it.key() != "rows") throw DataError(file + ": unknown key '" + it.key() + "'");
  auto rows = parsed->find("rows");
  if (rows == parsed->end() || !rows->is_array()) throw DataError(file + ": \"rows\" must be an array");

  std::vector<std::pair<std::string, std::string>> out;
  // Catches repeats within this file, while `known` catches repeats of rows from files already
  // merged.
  std::unordered_map<std::string, std::size_t> here;
  for (std::size_t i = 0; i < rows->size(); ++i) {
    const Json& row = (*rows)[i];
    const std::string place = file + ": " + rowName(i);
    if (!row.is_object()) throw DataError(place + ": expected an object {\"en\": \"...\", \"id\": \"...\"}");
    for (auto it = row.begin(); it != row.end(); ++it)
      if (it.key() != "en" && it.key() != "id") throw DataError(place + ": unknown key '" + it.key() + "'");
    for (const char* member : {"en", "id"}) {
      auto m = row.find(member);
      if (m == row.end()) throw DataError(place + ": missing \"" + member + "\"");
      if (!m->is_string()) throw DataError(place + ": \"" + member + "\" must be a string, got " + jsonTextPrefix(*m));
      if (m->get<std::string>().empty()) throw DataError(place + ": \"" + member + "\" is empty");
    }
    std::string en = row["en"].get<std::string>();
    if (auto d = here.find(en); d != here.end())
      throw DataError(place + ": duplicate English text \"" + en + "\" (also " + rowName(d->second) + ")");
    if (auto d = known.find(en); d != known.end())
      throw DataError(place + ": duplicate English text \"" + en + "\" (also " + d->second.file + ": " +
                      rowName(d->second.row) + ")");
    // Has to copy the key before the next line moves it away.
    here.emplace(en, i);
    out.emplace_back(std::move(en), row["id"].get<std::string>());
  }
  return out;
}

}  // namespace

void GameLanguage::describe(TypeBuilder<GameLanguage>& t) {
  t.field("currentLanguage", &GameLanguage::currentLanguage)
      .method("Setlanguage", &GameLanguage::Setlanguage)
      .method("ResetLanguage", &GameLanguage::ResetLanguage)
      .method("WordDefine", &GameLanguage::WordDefine);
}

// The object outlives scene changes, so the language and dictionary stay loaded.
void GameLanguage::start() {
  engine().dontDestroyOnLoad(&gameObject());
  gl = this;
  Translator::current = this;
  PrefStore& prefs = engine().prefs();
  // A value of another type under the key reads as English (logged once by the store) and
  // is left as it is: only the player's choice writes the key.
  if (prefs.hasKey(kPrefKey))
    currentLanguage = prefs.getString(kPrefKey, std::string(kEnglish));
  else
    ResetLanguage();
  Log::info("Current language: " + currentLanguage);
  WordDefine();
}

void GameLanguage::onDestroy() {
  // Clears the pointers only if they still point here, so another instance that has since taken
  // over stays registered.
  if (gl == this) gl = nullptr;
  if (Translator::current == this) Translator::current = nullptr;
}

std::string GameLanguage::SayIdEn(const std::string& idtext, const std::string& entext) const {
  // Any code other than the English one selects the Indonesian text.
  return currentLanguage == kEnglish ? entext : idtext;
}

// The result refers into the dictionary or to kUntranslated, so a reference to an entry must not
// be kept across a WordDefine() call, which replaces langID.
const std::string& GameLanguage::FindInDict(const Dictionary& selectedLang, std::string_view text) {
  auto it = selectedLang.find(text);
  return it == selectedLang.end() ? kUntranslated : it->second;
}

// Saves the choice and applies it at once. The dictionary is not read again, as its content does
// not depend on the language.
void GameLanguage::Setlanguage(const std::string& langCode) {
  engine().prefs().setString(kPrefKey, langCode);
  currentLanguage = langCode;
}

void GameLanguage::WordDefine() {
  langID = readTexts(engine().resources().roots(), [this](const std::string& e) { engine().reportDataError(e); });
}

// Earlier roots take precedence by relative file name: if two roots both hold texts/menu.json,
// only the first root's file is read, and the two are not merged row by row.
GameLanguage::Dictionary GameLanguage::readTexts(const std::vector<std::filesystem::path>& roots,
                                                 const std::function<void(const std::string&)>& onError) {
  // Relative file name to the file that wins: the first folder holding it.
  std::map<std::string, std::filesystem::path> files;
  for (const auto& root : roots) {
    const auto dir = root / "texts";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    // With the error_code overloads, a folder that cannot be walked ends the search of that root
    // instead of throwing.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
      // emplace() leaves an existing entry alone, which is what lets the first root win.
      files.emplace(it->path().lexically_relative(dir).generic_string(), it->path());
    }
  }

  Dictionary dict;
  std::unordered_map<std::string, RowPlace> places;
  // The map iterates in name order, so which of two files is blamed for a duplicate does not
  // depend on the directory order.
  for (const auto& [name, path] : files) {
    const std::string file = path.string();
    try {
      // All rows are checked before any is added, so a bad file leaves no partial entries. One
      // duplicate of an earlier file's text drops this whole file, while the earlier one stays.
      auto rows = parseTextFile(file, readTextFile(path).value_or(""), places);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        // Copies the key, so it must come before the line that moves it into the dictionary.
        places.emplace(rows[i].first, RowPlace{file, i});
        dict.emplace(std::move(rows[i].first), std::move(rows[i].second));
      }
    } catch (const DataError& e) {
      onError(std::string("Texts not loaded: ") + e.what());
    }
  }
  return dict;
}

}  // namespace kb
