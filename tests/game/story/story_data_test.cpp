// Checks of the content as a whole, over every scene, template and text file of a data
// folder: every text a player can read has a dictionary row (so Indonesian never shows
// "Untranslated" and no label is left without its wording), every door, jumper, set-piece and timed change names a scene or a
// template that exists, and every locked door's item can be collected before the door is
// reached on the way from "IntroScene". Each check runs on the project's data and on a
// small folder made to fail it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "items/object_pickup.hpp"
#include "platform/json.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

namespace fs = std::filesystem;

struct DataFile {
  std::string path;  // as shown in problems: scenes/X.json, resources/Y.json
  Json json;
};

Json readJsonFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

std::vector<DataFile> filesUnder(const fs::path& root, const std::string& folder) {
  std::vector<DataFile> out;
  if (!fs::exists(root / folder)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root / folder))
    if (e.is_regular_file() && e.path().extension() == ".json")
      out.push_back({fs::relative(e.path(), root).generic_string(), readJsonFile(e.path())});
  std::sort(out.begin(), out.end(), [](const DataFile& a, const DataFile& b) { return a.path < b.path; });
  return out;
}

/// Calls `visit(object, place)` for every object of a scene or template file.
template <typename Visit>
void eachObject(const DataFile& file, Visit visit) {
  std::function<void(const Json&, const std::string&)> walk = [&](const Json& o, const std::string& place) {
    visit(o, place + " '" + o.value("name", std::string()) + "'");
    if (o.contains("children"))
      for (std::size_t i = 0; i < o["children"].size(); ++i)
        walk(o["children"][i], place + ".children[" + std::to_string(i) + "]");
  };
  if (file.json.contains("objects")) {
    for (std::size_t i = 0; i < file.json["objects"].size(); ++i)
      walk(file.json["objects"][i], file.path + ": objects[" + std::to_string(i) + "]");
  } else {
    walk(file.json, file.path + ": root");
  }
}

const Json* component(const Json& o, const std::string& type) {
  if (!o.contains("components")) return nullptr;
  for (const Json& c : o["components"])
    if (c.value("type", std::string()) == type) return &c;
  return nullptr;
}

std::set<std::string> dictionary(const fs::path& root) {
  std::set<std::string> keys;
  for (const DataFile& f : filesUnder(root, "texts"))
    for (const Json& row : f.json["rows"]) keys.insert(row["en"].get<std::string>());
  return keys;
}

bool hasLetters(const std::string& text) {
  return std::count_if(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); }) > 1;
}

/// Texts a player reads without a row of their own: language names, shown in their own
/// language whichever is chosen, and the kit's labels that it words in Indonesian only.
const std::set<std::string> kSameInBothLanguages = {"English", "Bahasa Indonesia", "Mendaftar...", "Acak"};

std::vector<std::string> untranslatedTexts(const fs::path& root) {
  const std::set<std::string> keys = dictionary(root);
  std::vector<std::string> problems;
  auto need = [&](const std::string& text, const std::string& where) {
    if (!keys.count(text)) problems.push_back(where + ": no dictionary row for \"" + text + "\"");
  };
  // The messages the pickup, the doors and the car put together in code.
  for (const char* text : {"You've found the ", "You need to get the ", " to enter this door.",
                           "You need Angkot Key to enter the car.", "Angkot Key"})
    need(text, "code");
  for (const ObjectPickup::LockedDoor& d : ObjectPickup::kLockedDoors)
    need(d.item, std::string("code: the item of the locked door ") + d.door);

  std::vector<DataFile> files = filesUnder(root, "scenes");
  for (DataFile& f : filesUnder(root, "resources")) files.push_back(std::move(f));
  for (const DataFile& f : files) {
    // Variants a Switcher picks by language are written in their language already.
    std::set<std::string> variants;
    eachObject(f, [&](const Json& o, const std::string&) {
      if (const Json* s = component(o, "Switcher"))
        for (const char* field : {"idel", "enel"})
          if (s->contains(field) && (*s)[field].is_object())
            variants.insert(fs::path((*s)[field]["ref"].get<std::string>()).filename().string());
    });
    eachObject(f, [&](const Json& o, const std::string& where) {
      const std::string name = o.value("name", std::string());
      if (const Json* say = component(o, "Say")) need(say->value("defaultText", std::string("Default Text")), where);
      const Json* text = component(o, "Text");
      if (text && !component(o, "Say") && !variants.count(name)) {
        const std::string shown = text->value("text", std::string());
        if (hasLetters(shown) && !kSameInBothLanguages.count(shown)) need(shown, where);
      }
      if (o.value("tag", std::string()) == "CollectibleItem") need(name, where + " (an item's name)");
    });
  }
  return problems;
}

