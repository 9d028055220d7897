#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/render/model.hpp"

namespace kb {
namespace {

// Reads element `i` of an accessor as N floats (positions, normals, texture coordinates).
template <int N>
bool readFloats(const tinygltf::Model& gm, const tinygltf::Accessor& acc, std::size_t i, float* out) {
  if (acc.bufferView < 0) return false;
  const auto& view = gm.bufferViews[static_cast<std::size_t>(acc.bufferView)];
  const auto& buffer = gm.buffers[static_cast<std::size_t>(view.buffer)];
  const int compSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(acc.componentType));
  const int count = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(acc.type));
  if (compSize <= 0 || count < N) return false;
  const std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(compSize * count);
  const std::size_t offset = view.byteOffset + acc.byteOffset + i * stride;
  if (offset + static_cast<std::size_t>(compSize * N) > buffer.data.size()) return false;
  const unsigned char* p = buffer.data.data() + offset;
  for (int k = 0; k < N; ++k) {
    const unsigned char* c = p + k * compSize;
    switch (acc.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&out[k], c, 4); break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[k] = *c / (acc.normalized ? 255.f : 1.f); break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, c, 2);
        out[k] = v / (acc.normalized ? 65535.f : 1.f);
        break;
      }
      default: return false;
    }
  }
  return true;
}

bool readIndex(const tinygltf::Model& gm, const tinygltf::Accessor& acc, std::size_t i, std::uint32_t& out) {
  if (acc.bufferView < 0) return false;
  const auto& view = gm.bufferViews[static_cast<std::size_t>(acc.bufferView)];
  const auto& buffer = gm.buffers[static_cast<std::size_t>(view.buffer)];
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(acc.componentType));
  const std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(size);
  const std::size_t offset = view.byteOffset + acc.byteOffset + i * stride;
  if (size <= 0 || offset + static_cast<std::size_t>(size) > buffer.data.size()) return false;
  const unsigned char* p = buffer.data.data() + offset;
  switch (acc.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out = *p; return true;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      out = v;
      return true;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&out, p, 4); return true;
    default: return false;
  }
}

glm::mat4 nodeMatrix(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
    return m;
  }
  glm::mat4 m(1);
  if (node.translation.size() == 3)
    m = glm::translate(m, glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
  if (node.rotation.size() == 4)
    m *= glm::mat4_cast(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                  static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
  if (node.scale.size() == 3) m = glm::scale(m, glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
  return m;
}

ImageData convertImage(const tinygltf::Image& img) {
  ImageData out;
  if (img.width <= 0 || img.height <= 0 || img.component < 1 || img.component > 4) return out;
  const std::size_t bytes = img.bits == 16 ? 2 : 1;
  const auto w = static_cast<std::size_t>(img.width), h = static_cast<std::size_t>(img.height);
  const auto comp = static_cast<std::size_t>(img.component);
  if (img.image.size() < w * h * comp * bytes) return out;
  out.width = img.width;
  out.height = img.height;
  out.rgba.resize(w * h * 4);
  for (std::size_t y = 0; y < h; ++y)
    for (std::size_t x = 0; x < w; ++x) {
      // Keep the high byte of 16-bit samples (little endian).
      auto sample = [&](std::size_t c) { return img.image[((y * w + x) * comp + c) * bytes + (bytes - 1)]; };
      std::uint8_t* d = &out.rgba[((h - 1 - y) * w + x) * 4];
      std::uint8_t g = sample(0);
      d[0] = g;
      d[1] = comp >= 3 ? sample(1) : g;
      d[2] = comp >= 3 ? sample(2) : g;
      d[3] = comp == 4 ? sample(3) : comp == 2 ? sample(1) : 255;
    }
  return out;
}

/// Checks that accessor `index` exists and that every element it counts lies inside its
/// buffer view and buffer. Returns the problem, empty when there is none.
std::string checkAccessor(const tinygltf::Model& gm, int index, const std::string& what) {
  if (index < 0 || static_cast<std::size_t>(index) >= gm.accessors.size())
    return what + " names accessor " + std::to_string(index) + ", which does not exist";
  const tinygltf::Accessor& acc = gm.accessors[static_cast<std::size_t>(index)];
  const std::string name = "accessor " + std::to_string(index);
  if (acc.sparse.isSparse) return name + " is sparse, which is not supported";
  if (acc.bufferView < 0 || static_cast<std::size_t>(acc.bufferView) >= gm.bufferViews.size())
    return name + " names buffer view " + std::to_string(acc.bufferView) + ", which does not exist";
  const tinygltf::BufferView& view = gm.bufferViews[static_cast<std::size_t>(acc.bufferView)];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= gm.buffers.size())
    return "buffer view " + std::to_string(acc.bufferView) + " names buffer " + std::to_string(view.buffer) +
           ", which does not exist";
  const std::size_t bufferSize = gm.buffers[static_cast<std::size_t>(view.buffer)].data.size();
  if (view.byteOffset > bufferSize || view.byteLength > bufferSize - view.byteOffset)
    return "buffer view " + std::to_string(acc.bufferView) + " reaches past the end of its buffer";
  const int compSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(acc.componentType));
  const int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(acc.type));
  if (compSize <= 0 || comps <= 0) return name + " has an unknown component type";
  const auto element = static_cast<std::size_t>(compSize) * static_cast<std::size_t>(comps);
  const std::size_t stride = view.byteStride ? view.byteStride : element;
  if (stride < element) return "buffer view " + std::to_string(acc.bufferView) + " has a stride shorter than an element";
  if (acc.count == 0) return {};
  // Written so that nothing overflows: the last element must end inside the view.
  if (acc.byteOffset > view.byteLength || view.byteLength - acc.byteOffset < element ||
      (acc.count - 1) > (view.byteLength - acc.byteOffset - element) / stride)
    return name + " counts " + std::to_string(acc.count) + " elements, more than its buffer holds";
  return {};
}

