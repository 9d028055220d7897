// The two-language dictionary, its text files and the components that follow the language.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "story/game_language.hpp"
#include "story/game_language_buttons.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

// Checks how the dictionary takes its language from the stored preference, translates by exact
// English text, loads rows from text files and feeds the labels, buttons and switchers of a scene.
// A test first writes its scene, texts and prefs to a temporary folder; play() then starts a
// harness on that folder, and gl() reaches the running dictionary through its static instance.
// Whatever the start should see has to be written before play(). The prefs live in a file in the
// folder, so they carry over from one play() to the next within a test.
class LanguageTest : public ::testing::Test {
 protected:
  // The folders are made first because a file stream does not create them. Writing the same path
  // again replaces the old content, which the tests that loop rely on.
  void write(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories((dir.path() / relative).parent_path());
    std::ofstream(dir.file(relative)) << text;
  }
  // Here objects is a whole JSON array, brackets included.
  void scene(const std::string& name, const std::string& objects) {
    write("scenes/" + name + ".json", R"({"scene": ")" + name + R"(", "objects": )" + objects + "}");
  }
  /// A scene with the dictionary first, then `more` objects.
  void languageScene(const std::string& more = "") {
    // The extra text goes inside the array right after the dictionary, so it must be empty or
    // begin with its own comma.
    scene("S", R"([{"name": "Language", "components": [{"type": "GameLanguage"}]})" + more + "]");
  }
  // Writes to the same file that play() opens, as if an earlier run of the game had left the value
  // there.
  void storedPref(const std::string& key, const PrefValue& value) { PrefStore(dir.file("prefs.db")).set(key, value); }

  // Each call builds a new harness in place of the last, so references from an earlier call end
  // here. At least one frame is needed for the components to start.
  SceneHarness& play(int frames = 1) {
    HarnessOptions o;
    o.overlays = {dir.path().string()};
    o.prefsPath = dir.file("prefs.db");
    harness = std::make_unique<SceneHarness>(o);
    EXPECT_TRUE(harness->load("S"));
    harness->runFrames(frames);
    return *harness;
  }
  GameLanguage& gl() {
    // An exception fails just the one test with a clear message, where using a null pointer would
    // end the whole run.
    if (!GameLanguage::gl) throw std::runtime_error("no GameLanguage instance");
    return *GameLanguage::gl;
  }
  std::string label(const std::string& name) { return harness->object(name)->getComponent<Text>()->text; }

  TempDir dir;
  std::unique_ptr<SceneHarness> harness;
};

TEST_F(LanguageTest, FirstStartStoresEnglishAndLogsIt) {
  languageScene();
  auto& h = play();
  EXPECT_EQ(gl().currentLanguage, "en");
  EXPECT_EQ(h.engine().prefs().getString("GameLanguage"), "en");
  // The whole list is compared, so a second info line would fail as well.
  EXPECT_EQ(h.log().texts(LogLevel::Info), std::vector<std::string>{"Current language: en"});
  // The dictionary has moved out of the scene that made it, which is what lets it outlive a scene
  // change.
  EXPECT_EQ(h.object("Language")->sceneName(), "DontDestroyOnLoad");
}

TEST_F(LanguageTest, StoredLanguageIsUsedAndKept) {
  // A code the game has no texts for, such as fr, is neither refused nor replaced by en.
  for (const std::string code : {"id", "fr", ""}) {
    storedPref("GameLanguage", code);
    languageScene();
    auto& h = play();
    EXPECT_EQ(gl().currentLanguage, code);
    // The default would come back if the key were missing, so a match proves that the value is
    // really stored.
    EXPECT_EQ(h.engine().prefs().getString("GameLanguage", "absent"), code);
    EXPECT_TRUE(h.log().contains("Current language: " + code));
  }
}

