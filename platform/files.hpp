#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace kb {

/// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> readTextFile(const std::filesystem::path& path);

}  // namespace kb