/// Where a scene leads: each exit names a scene and, for a locked door, the item.
struct Exit {
  std::string scene;
  std::string item;
  std::string where;
};

struct SceneFacts {
  std::vector<Exit> exits;
  std::set<std::string> items;
  std::vector<std::string> actions;  // action markers it stores or triggers
  std::vector<std::string> where;    // where each action is named
  bool needsCarKey = false;
};

std::map<std::string, SceneFacts> sceneFacts(const fs::path& root) {
  std::map<std::string, SceneFacts> facts;
  for (const DataFile& f : filesUnder(root, "scenes")) {
    SceneFacts& s = facts[fs::path(f.path).stem().string()];
    eachObject(f, [&](const Json& o, const std::string& where) {
      const std::string name = o.value("name", std::string());
      const std::string tag = o.value("tag", std::string());
      auto exit = [&](const std::string& scene, const std::string& item = "") { s.exits.push_back({scene, item, where}); };
      if (tag == "Door") {
        const char* item = ObjectPickup::requiredItem(name);
        exit(name.substr(0, name.find('-')), item ? item : "");
      }
      if (tag == "SceneJumper") exit(name);
      if (tag == "CollectibleItem") s.items.insert(name);
      if (tag == "ActionTrigger") {
        s.actions.push_back(name);
        s.where.push_back(where);
      }
      if (const Json* c = component(o, "ChangeSceneAfterSeconds")) exit(c->value("sceneName", std::string("Scene")));
      if (const Json* c = component(o, "LaptopSlideshow"); c && !c->value("nextScene", std::string()).empty())
        exit(c->value("nextScene", std::string()));
      if (const Json* c = component(o, "JumpscareDetector")) exit(c->value("targetScene", std::string("Jumpscare")));
      if (const Json* c = component(o, "enemymover")) exit(c->value("sceneToGo", std::string("Jumpscare")));
      if (component(o, "TriggerDetector")) exit("Jumpscare");
      if (const Json* c = component(o, "SceneActionSetter")) {
        s.actions.push_back(c->value("actionToSet", std::string()));
        s.where.push_back(where);
      }
      if (component(o, "PlayerCarRig")) s.needsCarKey = true;
      if (const Json* c = component(o, "Button"); c && c->contains("onClick"))
        for (const Json& h : (*c)["onClick"]) {
          const std::string method = h.value("method", std::string());
          if ((method == "OpenScene" || method == "SkipDialog") && h.contains("arg") && h["arg"].is_string())
            exit(h["arg"].get<std::string>());
        }
    });
  }
  return facts;
}

std::vector<std::string> brokenLinks(const fs::path& root) {
  const auto facts = sceneFacts(root);
  std::vector<std::string> problems;
  for (const auto& [scene, s] : facts) {
    for (const Exit& e : s.exits)
      if (!facts.count(e.scene)) problems.push_back(e.where + ": names the scene \"" + e.scene + "\", which does not exist");
    for (std::size_t i = 0; i < s.actions.size(); ++i) {
      const std::string& action = s.actions[i];
      if (action.empty()) continue;
      const std::string target = action.substr(0, action.find('-'));
      if (!facts.count(target))
        problems.push_back(s.where[i] + ": the set-piece \"" + action + "\" names the scene \"" + target +
                           "\", which does not exist");
    }
  }
  return problems;
}