/// Checks every index of the meshes and nodes the builder will follow.
std::string checkModel(const tinygltf::Model& gm) {
  for (std::size_t n = 0; n < gm.nodes.size(); ++n) {
    const tinygltf::Node& node = gm.nodes[n];
    if (node.mesh >= 0 && static_cast<std::size_t>(node.mesh) >= gm.meshes.size())
      return "node " + std::to_string(n) + " names mesh " + std::to_string(node.mesh) + ", which does not exist";
  }
  for (std::size_t m = 0; m < gm.meshes.size(); ++m)
    for (std::size_t p = 0; p < gm.meshes[m].primitives.size(); ++p) {
      const tinygltf::Primitive& prim = gm.meshes[m].primitives[p];
      const std::string where = "mesh " + std::to_string(m) + " primitive " + std::to_string(p);
      for (const auto& [attribute, accessor] : prim.attributes)
        if (auto problem = checkAccessor(gm, accessor, where + " " + attribute); !problem.empty()) return problem;
      if (prim.indices >= 0)
        if (auto problem = checkAccessor(gm, prim.indices, where + " indices"); !problem.empty()) return problem;
    }
  return {};
}

/// File access for buffers and images named by URI: only inside the allowed folders.
struct ConfinedFiles {
  std::vector<std::filesystem::path> folders;
  std::string refused;

  bool allowed(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec) return false;
    for (const auto& folder : folders) {
      const std::filesystem::path root = std::filesystem::canonical(folder, ec);
      if (ec) continue;
      auto [r, p] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
      if (r == root.end()) return true;
    }
    if (refused.empty()) refused = path;
    return false;
  }

  static bool exists(const std::string& path, void* self) {
    return static_cast<ConfinedFiles*>(self)->allowed(path) && tinygltf::FileExists(path, nullptr);
  }
  static std::string expand(const std::string& path, void*) { return path; }
  static bool read(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* self) {
    if (!static_cast<ConfinedFiles*>(self)->allowed(path)) {
      if (err) *err += "file '" + path + "' is outside the data folders\n";
      return false;
    }
    return tinygltf::ReadWholeFile(out, err, path, nullptr);
  }
  static bool write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "a model never writes files\n";
    return false;
  }
};

struct Builder {
  const tinygltf::Model& gm;
  std::map<int, ModelPart> parts;  // by material index (-1 for none)
  std::string error;

  void addNode(int index, const glm::mat4& parent, int depth) {
    if (index < 0 || static_cast<std::size_t>(index) >= gm.nodes.size() || depth > 64) return;
    const tinygltf::Node& node = gm.nodes[static_cast<std::size_t>(index)];
    const glm::mat4 world = parent * nodeMatrix(node);
    if (node.mesh >= 0 && static_cast<std::size_t>(node.mesh) < gm.meshes.size())
      for (const auto& prim : gm.meshes[static_cast<std::size_t>(node.mesh)].primitives) addPrimitive(prim, world);
    for (int child : node.children) addNode(child, world, depth + 1);
  }