TEST_F(LanguageTest, SayTranslatesByExactKeyOnlyInIndonesian) {
  languageScene();
  play();
  struct Case {
    std::string text, id, en;
  };
  // The columns are the text asked for, the answer in Indonesian and the answer in English. Near
  // misses stand beside real keys: a small first letter or a lost leading space is enough to find
  // no row. English gives back the text itself and so needs no row at all.
  const std::vector<Case> cases = {
      {"Crowbar", "Linggis", "Crowbar"},
      {"crowbar", "Untranslated", "crowbar"},
      {"Loading...", "Tunggu sejenak...", "Loading..."},
      {"Skip Dialog", "Lewati", "Skip Dialog"},
      {"Ad has been watched. Try again after later...", "Iklan sudah ditonton. Coba lagi nanti....",
       "Ad has been watched. Try again after later..."},
      {" to enter this door.", " untuk memasuki pintu ini.", " to enter this door."},
      {"to enter this door.", "Untranslated", "to enter this door."},
      {"You need to get the ", "Kamu butuh ", "You need to get the "},
      {"Some word.", "Untranslated", "Some word."},
      {"", "Untranslated", ""}};
  for (const auto& c : cases) {
    gl().Setlanguage("id");
    EXPECT_EQ(gl().Say(c.text), c.id) << c.text;
    gl().Setlanguage("en");
    EXPECT_EQ(gl().Say(c.text), c.en) << c.text;
  }
}

TEST_F(LanguageTest, AnyOtherCodeSaysEnglishButSayIdEnGivesIndonesian) {
  languageScene();
  auto& h = play();
  // The two methods test for different codes: Say translates only for id, while SayIdEn gives
  // English only for en. With fr they therefore disagree, giving Crowbar and Halo. Codes are
  // compared with their case, so ID behaves like fr and not like id.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      // code, Say("Crowbar"), SayIdEn("Halo", "Hello")
      {"en", "Crowbar", "Hello"},
      {"id", "Linggis", "Halo"},
      {"fr", "Crowbar", "Halo"},
      {"ID", "Crowbar", "Halo"},
      {"", "Crowbar", "Halo"}};
  for (const auto& [code, say, sayIdEn] : cases) {
    gl().Setlanguage(code);
    EXPECT_EQ(h.engine().prefs().getString("GameLanguage", "absent"), code);
    EXPECT_EQ(gl().Say("Crowbar"), say) << code;
    EXPECT_EQ(gl().SayIdEn("Halo", "Hello"), sayIdEn) << code;
  }
  gl().ResetLanguage();
  EXPECT_EQ(h.engine().prefs().getString("GameLanguage"), "en");
}

TEST_F(LanguageTest, AStoredValueOfAnotherTypeReadsAsEnglishIsLoggedOnceAndIsKept) {
  storedPref("GameLanguage", 7);
  languageScene();
  auto& h = play();
  h.allowProblems();
  EXPECT_EQ(gl().currentLanguage, "en");
  h.engine().loadScene("S");  // a second dictionary starts and reads the key again
  h.runFrames(2);
  EXPECT_EQ(gl().gameObject().sceneName(), "DontDestroyOnLoad");
  EXPECT_EQ(gl().currentLanguage, "en");
  EXPECT_EQ(gl().Say("Crowbar"), "Crowbar");
  // The key is read once by each of the two dictionaries, yet exactly one error line may appear.
  EXPECT_EQ(h.log().texts(LogLevel::Error),
            std::vector<std::string>{"Preference 'GameLanguage' is not a string; using the default"});
  // The stored number stays as it was. This differs from a first start, where the missing key is
  // filled in with en.
  EXPECT_EQ(h.engine().prefs().get("GameLanguage"), std::optional<PrefValue>(7));
}

