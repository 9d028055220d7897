#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace kb {

/// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> readTextFile(const std::filesystem::path& path);

/// The folder of the running program, or empty when the system does not tell it.
std::filesystem::path executableFolder();

/// The game's data folder for a program in `programFolder`: `data/` beside it (the build
/// folder links the project's data there) or `../share/kumbaring/data` (an installed
/// game), the first that holds an `app.json`; empty when neither does.
std::filesystem::path findDataFolder(const std::filesystem::path& programFolder);

}  // namespace kb
