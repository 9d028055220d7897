/*
 * Loads a glTF or GLB file into a Model: triangle meshes grouped by material, their images, and a
 * skeleton with animation clips when a mesh is skinned. loadGltfModel drives it: tinygltf parses
 * the file through the ConfinedFiles callbacks, checkModel verifies the indices and buffer spans,
 * readSkeleton gathers nodes and clips, and Builder walks the scene tree and appends each
 * primitive to a part. The order matters, because readSkeleton and Builder index accessors, nodes
 * and samplers largely without checks of their own and rely on checkModel having passed. Problems
 * travel as strings, where an empty one means success, and the first one found ends the load.
 */
#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <algorithm>
#include <filesystem>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/render/model.hpp"

namespace kb {
namespace {

// Reads element `i` of an accessor as N floats (positions, normals, texture coordinates).
template <int N>
bool readFloats(const tinygltf::Model& gm, const tinygltf::Accessor& acc, std::size_t i, float* out) {
  // The data is reached in three hops: the accessor names a view, and the view names a buffer.
  // Only a negative view index is caught here; the upper bounds of both indices must have been
  // checked by checkAccessor before.
  if (acc.bufferView < 0) return false;
  const auto& view = gm.bufferViews[static_cast<std::size_t>(acc.bufferView)];
  const auto& buffer = gm.buffers[static_cast<std::size_t>(view.buffer)];
  const int compSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(acc.componentType));
  const int count = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(acc.type));
  // An element may have more components than are asked for, in which case the first N are taken;
  // one with fewer is refused, since reading on would run into the next element.
  if (compSize <= 0 || count < N) return false;
  // A byteStride of 0 means tightly packed. For a float VEC3 the step is then 4 * 3 = 12 bytes, so
  // element 2 starts 24 bytes after the two offsets; interleaved data gives its own larger stride.
  const std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(compSize * count);
  const std::size_t offset = view.byteOffset + acc.byteOffset + i * stride;
  if (offset + static_cast<std::size_t>(compSize * N) > buffer.data.size()) return false;
  const unsigned char* p = buffer.data.data() + offset;
  for (int k = 0; k < N; ++k) {
    const unsigned char* c = p + k * compSize;
    switch (acc.componentType) {
      // Copied bytewise because nothing guarantees that the address inside the byte buffer is
      // aligned for a float.
      case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&out[k], c, 4); break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[k] = *c / (acc.normalized ? 255.f : 1.f); break;
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto v = static_cast<std::int8_t>(*c);
        // Signed normalized values divide by the positive maximum, so the lowest one would fall
        // just below -1: -128 / 127 is about -1.008 and is clamped to -1. Values that are not
        // normalized pass through as plain numbers.
        out[k] = acc.normalized ? std::max(v / 127.f, -1.f) : v;
        break;
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t v;
        std::memcpy(&v, c, 2);
        out[k] = acc.normalized ? std::max(v / 32767.f, -1.f) : v;
        break;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, c, 2);
        out[k] = v / (acc.normalized ? 65535.f : 1.f);
        break;
      }
      // Unsigned int components are not handled here and make the read fail; indices of that type
      // go through readIndex, which keeps them as integers and so loses no precision.
      default: return false;
    }
  }
  return true;
}

