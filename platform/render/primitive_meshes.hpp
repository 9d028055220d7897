#pragma once
#include <optional>
#include <string_view>

#include "platform/render/mesh_data.hpp"

namespace kb {

/// The built-in meshes, centred on the origin:
///   box      1 x 1 x 1
///   plane    10 x 10 in XZ, facing up (+Y)
///   quad     1 x 1 in XY, its front facing -Z (towards a camera that looks along +Z)
///   cylinder radius 0.5, height 2 along Y
///   sphere   radius 0.5
///   capsule  radius 0.5, height 2 end to end along Y
/// Null for any other name.
std::optional<MeshData> primitiveMesh(std::string_view name);

/// True for the names primitiveMesh knows.
bool isPrimitiveMesh(std::string_view name);

}  // namespace kb
