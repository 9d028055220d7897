/*
 * Finds scene, template and other files by searching the data folders in order, and keeps parsed
 * scenes and templates by name so a second request skips the disk. Parsing calls back into this
 * class: both parsers receive lambdas that lead through checkTemplate or entryTemplate to
 * templateSpec, so loading one file can load others, nested. The set loading_ holds the names
 * whose parse is under way, which is how a cycle of templates ends instead of recursing.
 */
#include "platform/resources.hpp"

#include "platform/files.hpp"

namespace kb {
namespace {

// An unreadable file becomes empty text, so for a scene or template it surfaces as a JSON error
// naming the path.
std::string readFile(const std::filesystem::path& path) { return readTextFile(path).value_or(""); }

}  // namespace

Resources::Resources(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

bool Resources::safeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  // Checks the name part by part: "flags/id" gives "flags", then "id". "a//b" and "a/" each give
  // an empty part and are refused.
  for (std::size_t start = 0;;) {
    std::size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::optional<std::filesystem::path> Resources::locate(const std::string& relative) const {
  for (const auto& root : roots_) {
    auto path = root / relative;
    // With an error code, a failing lookup counts as "not a file" instead of throwing, and the
    // search goes on to the next folder.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> Resources::scenePath(const std::string& scene) const {
  // Scenes lie flat in their folder, so a slash is refused here though safeName allows it.
  if (!safeName(scene) || scene.find('/') != std::string::npos) return std::nullopt;
  return locate("scenes/" + scene + ".json");
}

bool Resources::templateExists(const std::string& name) const {
  return safeName(name) && locate("resources/" + name + ".json").has_value();
}

std::optional<std::filesystem::path> Resources::asset(const std::string& name, const std::string& extension) const {
  if (!safeName(name)) return std::nullopt;
  return locate("resources/" + name + extension);
}

const SceneSpec& Resources::scene(const std::string& name) {
  if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
  auto path = scenePath(name);
  if (!path) throw DataError("scene '" + name + "' not found (no scenes/" + name + ".json in the data folders)");
  SceneSpec desc = parseScene(readFile(*path), path->string(), [this](std::string_view t) { return checkTemplate(t); },
                              [this](std::string_view t) { return entryTemplate(t); });
  // The "scene" key may be left out; when given, it must match the file's name.
  if (!desc.name.empty() && desc.name != name)
    throw DataError(path->string() + ": \"scene\" is '" + desc.name + "' but the file is named '" + name + "'");
  desc.name = name;
  return scenes_.emplace(name, std::move(desc)).first->second;
}

const ObjectSpec& Resources::templateSpec(const std::string& name) {
  if (auto it = templates_.find(name); it != templates_.end()) return *it->second;
  if (!safeName(name)) throw DataError("template name '" + name + "' is not a valid resource name");
  auto path = locate("resources/" + name + ".json");
  if (!path) throw DataError("template '" + name + "' not found (no resources/" + name + ".json)");
  // Each template that names another is checked inside the first: a long chain would use
  // the stack up, so the chain is bounded.
  if (loading_.size() >= kMaxTemplateNesting)
    throw DataError(path->string() + ": templates name templates more than " + std::to_string(kMaxTemplateNesting) +
                    " deep");
  // Must come before the parse, because the callbacks recognise a cycle by finding the name here.
  loading_.insert(name);
  try {
    auto desc = std::make_unique<ObjectSpec>(
        parseTemplate(readFile(*path), path->string(), [this](std::string_view t) { return checkTemplate(t); },
                      [this](std::string_view t) { return entryTemplate(t); }));
    loading_.erase(name);
    return *templates_.emplace(name, std::move(desc)).first->second;
  } catch (...) {
    // A name left behind after a failure would make checkTemplate accept the broken template
    // unread and would count towards the nesting limit.
    loading_.erase(name);
    throw;
  }
}

bool Resources::checkTemplate(std::string_view name) {
  std::string key(name);
  if (loading_.count(key)) return true;  // a template that names itself: fine, it exists
  templateSpec(key);                     // throws with the template's own file and place
  return true;
}

const ObjectSpec* Resources::entryTemplate(std::string_view name) {
  std::string key(name);
  if (loading_.count(key)) return nullptr;  // copying it into itself would never end
  // The pointer stays good as more templates load, since each spec has its own allocation.
  return &templateSpec(key);
}

Json Resources::jsonFile(const std::string& relative) const {
  auto path = locate(relative);
  if (!path) throw DataError(relative + " not found in the data folders");
  std::string error;
  auto parsed = parseJson(readFile(*path), &error);
  if (!parsed) throw DataError(path->string() + ": bad JSON: " + error);
  return std::move(*parsed);
}

void Resources::setRuntimeImage(const std::string& name, ImageData image) {
  auto& slot = runtimeImages_[name];
  if (!slot) slot = std::make_unique<ImageData>();
  // Read before the assignment overwrites it: a slot at version 4 goes to 5, whatever version the
  // incoming image carries.
  const std::uint64_t version = slot->version + 1;
  *slot = std::move(image);
  slot->version = version;
}

const ImageData* Resources::runtimeImage(const std::string& name) const {
  auto it = runtimeImages_.find(name);
  return it == runtimeImages_.end() ? nullptr : it->second.get();
}

}  // namespace kb