// Reads element `i` of an index accessor, widening bytes and shorts to 32 bits. It returns false
// for other component types or when the element would end past the buffer. Whether the index names
// an existing vertex is left to the caller, addPrimitive.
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
  // glTF stores matrices column by column, as glm does, so the 16 numbers are copied in order
  // without transposing. A node with a matrix takes it whole, and its separate translation,
  // rotation and scale are not looked at.
  if (node.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
    return m;
  }
  // Builds translation * rotation * scale, so a point is scaled first, then turned, then moved.
  // Each part that the file leaves out is skipped and counts as identity.
  glm::mat4 m(1);
  if (node.translation.size() == 3)
    m = glm::translate(m, glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
  // glTF orders a quaternion x, y, z, w, while this glm constructor takes w first, hence index 3
  // before 0, 1 and 2.
  if (node.rotation.size() == 4)
    m *= glm::mat4_cast(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                  static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
  if (node.scale.size() == 3) m = glm::scale(m, glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
  return m;
}

// Converts a decoded image of 1 to 4 channels, with 8 or 16 bits each, to 8-bit RGBA with the
// bottom row first. An image with bad sizes or too few bytes comes back before width is set, and
// loadGltfModel uses a width of 0 to recognise it.
ImageData convertImage(const tinygltf::Image& img) {
  ImageData out;
  if (img.width <= 0 || img.height <= 0 || img.component < 1 || img.component > 4) return out;
  const std::size_t bytes = img.bits == 16 ? 2 : 1;
  const auto w = static_cast<std::size_t>(img.width), h = static_cast<std::size_t>(img.height);
  const auto comp = static_cast<std::size_t>(img.component);
  // Every sample below is read without a bounds check, so the byte count is verified once for the
  // whole image here.
  if (img.image.size() < w * h * comp * bytes) return out;
  out.width = img.width;
  out.height = img.height;
  out.rgba.resize(w * h * 4);
  for (std::size_t y = 0; y < h; ++y)
    for (std::size_t x = 0; x < w; ++x) {
      // Keep the high byte of 16-bit samples (little endian).
      auto sample = [&](std::size_t c) { return img.image[((y * w + x) * comp + c) * bytes + (bytes - 1)]; };
      // Turns the picture upside down: with h = 4, source row 0 lands in row 3. addPrimitive flips
      // the v coordinate to match, so the two must change together.
      std::uint8_t* d = &out.rgba[((h - 1 - y) * w + x) * 4];
      std::uint8_t g = sample(0);
      d[0] = g;
      // One or two channels mean grey, or grey with alpha, so the first sample is repeated for
      // green and blue. Alpha comes from channel 3 of four or channel 1 of two, and is otherwise
      // opaque.
      d[1] = comp >= 3 ? sample(1) : g;
      d[2] = comp >= 3 ? sample(2) : g;
      d[3] = comp == 4 ? sample(3) : comp == 2 ? sample(1) : 255;
    }
  return out;
}

/// Checks that accessor `index` exists and that every element it counts lies inside its
/// buffer view and buffer. Returns the problem, empty when there is none.
std::string checkAccessor(const tinygltf::Model& gm, int index, const std::string& what) {
  // The checks run from accessor to view to buffer, each index being verified before it is used to
  // reach the next. `what` only names the user of the accessor in the message.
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
  // The offset is compared first so that the unsigned subtraction in the second half cannot wrap
  // round.
  if (view.byteOffset > bufferSize || view.byteLength > bufferSize - view.byteOffset)
    return "buffer view " + std::to_string(acc.bufferView) + " reaches past the end of its buffer";
  const int compSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(acc.componentType));
  const int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(acc.type));
  if (compSize <= 0 || comps <= 0) return name + " has an unknown component type";
  const auto element = static_cast<std::size_t>(compSize) * static_cast<std::size_t>(comps);
  const std::size_t stride = view.byteStride ? view.byteStride : element;
  // Besides overlapping elements, this rules out a stride of 0, by which the count check below
  // divides, since an element has at least one byte.
  if (stride < element) return "buffer view " + std::to_string(acc.bufferView) + " has a stride shorter than an element";
  // An empty accessor is accepted. It has to leave here, because count - 1 below would wrap to a
  // huge number.
  if (acc.count == 0) return {};
  // Written so that nothing overflows: the last element must end inside the view.
  if (acc.byteOffset > view.byteLength || view.byteLength - acc.byteOffset < element ||
      (acc.count - 1) > (view.byteLength - acc.byteOffset - element) / stride)
    return name + " counts " + std::to_string(acc.count) + " elements, more than its buffer holds";
  return {};
}

bool isFloat(const tinygltf::Accessor& a) { return a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT; }

/// Checks a skin: its joints name nodes, there are not too many, and there is an inverse
/// bind matrix for each of them.
std::string checkSkin(const tinygltf::Model& gm, int index) {
  // The caller must have checked `index` itself, as checkModel does before it records the skin in
  // use.
  const tinygltf::Skin& skin = gm.skins[static_cast<std::size_t>(index)];
  const std::string where = "skin " + std::to_string(index);
  if (skin.joints.empty()) return where + " has no joints";
  if (skin.joints.size() > kMaxJoints)
    return where + " has " + std::to_string(skin.joints.size()) + " joints, more than the " +
           std::to_string(kMaxJoints) + " a model may have";
  for (std::size_t j = 0; j < skin.joints.size(); ++j)
    if (skin.joints[j] < 0 || static_cast<std::size_t>(skin.joints[j]) >= gm.nodes.size())
      return where + " joint " + std::to_string(j) + " names node " + std::to_string(skin.joints[j]) +
             ", which does not exist";
  // Inverse bind matrices are optional: without them readSkeleton gives each joint the identity.
  // More matrices than joints are accepted, and the surplus is not read.
  if (skin.inverseBindMatrices >= 0) {
    if (auto problem = checkAccessor(gm, skin.inverseBindMatrices, where + " inverseBindMatrices"); !problem.empty())
      return problem;
    const auto& acc = gm.accessors[static_cast<std::size_t>(skin.inverseBindMatrices)];
    if (acc.type != TINYGLTF_TYPE_MAT4 || !isFloat(acc)) return where + " inverseBindMatrices are not float 4x4 matrices";
    if (acc.count < skin.joints.size())
      return where + " has " + std::to_string(acc.count) + " inverse bind matrices for " +
             std::to_string(skin.joints.size()) + " joints";
  }
  return {};
}

