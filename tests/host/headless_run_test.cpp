// A whole headless run of the program: 600 frames, then the quitting steps,
// which write the save file; a second run reads it back and writes it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/save_store.h"
#include "support/temp_dir.h"

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

int RunGame(const std::filesystem::path& data, const std::filesystem::path& log, const std::string& extra = "") {
  const std::string cmd = Quote(std::string(DIDOVI_BINARY_DIR) + "/didovi") +
                          " --headless --frames 600 --seed 3 --data-dir " + Quote(data.string()) + " --resources " +
                          Quote(DIDOVI_RESOURCE_DIR) + " " + extra + " > " + Quote(log.string()) + " 2>&1";
  return std::system(cmd.c_str());
}

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Launches(const std::filesystem::path& data) {
  platform::SaveStoreSettings settings;
  settings.folder = data.string();
  platform::SaveStore store(settings);
  store.Read();
  int32_t n = -1;
  store.GetInt("GSES", n);
  return n;
}

TEST(HeadlessRun, SixHundredFramesLeaveASaveFileThatTheNextRunReadsBack) {
  const std::filesystem::path dir = didovi::test::MakeTempDir("headless-run");
  const auto save = dir / "GameSaveData.txt";

  ASSERT_EQ(RunGame(dir, dir / "run1.log"), 0) << ReadText(dir / "run1.log");
  ASSERT_TRUE(std::filesystem::exists(save)) << ReadText(dir / "run1.log");
  const std::string bytes = ReadText(save);
  ASSERT_GE(bytes.size(), 5u);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "[END]");
  EXPECT_EQ(Launches(dir), 1);

  // The second run is driven by a script: a touch, a trip to the background and back.
  std::ofstream(dir / "script.txt") << "# touch, pause and resume\n60 down 270 480\n62 up\n100 pause\n110 resume\n";
  ASSERT_EQ(RunGame(dir, dir / "run2.log", "--script " + Quote((dir / "script.txt").string())), 0)
      << ReadText(dir / "run2.log");
  EXPECT_EQ(Launches(dir), 2) << ReadText(dir / "run2.log");
  std::filesystem::remove_all(dir);
}

}  // namespace
