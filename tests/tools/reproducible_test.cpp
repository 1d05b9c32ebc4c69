// Two runs of the generators write byte-identical files, equal to the build's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "resource_files.h"

namespace didovi::tools::test {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that the bytes are compared as they are. A file that cannot be opened gives
// an empty string, which then differs from any twin that has content.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs both generators into `dir`; true when both succeed.
bool generate(const fs::path& dir) {
  // Starts from an empty folder, so files of an earlier run can neither be compared nor counted.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Each path is quoted because the command goes through the shell, which would split a path at
  // its spaces.
  std::string atlas = std::string("\"") + DIDOVI_MAKE_ATLAS + "\" \"" + DIDOVI_FONT_DIR + "\" \"" + dir.string() +
                      "\" \"" + (dir / "glyph_tables.cpp").string() + "\"";
  std::string sounds = std::string("\"") + DIDOVI_MAKE_SOUNDS + "\" \"" + dir.string() + "\"";
  return std::system(atlas.c_str()) == 0 && std::system(sounds.c_str()) == 0;
}

TEST(Generators, TwoRunsWriteIdenticalFiles) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  fs::path base = fs::temp_directory_path() / ("didovi_assets_" + std::to_string(::getpid()));
  ASSERT_TRUE(generate(base / "a"));
  ASSERT_TRUE(generate(base / "b"));
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(base / "a")) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), base / "a");
    std::string a = slurp(e.path());
    EXPECT_EQ(a, slurp(base / "b" / rel)) << rel;
    // The build's own copy is the same.
    fs::path built = rel == "glyph_tables.cpp" ? fs::path(DIDOVI_GLYPH_TABLES_CPP) : fs::path(DIDOVI_RESOURCE_DIR) / rel;
    EXPECT_EQ(a, slurp(built)) << rel;
    ++files;
  }
  // 49 files in all, among them the 42 effects and 4 music loops. A new or dropped output has to
  // be reflected here.
  EXPECT_EQ(files, 2 + 1 + 42 + 4);
  fs::remove_all(base);
}

}  // namespace
}  // namespace didovi::tools::test