TEST_F(LanguageTest, LabelsFollowALanguageButtonInTheNextFrame) {
  // Play has a row in the dictionary. Odd differs from it by one small letter and so has none, and
  // Plain gives no defaultText, which leaves the component's own default to show.
  languageScene(R"(,
      {"name": "Play", "components": [{"type": "Text", "text": "?"}, {"type": "Say", "defaultText": "Play Now"}]},
      {"name": "Odd", "components": [{"type": "Text"}, {"type": "Say", "defaultText": "Play now"}]},
      {"name": "Plain", "components": [{"type": "Text", "text": "?"}, {"type": "Say"}]},
      {"name": "ToId", "components": [{"type": "GameLanguageButtons"}, {"type": "Button",
          "onClick": [{"target": "ToId", "component": "GameLanguageButtons", "method": "SetLang", "arg": "id"}]}]},
      {"name": "ToEn", "components": [{"type": "GameLanguageButtons"}, {"type": "Button",
          "onClick": [{"target": "ToEn", "component": "GameLanguageButtons", "method": "SetLang", "arg": "en"}]}]})");
  auto& h = play();
  EXPECT_EQ(label("Play"), "Play Now");
  EXPECT_EQ(label("Odd"), "Play now");
  EXPECT_EQ(label("Plain"), "Default Text");
  // The click stores the language at once, but a label looks it up in its own update, so its text
  // lags behind until a frame has run.
  h.object("ToId")->getComponent<Button>()->click();
  EXPECT_EQ(h.engine().prefs().getString("GameLanguage"), "id");
  EXPECT_EQ(label("Play"), "Play Now");  // not before the next frame's update
  h.runFrames(1);
  EXPECT_EQ(label("Play"), "Mainkan");
  EXPECT_EQ(label("Odd"), "Untranslated");
  // Going back works only if a label keeps its English key apart from the text shown, since
  // Mainkan is not a key to translate from.
  h.object("ToEn")->getComponent<Button>()->click();
  h.runFrames(1);
  EXPECT_EQ(label("Play"), "Play Now");
}

TEST_F(LanguageTest, WithoutADictionaryLabelsShowTheirKeyAndButtonsSaySo) {
  // There is no dictionary in this scene, so gl() would throw here; the label and the button
  // component have to cope by themselves.
  scene("S", R"([{"name": "Play", "components": [{"type": "Text", "text": "?"}, {"type": "Say", "defaultText": "Play Now"},
      {"type": "GameLanguageButtons"}]}])");
  auto& h = play();
  h.allowProblems();
  EXPECT_EQ(label("Play"), "Play Now");
  h.object("Play")->getComponent<GameLanguageButtons>()->SetLang("id");
  // The request is dropped as a whole: the choice is not stored for a later start either.
  EXPECT_FALSE(h.engine().prefs().hasKey("GameLanguage"));
  EXPECT_EQ(h.log().texts(LogLevel::Error),
            std::vector<std::string>{"GameLanguageButtons: no GameLanguage; language not set to id"});
}

TEST_F(LanguageTest, SwitcherShowsTheIndonesianVariantOnlyForId) {
  // The scene starts with PageId on and PageEn off, so id leaves both as they are, while en and fr
  // both need them swapped.
  for (const auto& [code, idShown] : std::vector<std::pair<std::string, bool>>{{"id", true}, {"en", false}, {"fr", false}}) {
    storedPref("GameLanguage", code);
    languageScene(R"(,
        {"name": "Page", "components": [{"type": "Switcher", "idel": {"ref": "PageId"}, "enel": {"ref": "PageEn"}}]},
        {"name": "PageId"}, {"name": "PageEn", "active": false})");
    auto& h = play();
    EXPECT_EQ(h.object("PageId")->activeSelf(), idShown) << code;
    EXPECT_EQ(h.object("PageEn")->activeSelf(), !idShown) << code;
    // The opposite language is chosen on purpose: a switcher that followed changes would swap the
    // pages in the next frame.
    gl().Setlanguage(idShown ? "en" : "id");  // acts once per scene load, not on a change
    h.runFrames(1);
    EXPECT_EQ(h.object("PageId")->activeSelf(), idShown) << code;
  }
}

TEST_F(LanguageTest, TextFilesAddRowsAndAnOverlayFileReplacesItsNamesake) {
  // The padded row checks that spaces around a text belong to the key and to the translation, and
  // are not trimmed on loading.
  write("texts/story.json", R"({"rows": [{"en": "Ujang: Where am I?", "id": "Ujang: Aku di mana?"},
                                         {"en": "  padded  ", "id": "  berspasi  "}]})");
  // A file in a folder below texts is loaded too.
  write("texts/more/objectives.json", R"({"rows": [{"en": "Find the Crowbar", "id": "Cari Linggis"}]})");
  // An empty list is enough to hide the project's file of the same name, because files are
  // replaced whole and their rows are not merged.
  write("texts/title.json", R"({"rows": []})");
  languageScene();
  play();
  gl().Setlanguage("id");
  EXPECT_EQ(gl().Say("Ujang: Where am I?"), "Ujang: Aku di mana?");
  EXPECT_EQ(gl().Say("  padded  "), "  berspasi  ");
  EXPECT_EQ(gl().Say("padded"), "Untranslated");
  EXPECT_EQ(gl().Say("Find the Crowbar"), "Cari Linggis");
  EXPECT_EQ(gl().Say("Crowbar"), "Linggis");                                // the project's rows stay
  EXPECT_EQ(gl().Say("Kumbaring: The Haunted Road"), "Untranslated");     // title.json is shadowed
}

