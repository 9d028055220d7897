#pragma once
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/render/image_data.hpp"
#include "platform/render/model.hpp"

namespace kb {

class Resources;

/// Meshes and images by the names scene data gives them, read once and kept for the run.
/// Pointers it returns stay valid as long as it lives. A name that cannot be found or read
/// is logged once as a warning and then reads as null.
class RenderAssets {
 public:
  explicit RenderAssets(const Resources& resources) : resources_(resources) {}

  /// A primitive by name, else resources/NAME.glb or NAME.gltf.
  const Model* model(const std::string& name);
  /// resources/NAME.png or NAME.jpg; null for "".
  const ImageData* image(const std::string& name);

 private:
  const Resources& resources_;
  std::unordered_map<std::string, std::unique_ptr<Model>> models_;
  std::unordered_map<std::string, std::unique_ptr<ImageData>> images_;
};

}  // namespace kb
