// Every asset the game's data names is there and readable: clips, models, textures and
// sprites named by scenes, templates and dressings; every model loads with triangles; and
// every voice clip has its Indonesian twin (voices/NAME.ogg and voices/id/NAME.ogg).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/json.hpp"
#include "platform/render/dressing.hpp"
#include "platform/render/model.hpp"
#include "platform/render/primitive_meshes.hpp"
#include "platform/resources.hpp"

namespace kb::test {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(KUMBARING_SOURCE_DIR) / "data";

struct Named {
  std::string kind;  // clip, mesh, texture, sprite
  std::string name;
  std::string where;
};

// Walks any JSON value: a key of one of the asset kinds with a non-empty string names an
// asset, wherever it sits (components, dressing rules, nested lists).
void collect(const Json& j, const std::string& where, std::vector<Named>& out) {
  if (j.is_object()) {
    // An animation choice {"when", "clip"} names a clip of a model, not a sound (checked
    // against its model by the skinning tests).
    if (j.contains("when")) return;
    for (const auto& [key, value] : j.items()) {
      if ((key == "clip" || key == "mesh" || key == "texture" || key == "sprite") && value.is_string() &&
          !value.get<std::string>().empty())
        out.push_back({key, value.get<std::string>(), where});
      else
        collect(value, where, out);
    }
  } else if (j.is_array()) {
    for (const auto& e : j) collect(e, where, out);
  }
}

std::vector<Named> namedAssets() {
  std::vector<Named> out;
  for (const char* folder : {"scenes", "resources"})
    for (const auto& entry : fs::recursive_directory_iterator(kData / folder)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      auto json = parseJson(text.str());
      if (!json) {
        ADD_FAILURE() << entry.path() << " is not JSON";
        continue;
      }
      collect(*json, fs::relative(entry.path(), kData).string(), out);
    }
  return out;
}

TEST(Assets, EveryNamedAssetExists) {
  Resources resources({kData});
  std::vector<Named> assets = namedAssets();
  ASSERT_FALSE(assets.empty());
  for (const Named& a : assets) {
    bool found = false;
    if (a.kind == "clip")
      found = resources.locate("resources/" + a.name).has_value();
    else if (a.kind == "mesh")
      found = isPrimitiveMesh(a.name) || (a.where.starts_with("resources/dressing/") && a.name == "none") ||
              resources.asset(a.name, ".glb") || resources.asset(a.name, ".gltf");
    else
      found = resources.asset(a.name, ".png") || resources.asset(a.name, ".jpg");
    EXPECT_TRUE(found) << a.where << " names the " << a.kind << " '" << a.name << "', which is missing";
  }
}

TEST(Assets, EveryModelLoadsWithTriangles) {
  int models = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kData / "resources")) {
    const auto ext = entry.path().extension();
    if (ext != ".glb" && ext != ".gltf") continue;
    ++models;
    std::string error;
    auto model = loadGltfModel(entry.path().string(), &error);
    ASSERT_TRUE(model) << entry.path() << ": " << error;
    EXPECT_FALSE(model->parts.empty()) << entry.path();
    EXPECT_GT(model->boundsRadius, 0.05f) << entry.path();
  }
  EXPECT_GT(models, 0);
}

TEST(Assets, EveryVoiceClipHasBothLanguages) {
  const fs::path voices = kData / "resources" / "voices";
  ASSERT_TRUE(fs::is_directory(voices));
  std::set<std::string> english, indonesian;
  for (const auto& e : fs::directory_iterator(voices))
    if (e.path().extension() == ".ogg") english.insert(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(voices / "id"))
    if (e.path().extension() == ".ogg") indonesian.insert(e.path().filename().string());
  EXPECT_EQ(english, indonesian);
  for (const Named& a : namedAssets()) {
    if (a.kind == "clip" && a.name.starts_with("voices/")) {
      EXPECT_TRUE(indonesian.count(a.name.substr(7))) << a.where << ": no voices/id/ twin of " << a.name;
    }
  }
}

Json readJson(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  auto json = parseJson(text.str());
  return json ? *json : Json();
}

// Names and slash paths ("Parent/Child") of a scene's objects, nested ones included.
void objectNames(const Json& objects, const std::string& parent, std::vector<std::string>& out) {
  if (!objects.is_array()) return;
  for (const Json& o : objects) {
    if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) continue;
    const std::string path = parent.empty() ? o["name"].get<std::string>() : parent + "/" + o["name"].get<std::string>();
    out.push_back(path);
    if (o.contains("children")) objectNames(o["children"], path, out);
  }
}

// A rule that matches nothing is a typo or a renamed stand-in: the art silently goes.
TEST(Assets, EveryDressingRuleDressesSomethingInItsScene) {
  for (const auto& entry : fs::directory_iterator(kData / "resources" / "dressing")) {
    const std::string scene = entry.path().stem().string();
    const fs::path scenePath = kData / "scenes" / (scene + ".json");
    ASSERT_TRUE(fs::exists(scenePath)) << entry.path() << " dresses no scene";
    std::vector<std::string> paths;
    objectNames(readJson(scenePath)["objects"], "", paths);
    const Json dressing = readJson(entry.path());
    for (const Json& c : dressing["components"])
      for (const Json& rule : c.value("rules", Json::array())) {
        const std::string pattern = rule["match"].get<std::string>();
        const bool byPath = pattern.find('/') != std::string::npos;
        bool hit = false;
        for (const std::string& path : paths) {
          const std::string name = path.substr(path.rfind('/') + 1);
          hit = hit || dressingMatches(pattern, byPath ? path : name) ||
                (byPath && path.size() > pattern.size() && dressingMatches("*/" + pattern, path));
        }
        EXPECT_TRUE(hit) << entry.path().filename() << ": rule \"" << pattern << "\" matches no object of " << scene;
      }
  }
}

}  // namespace
}  // namespace kb::test