TEST_F(LanguageTest, ABrokenTextFileIsRejectedWholeWithItsPlaceNamed) {
  // Builds a valid JSON row whose id is an array of 100001 ones, about 200,000 characters, to see
  // that an error message does not quote all of it. The string has to outlive the table below,
  // which keeps only a pointer to its characters.
  std::string longValue = R"({"rows": [{"en": "A", "id": [1)";
  for (int i = 0; i < 100000; ++i) longValue += ",1";
  longValue += "]}]}";
  struct Case {
    const char* text;
    const char* error;  // after "Texts not loaded: <file>: "
  };
  // Each error is only the beginning of the expected message, since the rest may hold parser
  // wording, a shortened value or the place of another file. In the last case the clash is with a
  // row of the project's own texts, so duplicates are looked for across files and not just within
  // one.
  const std::vector<Case> cases = {
      {R"({"rows": [{"en": "A", "id": "a"}, )", "bad JSON: "},
      {R"([{"en": "A", "id": "a"}])", "expected a JSON object {\"rows\": [...]}"},
      {R"({"rows": [], "lang": "id"})", "unknown key 'lang'"},
      {R"({"rows": {"A": "a"}})", "\"rows\" must be an array"},
      {R"({"rows": [{"en": "A", "id": "a"}, ["B", "b"]]})", "rows[1]: expected an object {\"en\": \"...\", \"id\": \"...\"}"},
      {R"({"rows": [{"en": "A", "id": "a"}, {"en": "B"}]})", "rows[1]: missing \"id\""},
      {R"({"rows": [{"en": "A", "id": 3}]})", "rows[0]: \"id\" must be a string, got 3"},
      {longValue.c_str(), "rows[0]: \"id\" must be a string, got [1,1,1,"},  // quoted short
      {R"({"rows": [{"en": "", "id": "a"}]})", "rows[0]: \"en\" is empty"},
      {R"({"rows": [{"en": "A", "id": "a", "note": "x"}]})", "rows[0]: unknown key 'note'"},
      {R"({"rows": [{"en": "A", "id": "a"}, {"en": "A", "id": "b"}]})", "rows[1]: duplicate English text \"A\" (also rows[0])"},
      {R"({"rows": [{"en": "A", "id": "a"}, {"en": "Crowbar", "id": "b"}]})", "rows[1]: duplicate English text \"Crowbar\" (also "}};
  for (const auto& c : cases) {
    // The same file name is used every time, so only one broken file is present in each round and
    // a single error is expected.
    write("texts/zz_broken.json", c.text);
    languageScene();
    auto& h = play();
    h.allowProblems();
    const auto errors = h.log().texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << c.text;
    const std::string prefix = "Texts not loaded: " + dir.file("texts/zz_broken.json") + ": " + c.error;
    EXPECT_EQ(errors[0].substr(0, prefix.size()), prefix) << errors[0].substr(0, 300);
    // Leaves up to 300 characters after the fixed part, far below the length of the long value.
    EXPECT_LT(errors[0].size(), prefix.size() + 300) << "a value from the file is quoted short";
    gl().Setlanguage("id");
    // Several cases hold a good row for A before the bad one, for example the file whose rows[1]
    // lacks an id. That good row must be dropped along with the rest.
    EXPECT_EQ(gl().Say("A"), "Untranslated") << c.text;  // none of the file's rows
    EXPECT_EQ(gl().Say("Crowbar"), "Linggis") << c.text;  // the other files load
  }
}

}  // namespace
}  // namespace kb::test
