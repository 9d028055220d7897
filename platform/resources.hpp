#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/render/image_data.hpp"
#include "platform/scene_data.hpp"

namespace kb {

/// The data folders: scenes (scenes/NAME.json), templates (resources/NAME.json, names may
/// hold folders as "flags/id") and other assets beside them. Folders are searched in order,
/// so an overlay given first shadows the project's data file by file.
class Resources {
 public:
  /// How deep templates may name templates (a field of one naming the next) when checked.
  static constexpr std::size_t kMaxTemplateNesting = 32;

  explicit Resources(std::vector<std::filesystem::path> roots);

  /// True for names that stay inside the data folders: no "..", no absolute path, no "\".
  static bool safeName(std::string_view name);

  std::optional<std::filesystem::path> locate(const std::string& relative) const;
  std::optional<std::filesystem::path> scenePath(const std::string& scene) const;
  bool templateExists(const std::string& name) const;
  /// An asset other than a template (an image), e.g. asset("flags/id", ".png").
  std::optional<std::filesystem::path> asset(const std::string& name, const std::string& extension) const;

  /// The parsed scene; throws DataError when the file is missing or invalid.
  const SceneSpec& scene(const std::string& name);
  /// The parsed template; throws DataError when the file is missing or invalid.
  const ObjectSpec& templateSpec(const std::string& name);
  /// A JSON file of the data folders (app settings, tables); throws DataError.
  Json jsonFile(const std::string& relative) const;

  const std::vector<std::filesystem::path>& roots() const { return roots_; }

  /// Keeps a picture made at run time (a downloaded sprite) under `name`, replacing the one
  /// held there before; the renderers find it by that name before any file.
  void setRuntimeImage(const std::string& name, ImageData image);
  /// The picture kept under `name`, null when none. Its address stays the same while the
  /// engine lives; its `version` grows with every replacement.
  const ImageData* runtimeImage(const std::string& name) const;

 private:
  bool checkTemplate(std::string_view name);
  const ObjectSpec* entryTemplate(std::string_view name);

  std::vector<std::filesystem::path> roots_;
  std::map<std::string, SceneSpec, std::less<>> scenes_;
  std::map<std::string, std::unique_ptr<ObjectSpec>, std::less<>> templates_;
  std::set<std::string, std::less<>> loading_;
  std::map<std::string, std::unique_ptr<ImageData>, std::less<>> runtimeImages_;  // templates being parsed (guards cycles)
};

}  // namespace kb
