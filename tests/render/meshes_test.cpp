/*
 * Checks built-in shapes and glTF models by their vertices and indices, without drawing anything.
 * The geometry tests share one helper that compares triangles with a point on their inner side, so
 * the caller's choice of that point decides which way counts as outward. The loader tests read a
 * sample model or write small files into temporary folders, then look at the returned model or the
 * error text. One builder makes a one-triangle glTF from pieces, so that a case can break a single
 * reference, count or path while the rest stays valid.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>

#include "platform/render/model.hpp"
#include "platform/render/primitive_meshes.hpp"
#include "tests/support/harness.hpp"

namespace kb {
namespace {

// Every triangle of a convex mesh must face away from a point inside it, and its corners'
// normals must agree with its face: a wrong winding would be culled away.
void expectFacesOutward(const MeshData& m, glm::vec3 inside, const std::string& what) {
  int bad = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    // The corner order sets the sign: (0,0,0), (1,0,0), (0,1,0) gives +Z, and swapping the last
    // two gives -Z. The length is twice the triangle's area.
    glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(n) < 1e-7f) continue;  // collapsed triangles at a pole
    glm::vec3 centroid = (a.position + b.position + c.position) / 3.f;
    // The first dot product tests the winding against the inside point, the second tests the
    // stored normal of the first corner. Zero counts as bad too, so the inside point must not lie
    // in a face's plane.
    if (glm::dot(n, centroid - inside) <= 0 || glm::dot(n, a.normal) <= 0) ++bad;
  }
  EXPECT_EQ(bad, 0) << what << ": triangles facing inwards";
}

TEST(PrimitiveMeshes, ShapesAreClosedOutwardAndSized) {
  struct Case {
    const char* name;
    // Half the size along each axis, for a shape centred on the origin; 0 marks the axis in which
    // a shape is flat.
    glm::vec3 halfExtent;
  };
  const Case cases[] = {{"box", {0.5f, 0.5f, 0.5f}},      {"cylinder", {0.5f, 1, 0.5f}}, {"sphere", {0.5f, 0.5f, 0.5f}},
                        {"capsule", {0.5f, 1, 0.5f}},     {"plane", {5, 0, 5}},          {"quad", {0.5f, 0.5f, 0}}};
  for (const Case& c : cases) {
    auto m = primitiveMesh(c.name);
    ASSERT_TRUE(m) << c.name;
    // Starts inverted, so the first vertex replaces both corners of the box.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : m->vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    EXPECT_NEAR(hi.x, c.halfExtent.x, 1e-4f) << c.name;
    EXPECT_NEAR(hi.y, c.halfExtent.y, 1e-4f) << c.name;
    EXPECT_NEAR(hi.z, c.halfExtent.z, 1e-4f) << c.name;
    EXPECT_NEAR(lo.x, -c.halfExtent.x, 1e-4f) << c.name;
    // An upper limit only: for the box it is sqrt(0.75), about 0.866, the distance from the centre
    // to a corner.
    EXPECT_LE(m->boundsRadius, glm::length(c.halfExtent) + 1e-4f) << c.name;
    // Flat shapes are left out because the origin lies in their plane: the first dot product would
    // be 0 and every triangle would count as bad.
    if (c.halfExtent.y > 0 && c.halfExtent.z > 0) expectFacesOutward(*m, glm::vec3(0), c.name);
  }
  EXPECT_FALSE(primitiveMesh("teapot"));
}

TEST(PrimitiveMeshes, FlatShapesFaceTheirDocumentedWay) {
  auto plane = primitiveMesh("plane");
  auto quad = primitiveMesh("quad");
  // With no inside to a flat shape, a point behind its front stands in. From (0, -1, 0) the way to
  // the plane is upwards, so only triangles wound to face +Y pass.
  expectFacesOutward(*plane, {0, -1, 0}, "plane faces up");
  expectFacesOutward(*quad, {0, 0, 1}, "quad faces -Z");
  // The quad's picture reads left to right for a camera looking along +Z (+X on its right).
  for (const Vertex& v : quad->vertices) EXPECT_NEAR(v.uv.x, v.position.x + 0.5f, 1e-5f);
}

TEST(MeshData, AppendingMirroredKeepsFrontsOutside) {
  MeshData merged;
  // The columns map x to 3 - x and y to 2y, so the box ends up around x = 3. The determinant is
  // -2: a mirror reverses the winding, and append has to turn the triangles back to keep them
  // facing out.
  merged.append(*primitiveMesh("box"), glm::mat4(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 2, 0, 0), glm::vec4(0, 0, 1, 0),
                                                 glm::vec4(3, 0, 0, 1)));
  merged.computeBounds();
  expectFacesOutward(merged, {3, 0, 0}, "mirrored box");
  EXPECT_NEAR(merged.boundsCenter.x, 3, 1e-5f);
}

TEST(GltfModel, ReadsPartsPerMaterialInEngineSpace) {
  const std::string file = std::string(KUMBARING_SOURCE_DIR) + "/data/resources/render-test/marker.gltf";
  std::string error;
  auto model = loadGltfModel(file, &error);
  ASSERT_TRUE(model) << error;
  ASSERT_EQ(model->parts.size(), 2u);
  // The two red values tell the materials apart and fix the order of the parts, which the checks
  // below rely on.
  EXPECT_FLOAT_EQ(model->parts[0].baseColor.r, 0.9f);
  EXPECT_FLOAT_EQ(model->parts[1].baseColor.r, 0.3f);
  // A pyramid with a base: after mirroring X every face still points out, and the base
  // (which had no normals in the file) faces down.
  expectFacesOutward(model->parts[0].mesh, {0, 0.3f, 0}, "pyramid sides");
  expectFacesOutward(model->parts[1].mesh, {0, 0.3f, 0}, "pyramid base");
  for (const Vertex& v : model->parts[1].mesh.vertices) EXPECT_NEAR(v.normal.y, -1, 1e-5f);
  EXPECT_NEAR(model->boundsRadius, std::sqrt(0.75f), 1e-4f);  // a unit pyramid's corners
}

TEST(GltfModel, UnreadableFilesAreReported) {
  const auto dir = std::filesystem::temp_directory_path() / "kb_gltf_test";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {{"garbage.gltf", "not json"},
                        {"empty.gltf", R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": []}], "scene": 0})"}};
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(dir / c.name) << c.text;
    // Declared anew for each case, so a message left by the previous one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(loadGltfModel((dir / c.name).string(), &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  std::string error;
  EXPECT_FALSE(loadGltfModel((dir / "missing.glb").string(), &error));
  std::filesystem::remove_all(dir);
}

// One triangle: three float positions (36 bytes) then three 16-bit indices (6 bytes) in
// "tri.bin", with placeholders a case replaces to break one thing.
std::string triangleGltf(const std::string& uri, const std::string& positionsCount, const std::string& indexAccessor,
                         const std::string& indicesView, const std::string& viewBuffer, const std::string& extra) {
  // The numbers are pasted in without quotes and the uri within them. Text in extra must begin
  // with its own comma, since it follows the accessors array directly.
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": )" + indexAccessor + R"(}]}],
    "buffers": [{"uri": ")" + uri + R"(", "byteLength": 42}],
    "bufferViews": [{"buffer": )" + viewBuffer + R"(, "byteOffset": 0, "byteLength": 36},
                    {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": )" + positionsCount + R"(},
                  {"bufferView": )" + indicesView + R"(, "componentType": 5123, "type": "SCALAR", "count": 3}])" +
         extra + "}";
}

TEST(GltfModel, IndicesSizesAndFilePathsAreCheckedAgainstTheFile) {
  test::TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data / "resources");
  std::string bin(42, '\0');
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::uint16_t indices[3] = {0, 1, 2};
  std::memcpy(bin.data(), positions, 36);
  std::memcpy(bin.data() + 36, indices, 6);
  std::ofstream(data / "resources/tri.bin", std::ios::binary) << bin;
  // Holds the same valid bytes as tri.bin, so a refusal must come from where it lies, not from
  // what is in it.
  std::ofstream(dir.path() / "secret.bin", std::ios::binary) << bin;  // outside the data folder
  struct Case {
    const char* label;
    std::string text;
    const char* mustMention;  // "" when the model loads
  };
  // A count of 1000000000 positions needs 12 bytes each, far beyond the 36 in the view;
  // 18446744073709551615 is the largest 64-bit value, so multiplying it by 12 wraps around. From
  // data/resources, "../../secret.bin" leads to the file written above. "ccessor" matches the word
  // with or without a capital.
  const std::vector<Case> cases = {
      {"whole", triangleGltf("tri.bin", "3", "1", "1", "0", ""), ""},
      {"count beyond the buffer", triangleGltf("tri.bin", "1000000000", "1", "1", "0", ""), "more than its buffer"},
      {"count that overflows", triangleGltf("tri.bin", "18446744073709551615", "1", "1", "0", ""), ""},
      {"missing accessor", triangleGltf("tri.bin", "3", "7", "1", "0", ""), "accessor"},
      {"missing buffer view", triangleGltf("tri.bin", "3", "1", "9", "0", ""), "ccessor"},
      {"missing buffer", triangleGltf("tri.bin", "3", "1", "1", "4", ""), "buffer 4"},
      {"buffer outside", triangleGltf("../../secret.bin", "3", "1", "1", "0", ""), "outside the data folders"},
      {"absolute buffer path", triangleGltf((dir.path() / "secret.bin").string(), "3", "1", "1", "0", ""),
       "secret.bin"},
      {"image outside", triangleGltf("tri.bin", "3", "1", "1", "0", R"(, "images": [{"uri": "../../../../etc/hostname"}])"),
       "outside the data folders"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, which sits beside tri.bin so that the relative uri finds
    // it.
    const auto file = data / "resources" / "case.gltf";
    std::ofstream(file) << c.text;
    std::string error;
    auto model = loadGltfModel(file.string(), &error, {data});
    // Handled before the mustMention test, because its empty text would otherwise mean that the
    // model has to load.
    if (std::string(c.label) == "count that overflows") {
      EXPECT_FALSE(model) << c.label;  // refused one way or another, never read past the buffer
      continue;
    }
    if (*c.mustMention == 0) {
      ASSERT_TRUE(model) << c.label << ": " << error;
      EXPECT_EQ(model->parts.at(0).mesh.indices.size(), 3u);
    } else {
      EXPECT_FALSE(model) << c.label;
      EXPECT_NE(error.find(c.mustMention), std::string::npos) << c.label << ": " << error;
    }
  }
}

}  // namespace
}  // namespace kb