/// Checks an animation's samplers and channels: indices, kinds, key counts and times.
std::string checkAnimation(const tinygltf::Model& gm, std::size_t index) {
  const tinygltf::Animation& anim = gm.animations[index];
  const std::string where = "animation " + std::to_string(index) + (anim.name.empty() ? "" : " '" + anim.name + "'");
  // Samplers are checked before channels because the channel checks look up a sampler's output
  // accessor, which must be known to exist by then.
  for (std::size_t s = 0; s < anim.samplers.size(); ++s) {
    const tinygltf::AnimationSampler& sampler = anim.samplers[s];
    const std::string at = where + " sampler " + std::to_string(s);
    if (sampler.interpolation != "LINEAR" && sampler.interpolation != "STEP" && sampler.interpolation != "CUBICSPLINE" &&
        !sampler.interpolation.empty())
      return at + " has interpolation '" + sampler.interpolation + "' (LINEAR, STEP or CUBICSPLINE)";
    if (auto problem = checkAccessor(gm, sampler.input, at + " input"); !problem.empty()) return problem;
    if (auto problem = checkAccessor(gm, sampler.output, at + " output"); !problem.empty()) return problem;
    const auto& in = gm.accessors[static_cast<std::size_t>(sampler.input)];
    const auto& out = gm.accessors[static_cast<std::size_t>(sampler.output)];
    if (in.type != TINYGLTF_TYPE_SCALAR || !isFloat(in)) return at + " input is not float key times";
    if (in.count == 0) return at + " has no keys";
    // A CUBICSPLINE key stores an in-tangent, a value and an out-tangent, so 4 keys need 12 output
    // elements; with the other kinds 4 keys need 4.
    const std::size_t perKey = sampler.interpolation == "CUBICSPLINE" ? 3 : 1;
    if (out.count != in.count * perKey)
      return at + " has " + std::to_string(in.count) + " keys but " + std::to_string(out.count) + " values";
    float last = -1e30f;
    // Key times must be finite and must not go backwards. Equal neighbours pass: 0, 0.5, 0.5 is
    // accepted, while 0, 0.5, 0.4 is refused at key 2.
    for (std::size_t k = 0; k < in.count; ++k) {
      float t = 0;
      readFloats<1>(gm, in, k, &t);
      if (!std::isfinite(t)) return at + " key " + std::to_string(k) + " has a time that is not a number";
      if (t < last) return at + " key " + std::to_string(k) + " comes before the key ahead of it";
      last = t;
    }
  }
  for (std::size_t c = 0; c < anim.channels.size(); ++c) {
    const tinygltf::AnimationChannel& ch = anim.channels[c];
    const std::string at = where + " channel " + std::to_string(c);
    if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= anim.samplers.size())
      return at + " names sampler " + std::to_string(ch.sampler) + ", which does not exist";
    if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= gm.nodes.size())
      return at + " targets node " + std::to_string(ch.target_node) + ", which does not exist";
    // The output's type has to suit the path it drives, since readSkeleton reads three components
    // for translation and scale and four for rotation. Channels on \"weights\" pass without a type
    // check because readSkeleton skips them.
    const auto& out = gm.accessors[static_cast<std::size_t>(anim.samplers[static_cast<std::size_t>(ch.sampler)].output)];
    if (ch.target_path == "translation" || ch.target_path == "scale") {
      if (out.type != TINYGLTF_TYPE_VEC3 || !isFloat(out)) return at + " " + ch.target_path + " values are not float VEC3";
    } else if (ch.target_path == "rotation") {
      if (out.type != TINYGLTF_TYPE_VEC4) return at + " rotation values are not VEC4 quaternions";
      if (!isFloat(out) && !(out.normalized && (out.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
                                                out.componentType == TINYGLTF_COMPONENT_TYPE_SHORT)))
        return at + " rotation values are neither float nor normalized byte or short";
    } else if (ch.target_path != "weights") {
      return at + " animates '" + ch.target_path + "' (translation, rotation, scale or weights)";
    }
  }
  return {};
}

