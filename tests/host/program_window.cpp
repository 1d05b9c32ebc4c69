// The program in a window (Xvfb in the test run): a run that was asked for a
// screenshot it cannot write ends with status 1; one that can write it ends
// with 0 and leaves a PNG. A window larger than the display is refused in one
// line; a run started in the background stops on SIGINT as a headless one
// does; a landscape window's menus are dimmed from edge to edge.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/save_store.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Like the test programs that start SDL (tests/support/window/sdl_leak_check.cc),
// the game runs without the leak checker here: the system libraries' threads
// keep memory whose stacks no suppression can match.
const char kNoLeakCheck[] = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";

// Exit status of a window run with `args`; its output goes to run.log.
int RunWindowArgs(const fs::path& dir, const std::string& args) {
  const std::string cmd = kNoLeakCheck + Quote(std::string(DIDOVI_BINARY_DIR) + "/didovi") + " --seed 3 --data-dir " +
                          Quote((dir / "data").string()) + " --resources " + Quote(DIDOVI_RESOURCE_DIR) + " " + args +
                          " > " + Quote((dir / "run.log").string()) + " 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Exit status of a short window run writing its last frame to `shot`.
int RunWindow(const fs::path& dir, const std::string& shot) {
  return RunWindowArgs(dir, "--frames 3 --screenshot " + Quote(shot));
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

// A window no display can hold would take gigabytes and seconds a frame: it
// is refused before it is made, in one line, with status 1.
TEST(ProgramWindow, AWindowLargerThanTheDisplayIsRefusedInOneLine) {
  const fs::path dir = didovi::test::MakeTempDir("program_window_size");
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(RunWindowArgs(dir, "--frames 60 --window 16384x16384"), 1);
  const std::string log = ReadAll(dir / "run.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("didovi: --window 16384x16384 is larger than the display can show (at most "), std::string::npos)
      << log;
  EXPECT_FALSE(fs::exists(dir / "data" / "GameSaveData.txt")) << "no game ran";
  fs::remove_all(dir);
}

// A game started in the background (by a shell script, `game &`) inherits
// SIGINT ignored; it still ends on SIGINT and on SIGTERM as a headless run
// does: the quitting steps run and the game saves.
TEST(ProgramWindow, SigintAndSigtermEndAWindowRunStartedInTheBackground) {
  const fs::path dir = didovi::test::MakeTempDir("program_window_signal");
  ASSERT_FALSE(dir.empty());
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    const fs::path data = dir / ("data" + std::to_string(sig));
    const fs::path log = dir / ("run" + std::to_string(sig) + ".log");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::signal(SIGINT, SIG_IGN);  // as a background job of a shell script
      ::signal(SIGTERM, SIG_IGN);
      const std::string cmd = kNoLeakCheck + std::string("exec ") + Quote(std::string(DIDOVI_BINARY_DIR) + "/didovi") +
                              " --seed 3 --data-dir " + Quote(data.string()) + " --resources " +
                              Quote(DIDOVI_RESOURCE_DIR) + " > " + Quote(log.string()) + " 2>&1";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The game is up once its first game has begun.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadAll(log).find("Game beginning") == std::string::npos && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, sig);
    int status = 0;
    pid_t done = 0;
    const auto stop_by = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < stop_by)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the signal was ignored: the run went on\n" << ReadAll(log);
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the signal killed the run instead of ending it";
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(log);
    platform::SaveStore store({.folder = data.string()});
    store.Read();
    int32_t launches = 0;
    EXPECT_EQ(store.GetInt("GSES", launches), platform::SaveGet::Found) << "the quitting save is missing";
  }
  fs::remove_all(dir);
}

// RGB of a PNG file, row 0 at the top.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  int Brightness(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return p[0] + p[1] + p[2];
  }
};

Shot ReadShot(const fs::path& path) {
  Shot s;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return s;
  img.format = PNG_FORMAT_RGB;
  s.w = static_cast<int>(img.width);
  s.h = static_cast<int>(img.height);
  s.rgb.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, s.rgb.data(), 0, nullptr)) s = Shot{};
  png_image_free(&img);
  return s;
}

// In a landscape window the menus' dimmer and the quit dialog's veil reach
// both edges of the window: the columns at the edges look like a column of
// the backdrop between the board and the edge (no black bars, no fading
// gradient).
TEST(ProgramWindow, ALandscapeWindowsMenuBackdropsFillTheWindow) {
  const fs::path dir = didovi::test::MakeTempDir("program_window_landscape");
  ASSERT_FALSE(dir.empty());
  // With a script (and the seed) a window run steps exactly 1/60 s a frame.
  std::ofstream(dir / "none.txt") << "# no input\n";
  std::ofstream(dir / "escape.txt") << "100 key escape\n";
  const struct {
    const char* what;
    std::string args;
  } cases[] = {
      // The first screen dims the board behind it while it fades in.
      {"the start-up backdrop", "--frames 14 --script " + Quote((dir / "none.txt").string())},
      // Escape during the tutorial opens the quit dialog over a veil.
      {"the quit dialog's veil", "--frames 150 --script " + Quote((dir / "escape.txt").string())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path shot = dir / "shot.png";
    ASSERT_EQ(RunWindowArgs(dir, "--window 1280x720 --screenshot " + Quote(shot.string()) + " " + c.args), 0)
        << ReadAll(dir / "run.log");
    const Shot s = ReadShot(shot);
    ASSERT_EQ(s.w, 1280);
    ASSERT_EQ(s.h, 720);
    for (int y : {40, 360, 680}) {
      const int inside = s.Brightness(330, y);  // between the board and the left edge
      EXPECT_GT(inside, 60) << "the backdrop is there at y " << y;
      for (int x : {0, 3, 1276, 1279})
        EXPECT_NEAR(s.Brightness(x, y), inside, 12) << "pixel (" << x << ", " << y << ")";
    }
  }
  fs::remove_all(dir);
}

}  // namespace
