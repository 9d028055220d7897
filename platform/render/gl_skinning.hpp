#pragma once
#include <epoxy/gl.h>
#include <string>

#include "platform/render/mesh_data.hpp"

namespace kb {

/// The skinned variant of a vertex shader written with `#ifdef SKINNED` blocks: the same
/// source with, after its #version line, SKINNED and MAX_JOINTS (kMaxJoints) defined, the
/// joints at location 3, the weights at location 4, `uniform mat4 uJoints[MAX_JOINTS]` and
/// `mat4 skinMatrix()`, the vertex's weighted joint matrix.
std::string skinnedShaderVariant(const char* source);

/// Uploads a skinned mesh's joints and weights into a new buffer `vbo` and points the
/// bound vertex array's attributes 3 (joints) and 4 (weights) at it.
void uploadSkinAttributes(const MeshData& mesh, GLuint& vbo);

}  // namespace kb
