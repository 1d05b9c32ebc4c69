// Atomic writes and the screenshot file: a write counts only when every step
// worked (the folder's sync included), never replaces what is not a regular
// file, and a failed write leaves whatever was at the path as it was.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/png_file.h"

namespace {
std::atomic<bool> g_fail_folder_sync{false};
}  // namespace

// The folder sync fails on demand: this program's fsync of a folder reports
// an I/O error while the flag is set; everything else goes to the system's.
extern "C" int fsync(int fd) {
  using Fn = int (*)(int);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fsync"));
  struct stat st {};
  if (g_fail_folder_sync && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

namespace {

namespace fs = std::filesystem;

class AtomicWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/didovi_atomic_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    engine::log::SetHook([](engine::log::Level, std::string_view) {});
  }
  void TearDown() override {
    g_fail_folder_sync = false;
    engine::log::SetHook({});
    fs::remove_all(dir);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Names in the folder other than `keep`.
  std::vector<std::string> Others(const std::string& keep) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != keep) out.push_back(e.path().filename().string());
    return out;
  }
  std::string dir;
};

TEST_F(AtomicWriteTest, AFailedFolderSyncIsAFailedWrite) {
  const std::string path = dir + "/data.txt";
  g_fail_folder_sync = true;
  EXPECT_FALSE(engine::Files::WriteAtomic(path, "new"));
  std::ofstream(dir + "/from") << "x";
  EXPECT_FALSE(engine::Files::Rename(dir + "/from", dir + "/to"));
  g_fail_folder_sync = false;
  EXPECT_TRUE(engine::Files::WriteAtomic(path, "again"));
  EXPECT_EQ(Read(path), "again");
  EXPECT_TRUE(engine::Files::Rename(dir + "/to", dir + "/back"));
}

// Random pixels: a picture whose PNG is many kilobytes.
std::vector<uint8_t> Noise(int w, int h) {
  std::mt19937 rng(7);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (uint8_t& b : px) b = static_cast<uint8_t>(rng());
  return px;
}

TEST_F(AtomicWriteTest, TheScreenshotIsAWholePngOrTheOldFileStays) {
  const std::string path = dir + "/shot.png";
  const std::vector<uint8_t> px = Noise(64, 48);
  ASSERT_TRUE(engine::WritePngFile(path, px, 64, 48));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 64u);
  EXPECT_EQ(image.height, 48u);
  png_image_free(&image);

  // A write that fails half-way (files past 4 KB refused): the older
  // screenshot stays whole and no temp file is left.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "an older screenshot";
  struct rlimit old_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = engine::WritePngFile(path, px, 64, 48);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Read(path), "an older screenshot");
  EXPECT_TRUE(Others("shot.png").empty());
}

TEST_F(AtomicWriteTest, AWriteNeverReplacesADeviceOrAPipe) {
  struct Case {
    const char* name;
    bool device;
  };
  for (const Case& c : {Case{"a device that is always full", true}, Case{"a pipe", false}}) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/target";
    fs::remove(path);
    if (c.device) {
      // Only root may make a device node; the same as /dev/full.
      if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        std::cout << "not root: the device case is skipped\n";
        continue;
      }
    } else {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    }
    EXPECT_FALSE(engine::WritePngFile(path, Noise(8, 8), 8, 8));
    EXPECT_FALSE(engine::Files::WriteAtomic(path, "bytes"));
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(c.device ? S_ISCHR(st.st_mode) : S_ISFIFO(st.st_mode), true);
    EXPECT_TRUE(Others("target").empty());
  }
}

TEST_F(AtomicWriteTest, SetAsideMovesTheFileItselfAndReplacesAnOlderCopy) {
  const std::string path = dir + "/prefs.txt";
  std::ofstream(path) << "first";
  ASSERT_TRUE(engine::Files::SetAside(path));
  std::ofstream(path) << "second";
  ASSERT_TRUE(engine::Files::SetAside(path));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(Read(path + ".damaged"), "second");
  // A link is moved, not what it names.
  fs::create_symlink("/dev/zero", path);
  ASSERT_TRUE(engine::Files::SetAside(path, ".bad"));
  EXPECT_TRUE(fs::is_symlink(path + ".bad"));
  EXPECT_FALSE(engine::Files::SetAside(dir + "/missing"));
}

}  // namespace
