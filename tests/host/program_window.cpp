// The program in a window (Xvfb in the test run): a run that was asked for a
// screenshot it cannot write ends with status 1; one that can write it ends
// with 0 and leaves a PNG.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Exit status of a short window run writing its last frame to `shot`. Like
// the test programs that start SDL (tests/support/window/sdl_leak_check.cc),
// the game runs without the leak checker here: the system libraries' threads
// keep memory whose stacks no suppression can match.
int RunWindow(const fs::path& dir, const std::string& shot) {
  const std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + Quote(std::string(DIDOVI_BINARY_DIR) + "/didovi") + " --seed 3 --frames 3 --data-dir " +
                          Quote((dir / "data").string()) + " --resources " + Quote(DIDOVI_RESOURCE_DIR) +
                          " --screenshot " + Quote(shot) + " > " + Quote((dir / "run.log").string()) + " 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ProgramWindow, AScreenshotThatCannotBeWrittenEndsTheRunWithStatus1) {
  const fs::path dir = didovi::test::MakeTempDir("program_window");
  ASSERT_FALSE(dir.empty());
  const fs::path unwritable = dir / "no_such_folder" / "shot.png";
  EXPECT_EQ(RunWindow(dir, unwritable.string()), 1) << ReadAll(dir / "run.log");
  EXPECT_NE(ReadAll(dir / "run.log").find("screenshot: cannot write"), std::string::npos);
  EXPECT_FALSE(fs::exists(unwritable));

  const fs::path shot = dir / "shot.png";
  EXPECT_EQ(RunWindow(dir, shot.string()), 0) << ReadAll(dir / "run.log");
  EXPECT_EQ(ReadAll(shot).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  fs::remove_all(dir);
}

}  // namespace