  void addPrimitive(const tinygltf::Primitive& prim, const glm::mat4& world) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return;
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) return;
    // Accessor indices and spans were checked by checkModel.
    const auto& posAcc = gm.accessors[static_cast<std::size_t>(pos->second)];
    const tinygltf::Accessor* normAcc = nullptr;
    const tinygltf::Accessor* uvAcc = nullptr;
    if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end())
      normAcc = &gm.accessors[static_cast<std::size_t>(it->second)];
    if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end())
      uvAcc = &gm.accessors[static_cast<std::size_t>(it->second)];

    MeshData mesh;
    mesh.vertices.resize(posAcc.count);
    for (std::size_t i = 0; i < posAcc.count; ++i) {
      Vertex& v = mesh.vertices[i];
      if (!readFloats<3>(gm, posAcc, i, &v.position.x)) {
        error = "unreadable vertex positions";
        return;
      }
      if (normAcc && !readFloats<3>(gm, *normAcc, i, &v.normal.x)) normAcc = nullptr;
      if (uvAcc && readFloats<2>(gm, *uvAcc, i, &v.uv.x)) v.uv.y = 1 - v.uv.y;  // images are stored bottom up
    }
    if (prim.indices >= 0) {
      const auto& idx = gm.accessors[static_cast<std::size_t>(prim.indices)];
      mesh.indices.resize(idx.count);
      for (std::size_t i = 0; i < idx.count; ++i)
        if (!readIndex(gm, idx, i, mesh.indices[i]) || mesh.indices[i] >= posAcc.count) {
          error = "unreadable or out-of-range indices";
          return;
        }
    } else {
      for (std::uint32_t i = 0; i < posAcc.count; ++i) mesh.indices.push_back(i);
    }
    mesh.indices.resize(mesh.indices.size() / 3 * 3);
    if (!normAcc) mesh.computeNormals();

    ModelPart& part = parts[prim.material];
    if (prim.material >= 0 && static_cast<std::size_t>(prim.material) < gm.materials.size()) {
      const auto& pbr = gm.materials[static_cast<std::size_t>(prim.material)].pbrMetallicRoughness;
      if (pbr.baseColorFactor.size() == 4)
        part.baseColor = glm::vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                                   pbr.baseColorFactor[3]);
      int tex = pbr.baseColorTexture.index;
      if (tex >= 0 && static_cast<std::size_t>(tex) < gm.textures.size()) part.image = gm.textures[static_cast<std::size_t>(tex)].source;
    }
    // Mirroring X turns glTF's right-handed space into the engine's left-handed one;
    // append swaps the corners of every triangle to keep the fronts outside.
    part.mesh.append(mesh, glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)) * world);
  }
};

}  // namespace

void Model::computeBounds() {
  glm::vec3 lo(0), hi(0);
  bool any = false;
  for (const ModelPart& p : parts)
    for (const Vertex& v : p.mesh.vertices) {
      lo = any ? glm::min(lo, v.position) : v.position;
      hi = any ? glm::max(hi, v.position) : v.position;
      any = true;
    }
  boundsCenter = (lo + hi) * 0.5f;
  boundsRadius = 0;
  for (const ModelPart& p : parts)
    for (const Vertex& v : p.mesh.vertices) boundsRadius = std::max(boundsRadius, glm::length(v.position - boundsCenter));
}

std::optional<Model> loadGltfModel(const std::string& file, std::string* error,
                                   const std::vector<std::filesystem::path>& folders) {
  tinygltf::TinyGLTF loader;
  ConfinedFiles files;
  files.folders = folders;
  if (files.folders.empty()) files.folders.push_back(std::filesystem::absolute(file).parent_path());
  loader.SetFsCallbacks(
      tinygltf::FsCallbacks{&ConfinedFiles::exists, &ConfinedFiles::expand, &ConfinedFiles::read, &ConfinedFiles::write, &files});
  tinygltf::Model gm;
  std::string err, warn;
  const bool binary = file.size() > 4 && file.substr(file.size() - 4) == ".glb";
  const bool ok = binary ? loader.LoadBinaryFromFile(&gm, &err, &warn, file) : loader.LoadASCIIFromFile(&gm, &err, &warn, file);
  if (!ok) {
    if (error)
      *error = !files.refused.empty() ? "'" + files.refused + "' is outside the data folders"
               : err.empty()          ? "not a glTF file"
                                      : err;
    return std::nullopt;
  }
  if (!files.refused.empty()) {
    if (error) *error = "'" + files.refused + "' is outside the data folders";
    return std::nullopt;
  }
  if (std::string problem = checkModel(gm); !problem.empty()) {
    if (error) *error = problem;
    return std::nullopt;
  }
  Builder builder{gm, {}, {}};
  std::vector<int> roots;
  if (gm.defaultScene >= 0 && static_cast<std::size_t>(gm.defaultScene) < gm.scenes.size())
    roots = gm.scenes[static_cast<std::size_t>(gm.defaultScene)].nodes;
  else if (!gm.scenes.empty())
    roots = gm.scenes[0].nodes;
  for (int root : roots) builder.addNode(root, glm::mat4(1), 0);
  if (!builder.error.empty()) {
    if (error) *error = builder.error;
    return std::nullopt;
  }
  Model model;
  for (auto& [material, part] : builder.parts)
    if (!part.mesh.indices.empty()) {
      part.mesh.computeBounds();
      model.parts.push_back(std::move(part));
    }
  if (model.parts.empty()) {
    if (error) *error = "no triangles";
    return std::nullopt;
  }
  for (const auto& img : gm.images) model.images.push_back(convertImage(img));
  for (ModelPart& p : model.parts)
    if (p.image >= 0 && (static_cast<std::size_t>(p.image) >= model.images.size() ||
                         model.images[static_cast<std::size_t>(p.image)].width == 0))
      p.image = -1;
  model.computeBounds();
  return model;
}

}  // namespace kb
