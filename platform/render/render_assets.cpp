/*
 * Turns the names used by scene data into meshes and images, loading each on first request and
 * answering later requests from a map. A failed lookup is stored too, as a null pointer, so the
 * folders are not searched and the warning is not logged again for that name. The maps hold
 * unique_ptrs, so the pointers handed out stay put when a map grows.
 */
#include "platform/render/render_assets.hpp"

#include "platform/log.hpp"
#include "platform/render/primitive_meshes.hpp"
#include "platform/resources.hpp"

namespace kb {

const Model* RenderAssets::model(const std::string& name) {
  if (auto it = models_.find(name); it != models_.end()) return it->second.get();
  std::unique_ptr<Model> model;
  // A primitive's name wins over a model file of the same name.
  if (auto mesh = primitiveMesh(name)) {
    model = std::make_unique<Model>();
    model->parts.push_back(ModelPart{std::move(*mesh), {1, 1, 1, 1}, -1});
    model->computeBounds();
  } else {
    auto file = resources_.asset(name, ".glb");
    if (!file) file = resources_.asset(name, ".gltf");
    if (!file) {
      Log::warning("mesh '" + name + "' not found: no primitive of that name and no resources/" + name +
                   ".glb or .gltf");
    } else {
      std::string error;
      if (auto loaded = loadGltfModel(file->string(), &error, resources_.roots()))
        model = std::make_unique<Model>(std::move(*loaded));
      else
        Log::warning("mesh '" + name + "': " + file->string() + " cannot be read: " + error);
    }
  }
  return models_.emplace(name, std::move(model)).first->second.get();
}

const ImageData* RenderAssets::image(const std::string& name) {
  if (name.empty()) return nullptr;
  // Runtime images are asked for ahead of the cache on each call, so one that appears later under
  // a name already cached, even as missing, still takes effect.
  if (const ImageData* runtime = resources_.runtimeImage(name)) return runtime;
  if (auto it = images_.find(name); it != images_.end()) return it->second.get();
  std::unique_ptr<ImageData> image;
  auto file = resources_.asset(name, ".png");
  if (!file) file = resources_.asset(name, ".jpg");
  if (!file) {
    Log::warning("image '" + name + "' not found: no resources/" + name + ".png or .jpg");
  } else {
    std::string error;
    if (auto loaded = ImageData::load(*file, &error))
      image = std::make_unique<ImageData>(std::move(*loaded));
    else
      Log::warning("image '" + name + "': " + file->string() + " cannot be read: " + error);
  }
  return images_.emplace(name, std::move(image)).first->second.get();
}

}  // namespace kb
