/*
 * Gives the program whole-file reads and a way from its own executable to its data folder,
 * reporting failure as an empty result.
 */
#include "platform/files.hpp"

#include <fstream>
#include <sstream>

namespace kb {

std::optional<std::string> readTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path executableFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

std::filesystem::path findDataFolder(const std::filesystem::path& programFolder) {
  // An empty folder would make both candidates relative to the working directory.
  if (programFolder.empty()) return {};
  // From /usr/bin the second candidate comes back as /usr/share/kumbaring/data.
  for (const std::filesystem::path& candidate :
       {programFolder / "data", programFolder / ".." / "share" / "kumbaring" / "data"}) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate / "app.json", error))
      return candidate.lexically_normal();
  }
  return {};
}

}  // namespace kb