/// Checks every index of the meshes and nodes the builder will follow.
std::string checkModel(const tinygltf::Model& gm) {
  // Remembers the one skin that nodes refer to, or -1. Several nodes may share it, but a second
  // skin is refused, since a Model carries a single skeleton.
  int usedSkin = -1;
  for (std::size_t n = 0; n < gm.nodes.size(); ++n) {
    const tinygltf::Node& node = gm.nodes[n];
    if (node.mesh >= 0 && static_cast<std::size_t>(node.mesh) >= gm.meshes.size())
      return "node " + std::to_string(n) + " names mesh " + std::to_string(node.mesh) + ", which does not exist";
    // readSkeleton uses child numbers directly as indices, so a bad one has to be stopped here.
    // Loops among children are not detected at this point; readSkeleton and addNode each cope with
    // them.
    for (int child : node.children)
      if (child < 0 || static_cast<std::size_t>(child) >= gm.nodes.size())
        return "node " + std::to_string(n) + " names child " + std::to_string(child) + ", which does not exist";
    if (node.skin < 0) continue;
    if (static_cast<std::size_t>(node.skin) >= gm.skins.size())
      return "node " + std::to_string(n) + " names skin " + std::to_string(node.skin) + ", which does not exist";
    if (usedSkin >= 0 && node.skin != usedSkin)
      return "node " + std::to_string(n) + " uses skin " + std::to_string(node.skin) + " beside skin " +
             std::to_string(usedSkin) + "; a model may have one skin";
    usedSkin = node.skin;
  }
  // Only the skin in use is checked, so a faulty skin that no node names does not reject the
  // model. Animations, in contrast, are checked even when the model turns out to have no skin.
  if (usedSkin >= 0)
    if (auto problem = checkSkin(gm, usedSkin); !problem.empty()) return problem;
  for (std::size_t a = 0; a < gm.animations.size(); ++a)
    if (auto problem = checkAnimation(gm, a); !problem.empty()) return problem;
  for (std::size_t m = 0; m < gm.meshes.size(); ++m)
    for (std::size_t p = 0; p < gm.meshes[m].primitives.size(); ++p) {
      const tinygltf::Primitive& prim = gm.meshes[m].primitives[p];
      const std::string where = "mesh " + std::to_string(m) + " primitive " + std::to_string(p);
      // Each attribute is checked, including ones the builder does not read, so a sparse or
      // overlong accessor on an extra attribute rejects the whole file.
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
  // The first path found outside the folders; later ones do not replace it. loadGltfModel reads it
  // after loading to name the file in its error.
  std::string refused;

  bool allowed(const std::string& path) {
    std::error_code ec;
    // canonical resolves links and \"..\" before the comparison, so a path cannot leave a folder
    // by either. It fails for a file that does not exist, which is then denied without being noted
    // in `refused`.
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec) return false;
    for (const auto& folder : folders) {
      const std::filesystem::path root = std::filesystem::canonical(folder, ec);
      if (ec) continue;
      // The paths are compared component by component, not as text: the folder /data/models
      // contains /data/models/a.bin but not /data/models2/a.bin. Reaching the end of `root` means
      // that all of the folder's components matched.
      auto [r, p] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
      if (r == root.end()) return true;
    }
    if (refused.empty()) refused = path;
    return false;
  }

  // The callbacks are static because tinygltf takes plain functions and hands back a user pointer,
  // which loadGltfModel sets to its ConfinedFiles.
  static bool exists(const std::string& path, void* self) {
    return static_cast<ConfinedFiles*>(self)->allowed(path) && tinygltf::FileExists(path, nullptr);
  }
  // Paths are returned as they are, so \"~\" or environment variables in a URI are not expanded.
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

// Gives a node's local placement as separate translation, rotation and scale, which is what
// animation channels replace one at a time. nodeMatrix gives the same placement as a matrix for
// unskinned meshes.
NodePose nodePose(const tinygltf::Node& node) {
  NodePose p;
  if (node.matrix.size() == 16) {
    // A matrix node is taken apart into translation, rotation and scale (no shear).
    const glm::mat4 m = nodeMatrix(node);
    p.translation = glm::vec3(m[3]);
    // The length of each column is the scale along that axis. Dividing by it leaves a pure
    // rotation: a column (0, 2, 0) gives scale 2 and direction (0, 1, 0). A column of length 0 is
    // divided by 1 instead, which avoids dividing by zero.
    p.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
    const glm::mat3 r{glm::vec3(m[0]) / (p.scale.x > 0 ? p.scale.x : 1), glm::vec3(m[1]) / (p.scale.y > 0 ? p.scale.y : 1),
                      glm::vec3(m[2]) / (p.scale.z > 0 ? p.scale.z : 1)};
    p.rotation = glm::normalize(glm::quat_cast(r));
    return p;
  }
  if (node.translation.size() == 3) p.translation = glm::vec3(node.translation[0], node.translation[1], node.translation[2]);
  if (node.rotation.size() == 4)
    p.rotation = glm::normalize(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                          static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
  if (node.scale.size() == 3) p.scale = glm::vec3(node.scale[0], node.scale[1], node.scale[2]);
  return p;
}

/// The skeleton of a model's one skin: all its nodes with their rest poses, the joints and
/// the clips. The indices were checked by checkModel.
Skeleton readSkeleton(const tinygltf::Model& gm, int skinIndex, const std::vector<int>& roots) {
  Skeleton sk;
  sk.nodes.resize(gm.nodes.size());
  for (std::size_t n = 0; n < gm.nodes.size(); ++n) {
    sk.nodes[n].rest = nodePose(gm.nodes[n]);
    // glTF lists children only, so the parent links are derived by going over every node. If two
    // nodes name the same child, the later one becomes its parent.
    for (int child : gm.nodes[n].children) sk.nodes[static_cast<std::size_t>(child)].parent = static_cast<int>(n);
  }
  // Parents first, each node once (a file whose children loop is not followed round).
  std::vector<bool> seen(gm.nodes.size(), false);
  // Roots and children are pushed in reverse so that the first one is popped first, giving the
  // file's own depth-first order with a parent ahead of its children.
  std::vector<int> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    if (n < 0 || static_cast<std::size_t>(n) >= seen.size() || seen[static_cast<std::size_t>(n)]) continue;
    seen[static_cast<std::size_t>(n)] = true;
    sk.order.push_back(n);
    const auto& children = gm.nodes[static_cast<std::size_t>(n)].children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  // Joints outside the scene's tree still get placed, as roots of their own.
  for (std::size_t n = 0; n < seen.size(); ++n)
    if (!seen[n] && sk.nodes[n].parent < 0) {
      // The node has no parent and was not reached from the scene, so it starts a tree of its own.
      // Its descendants are added after it in the same way.
      stack.push_back(static_cast<int>(n));
      while (!stack.empty()) {
        const int m = stack.back();
        stack.pop_back();
        if (seen[static_cast<std::size_t>(m)]) continue;
        seen[static_cast<std::size_t>(m)] = true;
        sk.order.push_back(m);
        for (int child : gm.nodes[static_cast<std::size_t>(m)].children) stack.push_back(child);
      }
    }
  for (std::size_t n = 0; n < seen.size(); ++n)
    if (!seen[n]) {  // only inside a loop of children: cut it here
      sk.nodes[n].parent = -1;
      sk.order.push_back(static_cast<int>(n));
    }
  // A loop of children can still leave a parent after its child in the order; such a node
  // is then placed under an identity parent, never under garbage.
  const tinygltf::Skin& skin = gm.skins[static_cast<std::size_t>(skinIndex)];
  sk.joints = skin.joints;
  // Identity is the starting value and stays wherever the file gives no matrix or one cannot be
  // read.
  sk.inverseBind.assign(skin.joints.size(), glm::mat4(1));
  if (skin.inverseBindMatrices >= 0) {
    const auto& acc = gm.accessors[static_cast<std::size_t>(skin.inverseBindMatrices)];
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
      float m[16];
      if (readFloats<16>(gm, acc, j, m)) sk.inverseBind[j] = glm::make_mat4(m);
    }
  }
  for (std::size_t a = 0; a < gm.animations.size(); ++a) {
    const tinygltf::Animation& anim = gm.animations[a];
    AnimationClip clip;
    // Unnamed animations are called by their index, such as \"animation 2\", so that they can
    // still be looked up.
    clip.name = anim.name.empty() ? "animation " + std::to_string(a) : anim.name;
    for (const tinygltf::AnimationChannel& ch : anim.channels) {
      AnimationChannel c;
      if (ch.target_path == "translation") c.path = AnimationChannel::Path::Translation;
      else if (ch.target_path == "rotation") c.path = AnimationChannel::Path::Rotation;
      else if (ch.target_path == "scale") c.path = AnimationChannel::Path::Scale;
      else continue;  // morph weights: this renderer has no morph targets
      c.node = ch.target_node;
      const tinygltf::AnimationSampler& sampler = anim.samplers[static_cast<std::size_t>(ch.sampler)];
      c.step = sampler.interpolation == "STEP";
      const bool cubic = sampler.interpolation == "CUBICSPLINE";
      const auto& in = gm.accessors[static_cast<std::size_t>(sampler.input)];
      const auto& out = gm.accessors[static_cast<std::size_t>(sampler.output)];
      c.times.resize(in.count);
      // Starting from (0, 0, 0, 1) makes an unread rotation key the identity; for translation and
      // scale only the first three numbers are overwritten.
      c.values.assign(in.count, glm::vec4(0, 0, 0, 1));
      for (std::size_t k = 0; k < in.count; ++k) {
        readFloats<1>(gm, in, k, &c.times[k]);
        // A cubic key is (in-tangent, value, out-tangent): its value is kept.
        const std::size_t v = cubic ? 3 * k + 1 : k;
        if (c.path == AnimationChannel::Path::Rotation)
          readFloats<4>(gm, out, v, &c.values[k].x);
        else
          readFloats<3>(gm, out, v, &c.values[k].x);
      }
      // The clip lasts as long as its latest key in any kept channel. back() needs at least one
      // key, which checkAnimation has ensured.
      clip.duration = std::max(clip.duration, c.times.back());
      clip.channels.push_back(std::move(c));
    }
    // A clip is added only if none is found under its name yet, so among animations of the same
    // name the first one is kept.
    if (!sk.clip(clip.name)) sk.clips.push_back(std::move(clip));
  }
  return sk;
}

// Collects the scene's triangles into parts. loadGltfModel sets jointCount before the first
// addNode, calls it for each scene root, and then reads `error` and `parts`; once `error` is set,
// no further primitive is added.
struct Builder {
  const tinygltf::Model& gm;
  std::map<std::pair<int, bool>, ModelPart> parts;  // by material index (-1 for none), skinned apart
  std::string error;
  std::size_t jointCount = 0;  // of the model's skin; 0 when it has none

  void addNode(int index, const glm::mat4& parent, int depth) {
    // The depth limit is what ends the recursion when nodes form a loop of children: roots have
    // depth 0, and anything deeper than 64 is dropped silently.
    if (index < 0 || static_cast<std::size_t>(index) >= gm.nodes.size() || depth > 64) return;
    const tinygltf::Node& node = gm.nodes[static_cast<std::size_t>(index)];
    // The parent's matrix stands on the left, so a node's own placement applies first and its
    // ancestors' after it. A mesh used by several nodes is appended once for each, at that node's
    // place.
    const glm::mat4 world = parent * nodeMatrix(node);
    if (node.mesh >= 0 && static_cast<std::size_t>(node.mesh) < gm.meshes.size()) {
      const auto& mesh = gm.meshes[static_cast<std::size_t>(node.mesh)];
      for (std::size_t p = 0; p < mesh.primitives.size() && error.empty(); ++p)
        addPrimitive(mesh.primitives[p], world, node.skin >= 0,
                     "mesh " + std::to_string(node.mesh) + " primitive " + std::to_string(p));
    }
    for (int child : node.children) addNode(child, world, depth + 1);
  }

  // Reads JOINTS_0 and WEIGHTS_0 into `mesh`; false with `error` set when they are wrong.
  bool readSkinning(const tinygltf::Primitive& prim, MeshData& mesh, const std::string& where) {
    const auto j = prim.attributes.find("JOINTS_0");
    const auto w = prim.attributes.find("WEIGHTS_0");
    if (j == prim.attributes.end() || w == prim.attributes.end()) {
      error = where + " is skinned but lacks " + std::string(j == prim.attributes.end() ? "JOINTS_0" : "WEIGHTS_0");
      return false;
    }
    const auto& jAcc = gm.accessors[static_cast<std::size_t>(j->second)];
    const auto& wAcc = gm.accessors[static_cast<std::size_t>(w->second)];
    const std::size_t n = mesh.vertices.size();
    if (jAcc.type != TINYGLTF_TYPE_VEC4 || (jAcc.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                            jAcc.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)) {
      error = where + " JOINTS_0 is not VEC4 of unsigned bytes or shorts";
      return false;
    }
    if (wAcc.type != TINYGLTF_TYPE_VEC4 || (!isFloat(wAcc) && !wAcc.normalized)) {
      error = where + " WEIGHTS_0 is not VEC4 of floats or normalized unsigned bytes or shorts";
      return false;
    }
    // Both accessors must match the vertex count exactly, because joints and weights are stored in
    // arrays parallel to the vertices.
    if (jAcc.count != n || wAcc.count != n) {
      error = where + " has " + std::to_string(n) + " vertices but " + std::to_string(jAcc.count) + " JOINTS_0 and " +
              std::to_string(wAcc.count) + " WEIGHTS_0";
      return false;
    }
    mesh.joints.resize(n);
    mesh.weights.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      float jf[4], wf[4];
      if (!readFloats<4>(gm, jAcc, i, jf) || !readFloats<4>(gm, wAcc, i, wf)) {
        error = where + " JOINTS_0 or WEIGHTS_0 is unreadable";
        return false;
      }
      float sum = 0;
      for (int k = 0; k < 4; ++k) {
        // The test is written with a negation so that a NaN, for which every comparison is false,
        // is also set to 0.
        if (!(wf[k] >= 0)) wf[k] = 0;  // negative or not a number
        if (wf[k] > 0 && jf[k] >= static_cast<float>(jointCount)) {
          error = where + " vertex " + std::to_string(i) + " names joint " + std::to_string(static_cast<int>(jf[k])) +
                  " of a skin with " + std::to_string(jointCount);
          return false;
        }
        // A slot without weight has no effect, so its joint number is reset to 0 rather than
        // checked. Files may leave arbitrary numbers there, and they must not remain as indices
        // beyond the skin.
        if (wf[k] == 0) jf[k] = 0;
        // The sum is used to normalise: weights 0.5, 0.5, 0.25, 0 add up to 1.25 and are stored as
        // 0.4, 0.4, 0.2, 0.
        sum += wf[k];
      }
      mesh.joints[i] = glm::u8vec4(jf[0], jf[1], jf[2], jf[3]);
      // Weights are made to sum to 1; a vertex bound to nothing follows the first joint.
      mesh.weights[i] = sum > 0 ? glm::vec4(wf[0], wf[1], wf[2], wf[3]) / sum : glm::vec4(1, 0, 0, 0);
    }
    return true;
  }

  void addPrimitive(const tinygltf::Primitive& prim, const glm::mat4& world, bool skinned, const std::string& where) {
    // Points, lines, strips and fans are skipped without an error; -1 counts as triangles, which
    // is glTF's default when no mode is given. A primitive without POSITION is skipped likewise.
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
      // One unreadable normal gives up the file's normals for the whole primitive: clearing the
      // pointer stops further reads and makes computeNormals run below.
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
      // Without an index accessor the vertices are taken in order, each three of them forming a
      // triangle.
      for (std::uint32_t i = 0; i < posAcc.count; ++i) mesh.indices.push_back(i);
    }
    // Drops a trailing incomplete triangle: 7 indices become 7 / 3 * 3 = 6.
    mesh.indices.resize(mesh.indices.size() / 3 * 3);
    if (!normAcc) mesh.computeNormals();
    skinned = skinned && jointCount > 0;
    // Runs after the vertices are filled, since it compares its counts with them, and before the
    // lookup in `parts`, so a primitive that fails creates no part.
    if (skinned && !readSkinning(prim, mesh, where)) return;

    // Primitives with the same material and the same skinned flag share one part. The lookup
    // creates the part on first use, and later primitives append to it.
    ModelPart& part = parts[{prim.material, skinned}];
    if (prim.material >= 0 && static_cast<std::size_t>(prim.material) < gm.materials.size()) {
      const auto& pbr = gm.materials[static_cast<std::size_t>(prim.material)].pbrMetallicRoughness;
      if (pbr.baseColorFactor.size() == 4)
        part.baseColor = glm::vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2],
                                   pbr.baseColorFactor[3]);
      int tex = pbr.baseColorTexture.index;
      // Stores the image index behind the texture unchecked; loadGltfModel resets it to -1 at the
      // end if that image is absent or could not be converted.
      if (tex >= 0 && static_cast<std::size_t>(tex) < gm.textures.size()) part.image = gm.textures[static_cast<std::size_t>(tex)].source;
    }
    // Mirroring X turns glTF's right-handed space into the engine's left-handed one;
    // append swaps the corners of every triangle to keep the fronts outside.
    // A skinned mesh ignores its node's place: its joints place it.
    part.mesh.append(mesh, glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)) * (skinned ? glm::mat4(1) : world));
  }
};

}  // namespace

