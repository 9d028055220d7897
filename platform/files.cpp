/*
 * Loads a whole file byte for byte in binary mode, so line endings reach the caller unchanged.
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

}  // namespace kb