/// Walks the story from "IntroScene": a scene is reached through any exit of a reached
/// scene that is open or whose item has been collected in a reached scene. A locked door
/// (or a car) in a reached scene whose item is never collected is a dead end.
std::vector<std::string> unreachableItems(const fs::path& root, const std::string& first = "IntroScene") {
  const auto facts = sceneFacts(root);
  std::set<std::string> reached = {first}, items;
  for (bool grew = true; grew;) {
    grew = false;
    for (const std::string& scene : std::set<std::string>(reached)) {
      auto it = facts.find(scene);
      if (it == facts.end()) continue;
      for (const std::string& i : it->second.items) grew |= items.insert(i).second;
      for (const Exit& e : it->second.exits)
        if ((e.item.empty() || items.count(e.item)) && facts.count(e.scene)) grew |= reached.insert(e.scene).second;
    }
  }
  std::vector<std::string> problems;
  for (const std::string& scene : reached) {
    const SceneFacts& s = facts.at(scene);
    for (const Exit& e : s.exits)
      if (!e.item.empty() && !items.count(e.item))
        problems.push_back(e.where + ": the door needs \"" + e.item + "\", which cannot be collected before it");
    if (s.needsCarKey && !items.count("Angkot Key"))
      problems.push_back("scenes/" + scene + ".json: the car needs \"Angkot Key\", which cannot be collected before it");
  }
  return problems;
}

fs::path projectData() { return fs::path(KUMBARING_SOURCE_DIR) / "data"; }

TEST(StoryDataTest, EveryTextAPlayerReadsHasADictionaryRow) {
  EXPECT_EQ(untranslatedTexts(projectData()), std::vector<std::string>{});
}

TEST(StoryDataTest, EveryLinkNamesAnExistingSceneAndEveryLockedDoorCanBeOpened) {
  EXPECT_EQ(brokenLinks(projectData()), std::vector<std::string>{});
  EXPECT_EQ(unreachableItems(projectData()), std::vector<std::string>{});
}

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(StoryDataTest, ChecksNameTheFileAndObjectOfEachFault) {
  TempDir dir;
  const fs::path root = dir.path();
  write(root / "texts/t.json", R"({"rows": [{"en": "Silver Key", "id": "Kunci Perak"}]})");
  // The crowbar lies beyond the door it opens; the jumper and the action lead nowhere.
  write(root / "scenes/IntroScene.json", R"({"objects": [
    {"name": "RumahTambalBan-StartPoint1", "tag": "Door"},
    {"name": "Nowhere", "tag": "SceneJumper"},
    {"name": "Gone-Action1", "tag": "ActionTrigger"},
    {"name": "Sign", "components": [{"type": "Text", "text": "Beware"}]},
    {"name": "Hint", "components": [{"type": "Text", "text": "x"}, {"type": "Say", "defaultText": "Go on."}]}]})");
  write(root / "scenes/RumahTambalBan.json", R"({"objects": [
    {"name": "Crowbar", "tag": "CollectibleItem"},
    {"name": "Candi-StartPoint1", "tag": "Door"},
    {"name": "Silver Key", "tag": "CollectibleItem"}]})");
  write(root / "resources/Line.json", R"({"name": "Line", "children": [
    {"name": "Words", "components": [{"type": "Say", "defaultText": "Hush."}]}]})");

  const auto texts = untranslatedTexts(root);
  for (const std::string& expected :
       {std::string("scenes/IntroScene.json: objects[3] 'Sign': no dictionary row for \"Beware\""),
        std::string("scenes/IntroScene.json: objects[4] 'Hint': no dictionary row for \"Go on.\""),
        std::string("scenes/RumahTambalBan.json: objects[0] 'Crowbar' (an item's name): no dictionary row for \"Crowbar\""),
        std::string("resources/Line.json: root.children[0] 'Words': no dictionary row for \"Hush.\""),
        std::string("code: the item of the locked door CarDriving: no dictionary row for \"Important Key 2\"")})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  for (const std::string& p : texts) EXPECT_EQ(p.find("Silver Key\""), std::string::npos) << p;

  EXPECT_EQ(brokenLinks(root),
            (std::vector<std::string>{
                "scenes/IntroScene.json: objects[1] 'Nowhere': names the scene \"Nowhere\", which does not exist",
                "scenes/IntroScene.json: objects[2] 'Gone-Action1': the set-piece \"Gone-Action1\" names the scene "
                "\"Gone\", which does not exist",
                "scenes/RumahTambalBan.json: objects[1] 'Candi-StartPoint1': names the scene \"Candi\", which does not exist"}));
  EXPECT_EQ(unreachableItems(root),
            (std::vector<std::string>{"scenes/IntroScene.json: objects[0] 'RumahTambalBan-StartPoint1': the door needs "
                                      "\"Crowbar\", which cannot be collected before it"}))
      << "the temple's door behind it is never reached, so it is not reported";
}

}  // namespace
}  // namespace kb::test