// Sets a bounding sphere for all parts: its centre is the middle of the axis-aligned box, its
// radius the distance to the farthest vertex. Positions count as stored, without any skeleton
// pose. A model without vertices gets radius 0 at the origin.
void Model::computeBounds() {
  glm::vec3 lo(0), hi(0);
  bool any = false;
  for (const ModelPart& p : parts)
    for (const Vertex& v : p.mesh.vertices) {
      // The first vertex replaces the initial zeros instead of being merged with them. Otherwise
      // vertices from x = 2 to 6 would yield a centre of 3 rather than 4, as the origin would
      // count as a point.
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
  // With no folders given, only the model's own folder and those below it may be read.
  if (files.folders.empty()) files.folders.push_back(std::filesystem::absolute(file).parent_path());
  // The callbacks receive the address of `files`, so it must stay alive and in place until loading
  // has finished.
  loader.SetFsCallbacks(
      tinygltf::FsCallbacks{&ConfinedFiles::exists, &ConfinedFiles::expand, &ConfinedFiles::read, &ConfinedFiles::write, &files});
  tinygltf::Model gm;
  std::string err, warn;
  // The format is chosen by the file name's ending alone, and the comparison is case-sensitive:
  // \"a.glb\" is read as binary, everything else as JSON text.
  const bool binary = file.size() > 4 && file.substr(file.size() - 4) == ".glb";
  const bool ok = binary ? loader.LoadBinaryFromFile(&gm, &err, &warn, file) : loader.LoadASCIIFromFile(&gm, &err, &warn, file);
  if (!ok) {
    if (error)
      *error = !files.refused.empty() ? "'" + files.refused + "' is outside the data folders"
               : err.empty()          ? "not a glTF file"
                                      : err;
    return std::nullopt;
  }
  // tinygltf can report success although an external image was not read, so a refusal is checked
  // separately from `ok` and fails the load.
  if (!files.refused.empty()) {
    if (error) *error = "'" + files.refused + "' is outside the data folders";
    return std::nullopt;
  }
  if (std::string problem = checkModel(gm); !problem.empty()) {
    if (error) *error = problem;
    return std::nullopt;
  }
  Builder builder{gm, {}, {}, 0};
  std::vector<int> roots;
  // Uses the default scene if it is valid, otherwise the first one. A file without scenes has no
  // roots and ends below with \"no triangles\".
  if (gm.defaultScene >= 0 && static_cast<std::size_t>(gm.defaultScene) < gm.scenes.size())
    roots = gm.scenes[static_cast<std::size_t>(gm.defaultScene)].nodes;
  else if (!gm.scenes.empty())
    roots = gm.scenes[0].nodes;
  // addNode would pass over a bad root silently, so it is reported here.
  for (int root : roots)
    if (root < 0 || static_cast<std::size_t>(root) >= gm.nodes.size()) {
      if (error) *error = "the scene names node " + std::to_string(root) + ", which does not exist";
      return std::nullopt;
    }
  Skeleton skeleton;
  // The first node with a skin is enough, because checkModel has made sure that all skinned nodes
  // name the same one.
  for (const tinygltf::Node& node : gm.nodes)
    if (node.skin >= 0) {
      skeleton = readSkeleton(gm, node.skin, roots);
      break;
    }
  builder.jointCount = skeleton.joints.size();
  for (int root : roots) builder.addNode(root, glm::mat4(1), 0);
  if (!builder.error.empty()) {
    if (error) *error = builder.error;
    return std::nullopt;
  }
  Model model;
  bool anySkinned = false;
  // The map's order fixes the order of the parts: by material index, with -1 first, and the
  // unskinned part before the skinned one.
  for (auto& [key, part] : builder.parts)
    if (!part.mesh.indices.empty()) {
      part.mesh.computeBounds();
      anySkinned = anySkinned || part.mesh.skinned();
      model.parts.push_back(std::move(part));
    }
  // The skeleton is handed over only when a remaining part uses it, so animations in a file
  // without skinned meshes do not reach the Model.
  if (anySkinned) model.skeleton = std::move(skeleton);
  if (model.parts.empty()) {
    if (error) *error = "no triangles";
    return std::nullopt;
  }
  // Images that failed to convert are kept as empty entries, so that the image indices stored in
  // the parts still match their positions.
  for (const auto& img : gm.images) model.images.push_back(convertImage(img));
  for (ModelPart& p : model.parts)
    if (p.image >= 0 && (static_cast<std::size_t>(p.image) >= model.images.size() ||
                         model.images[static_cast<std::size_t>(p.image)].width == 0))
      p.image = -1;
  model.computeBounds();
  return model;
}

}  // namespace kb
