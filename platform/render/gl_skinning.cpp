/*
 * Derives skinned vertex shaders from plain ones and uploads the attributes they read; locations 3
 * and 4 are written both in the inserted GLSL and in the attribute setup, and the two must agree.
 */
#include "platform/render/gl_skinning.hpp"

#include "platform/render/skeleton.hpp"

namespace kb {

std::string skinnedShaderVariant(const char* source) {
  std::string s(source);
  // GLSL wants #version ahead of any other code, so the block goes in after the first line.
  const std::size_t line = s.find('\n');
  const std::string skinning = "#define SKINNED\n#define MAX_JOINTS " + std::to_string(kMaxJoints) + "\n" + R"(
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uJoints[MAX_JOINTS];
mat4 skinMatrix() {
  return aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
         aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
}
)";
  s.insert(line == std::string::npos ? s.size() : line + 1, skinning);
  return s;
}

void uploadSkinAttributes(const MeshData& mesh, GLuint& vbo) {
  // Joints as four bytes, then the weights as four floats, in one buffer.
  const auto jointBytes = static_cast<GLsizeiptr>(mesh.joints.size() * sizeof(glm::u8vec4));
  const auto weightBytes = static_cast<GLsizeiptr>(mesh.weights.size() * sizeof(glm::vec4));
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, jointBytes + weightBytes, nullptr, GL_STATIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, jointBytes, mesh.joints.data());
  glBufferSubData(GL_ARRAY_BUFFER, jointBytes, weightBytes, mesh.weights.data());
  glEnableVertexAttribArray(3);
  // Not normalised: joint 7 arrives as 7.0, which the shader turns back into an index.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(glm::u8vec4), nullptr);
  glEnableVertexAttribArray(4);
  // The pointer argument is a byte offset: 100 vertices have 400 bytes of joints, so their weights
  // start at 400.
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), reinterpret_cast<void*>(jointBytes));
}

}  // namespace kb
