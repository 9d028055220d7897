// The include graph of the source tree: one direction between the game folders, and the
// engine's libraries reached only through platform/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace kb::test {
namespace {

namespace fs = std::filesystem;

// Game folders from the bottom up: a folder may include its own headers, platform/ and the
// folders below it, never one above (docs/architecture.md).
const std::vector<std::string> kGameFolders = {"core", "story", "items", "player", "enemies", "kit"};

struct Include {
  std::string file;  // relative to the source root
  int line;
  std::string target;
};

std::vector<Include> includesUnder(const std::string& folder) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<Include> found;
  const fs::path root = KUMBARING_SOURCE_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".hpp" && ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
      std::smatch m;
      if (std::regex_search(text, m, kInclude))
        found.push_back({fs::relative(entry.path(), root).string(), n, m[1].str()});
    }
  }
  return found;
}

int rankOf(const std::string& includePath) {
  const std::string top = includePath.substr(0, includePath.find('/'));
  for (std::size_t i = 0; i < kGameFolders.size(); ++i)
    if (kGameFolders[i] == top) return static_cast<int>(i);
  return -1;
}

TEST(LayeringTest, GameFoldersIncludeOnlyFoldersBelowThemAndThePlatform) {
  ASSERT_FALSE(includesUnder("core").empty()) << "the source tree is not at " << KUMBARING_SOURCE_DIR;
  for (std::size_t rank = 0; rank < kGameFolders.size(); ++rank)
    for (const Include& inc : includesUnder(kGameFolders[rank]))
      EXPECT_LE(rankOf(inc.target), static_cast<int>(rank))
          << inc.file << ":" << inc.line << " includes " << inc.target << ", a folder above "
          << kGameFolders[rank] << "/";
}

TEST(LayeringTest, ThePlatformIncludesNoGameFolder) {
  for (const Include& inc : includesUnder("platform"))
    EXPECT_EQ(rankOf(inc.target), -1) << inc.file << ":" << inc.line << " includes " << inc.target;
}

TEST(LayeringTest, GameFoldersReachTheEngineLibrariesOnlyThroughThePlatform) {
  // SDL, Bullet, curl and SQLite headers, by the paths Debian installs them under.
  static const std::regex kEngineLibrary(
      R"(^(SDL2?/|SDL[_.]|btBullet|Bullet(Collision|Dynamics|SoftBody)/|LinearMath/|curl/|sqlite3))");
  for (const std::string& folder : kGameFolders)
    for (const Include& inc : includesUnder(folder))
      EXPECT_FALSE(std::regex_search(inc.target, kEngineLibrary))
          << inc.file << ":" << inc.line << " includes " << inc.target << " directly";
}

}  // namespace
}  // namespace kb::test
