// The save writer: order, a newer save replacing one not yet started,
// waiting for the last, failures counted, removal after queued writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "platform/save_writer.h"

namespace fs = std::filesystem;

namespace {

// Runs the process-wide writer against real files. Each test gets an empty folder named after the
// process id and the test, so parallel runs do not collide, and starts with no worker and a
// failure count of zero. The log hook drops every line.
struct SaveWriterTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("didovi_save_writer_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  platform::SaveWriter& w = platform::SaveWriter::Shared();
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::log::SetHook([](engine::log::Level, std::string_view) {});
    w.ResetFailures();
  }
  void TearDown() override {
    // Stop comes first: a write still queued must not land while the folder is being removed, and
    // the next test must begin without a worker.
    w.Stop();
    w.ResetFailures();
    engine::log::SetHook({});
    fs::remove_all(dir);
  }
  std::string Read(const fs::path& p) const {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(SaveWriterTest, WithoutTheWorkerAWriteIsDoneAtOnce) {
  EXPECT_TRUE(w.Write((dir / "a.txt").string(), "one"));
  EXPECT_EQ(Read(dir / "a.txt"), "one");
  // A folder at the target path makes the write fail; with no worker the caller learns it from the
  // return value.
  fs::create_directories(dir / "is_a_folder");
  EXPECT_FALSE(w.Write((dir / "is_a_folder").string(), "x"));
  EXPECT_EQ(w.failures(), 1);
}

TEST_F(SaveWriterTest, TheWorkerWritesEveryFileAndTheNewestOfEach) {
  w.Start();
  // Two files take turns, so a newer save may replace only a waiting one of the same path: both
  // a199 and b199 must arrive.
  for (int i = 0; i < 200; i++) {
    w.Write((dir / "a.txt").string(), "a" + std::to_string(i));
    w.Write((dir / "b.txt").string(), "b" + std::to_string(i));
  }
  w.Drain();
  EXPECT_EQ(Read(dir / "a.txt"), "a199");
  EXPECT_EQ(Read(dir / "b.txt"), "b199");
  w.Write((dir / "a.txt").string(), "last");
  w.Stop();  // quitting waits for the last
  EXPECT_EQ(Read(dir / "a.txt"), "last");
  EXPECT_FALSE(w.failed());
  for (const auto& e : fs::directory_iterator(dir))  // no temp file left behind
    EXPECT_TRUE(e.path().filename() == "a.txt" || e.path().filename() == "b.txt") << e.path();
}

TEST_F(SaveWriterTest, AFailedWriteIsCountedAndKeepsTheOldFile) {
  w.Start();
  fs::create_directories(dir / "is_a_folder");
  w.Write((dir / "is_a_folder").string(), "cannot replace a folder");
  w.Write((dir / "fine.txt").string(), "fine");
  w.Drain();
  EXPECT_TRUE(w.failed());
  // The good file was queued after the failing one, so a count of 1 also shows that the worker
  // carried on.
  EXPECT_EQ(w.failures(), 1);
  EXPECT_TRUE(fs::is_directory(dir / "is_a_folder"));
  EXPECT_EQ(Read(dir / "fine.txt"), "fine");
}

TEST_F(SaveWriterTest, RemovalComesAfterTheWritesGivenBeforeIt) {
  w.Start();
  for (int i = 0; i < 50; i++) {
    // The large body gives the worker something to be busy with when Remove is called. A write
    // finishing after the removal would bring the file back.
    w.Write((dir / "a.txt").string(), std::string(100000, 'x'));
    EXPECT_TRUE(w.Remove((dir / "a.txt").string()));
    EXPECT_FALSE(fs::exists(dir / "a.txt")) << "round " << i;
  }
  w.Drain();
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
}

}  // namespace
