// Finding the game's data from the program's folder.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/files.hpp"
#include "tests/support/harness.hpp"

namespace kb::test {
namespace {

namespace fs = std::filesystem;

// Builds small folder trees under a temporary root and checks which folder findDataFolder() picks
// when given the program's folder; an app.json inside is what makes a folder count as data. A
// second test asks for the running program's own folder.
void makeData(const fs::path& folder) {
  fs::create_directories(folder);
  std::ofstream(folder / "app.json") << R"({"firstScene": "Boot"})";
}

TEST(FilesTest, DataFolderIsFoundBesideTheProgramOrInItsInstalledPlace) {
  struct Case {
    const char* name;
    std::vector<const char*> dataFolders;  // made under the root, each with an app.json
    std::vector<const char*> bareFolders;  // made without one
    const char* expected;                  // relative to the root; "" for not found
  };
  const Case cases[] = {
      {"build folder", {"bin/data"}, {}, "bin/data"},
      {"installed", {"share/kumbaring/data"}, {}, "share/kumbaring/data"},
      {"beside wins", {"bin/data", "share/kumbaring/data"}, {}, "bin/data"},
      {"a data folder without app.json is not it", {"share/kumbaring/data"}, {"bin/data"}, "share/kumbaring/data"},
      {"neither", {}, {"bin/data"}, ""},
  };
  for (const Case& c : cases) {
    // A new root for each case keeps the folders of one case from being found in the next.
    TempDir root;
    fs::create_directories(root.path() / "bin");
    for (const char* f : c.dataFolders) makeData(root.path() / f);
    for (const char* f : c.bareFolders) fs::create_directories(root.path() / f);
    const fs::path found = findDataFolder(root.path() / "bin");
    // Paths compare part by part as written, so "bin/../share" and "share" would differ. The
    // expected path is put in normal form, and the found one has to be in that form too.
    const fs::path expected = *c.expected ? (root.path() / c.expected).lexically_normal() : fs::path();
    EXPECT_EQ(found, expected) << c.name;
  }
  EXPECT_EQ(findDataFolder({}), fs::path()) << "unknown program folder";
}

TEST(FilesTest, ExecutableFolderIsThisTestProgramsFolder) {
  const fs::path folder = executableFolder();
  ASSERT_FALSE(folder.empty());
  // This looks for the test program by its file name, so renaming the built program breaks the
  // check.
  EXPECT_TRUE(fs::exists(folder / "platform_tests"));
}

}  // namespace
}  // namespace kb::test
