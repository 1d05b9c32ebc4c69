// The preference store's file: typed values, atomic writes, damaged files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files.h"
#include "engine/prefs.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::MakeTempDir;

namespace {

// Runs the global preference store, and the file helpers beneath it, against real files in a
// temporary folder. Prefs::Load binds the store to a path and replaces what it held, so tests load
// again to compare memory with the disk. Without a writer, a change is written during the setter
// call; after StartWriter it waits for Flush and is written on another thread. Messages gather in
// log_, which tests search and often clear first, so that a match belongs to the step just taken.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("prefs");
    path_ = dir_ + "/prefs.json";
    log::SetHook([this](log::Level, std::string_view m) { log_ += std::string(m) + "\n"; });
  }
  // The hook holds a pointer to this fixture, so it must not outlive it. The writer is stopped
  // before the folder is removed, or a late write could put a file back into it. Tests that never
  // started a writer come through here too.
  void TearDown() override {
    log::SetHook({});
    Prefs::StopWriter();
    Prefs::Load(dir_ + "/unused.json");  // leave no store pointing at the folder
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string dir_, path_, log_;
};

TEST_F(PrefsTest, ValuesSurviveSaveAndLoadWithTheirTypes) {
  Prefs::Load(path_);
  Prefs::SetInt("SessionNumber", 7);
  // 0.1f has no exact binary form and is compared exactly below, so the file must keep enough
  // digits to give back the same float.
  Prefs::SetFloat("volume", 0.1f);
  Prefs::SetString("SessionEndTime", "2026-12-17T18:22:24.1234567Z");
  // A quote has to be escaped in the JSON, while the two bytes after it are one UTF-8 character
  // that must come back unchanged.
  Prefs::SetString("odd", "quote \" and \xC3\xA9");
  Prefs::SetInt("most", INT32_MAX);  // the ends of the range are values too
  Prefs::SetInt("least", INT32_MIN);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Load(dir_ + "/other.json");  // an empty store, bound elsewhere
  ASSERT_FALSE(Prefs::HasKey("SessionNumber"));
  Prefs::Load(path_);
  EXPECT_EQ(Prefs::GetInt("SessionNumber"), 7);
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(Prefs::GetString("SessionEndTime"), "2026-12-17T18:22:24.1234567Z");
  EXPECT_EQ(Prefs::GetString("odd"), "quote \" and \xC3\xA9");
  EXPECT_EQ(Prefs::GetInt("most"), INT32_MAX);
  EXPECT_EQ(Prefs::GetInt("least"), INT32_MIN);
  // A key holds one type: asking for another gives the default.
  EXPECT_EQ(Prefs::GetString("SessionNumber", "none"), "none");
  EXPECT_EQ(Prefs::GetInt("volume", -1), -1);
  // Setting a key with another type replaces the old value: the int 7 is gone, not kept beside the
  // string.
  Prefs::SetString("SessionNumber", "x");
  EXPECT_EQ(Prefs::GetInt("SessionNumber", -1), -1);
  Prefs::DeleteKey("odd");
  EXPECT_FALSE(Prefs::HasKey("odd"));
}

TEST_F(PrefsTest, SaveReplacesTheFileWholeAndLeavesNoTempFile) {
  Prefs::Load(path_);
  Prefs::SetInt("a", 1);
  ASSERT_TRUE(Prefs::Save());
  struct stat before {}, after {};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);
  Prefs::SetInt("a", 2);  // written through at once
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  // A new file was renamed over the old one; the old one was never rewritten in place.
  EXPECT_NE(before.st_ino, after.st_ino);
  Prefs::Load(path_);
  EXPECT_EQ(Prefs::GetInt("a"), 2);
  // Both checks are needed: the names alone would pass on an empty folder, and the count alone
  // would pass on a single stray temp file.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) {
    ++files;
    EXPECT_EQ(e.path().filename(), "prefs.json");
  }
  EXPECT_EQ(files, 1);
}

TEST_F(PrefsTest, EveryChangeReachesTheFileAtOnce) {
  Prefs::Load(path_);
  // Looks for the quoted key in the raw text of the file, so the answer comes from the disk and
  // not from the store's memory.
  const auto on_disk = [this](const std::string& key) {
    std::string text;
    Files::ReadAll(path_, text);
    return text.find("\"" + key + "\"") != std::string::npos;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* key;
    bool present;
  };
  const Step steps[] = {
      {"int", [] { Prefs::SetInt("FirstStartup", 138); }, "FirstStartup", true},
      {"float", [] { Prefs::SetFloat("volume", 0.5f); }, "volume", true},
      {"string", [] { Prefs::SetString("AppVersion", "1.3"); }, "AppVersion", true},
      {"delete", [] { Prefs::DeleteKey("volume"); }, "volume", false},
      {"delete all", [] { Prefs::DeleteAll(); }, "FirstStartup", false},
  };
  // The steps build on each other and must keep their order: "delete" removes the volume that
  // "float" wrote, and "delete all" is judged by the FirstStartup of the first step.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(on_disk(step.key), step.present);
    EXPECT_FALSE(Prefs::Unsaved());
  }
}

TEST_F(PrefsTest, AFailedWriteThroughIsRetriedByTheNextChange) {
  // A folder where the file should go: every write fails.
  const std::string blocked = dir_ + "/blocked.json";
  std::filesystem::create_directories(blocked + "/x");
  Prefs::Load(blocked);
  Prefs::SetInt("SessionNumber", 4);
  EXPECT_TRUE(Prefs::Unsaved());
  EXPECT_NE(log_.find("cannot write"), std::string::npos);
  std::filesystem::remove_all(blocked);
  // Another key is changed on purpose. A write carries the whole store, so this one also brings
  // the SessionNumber that failed to land before.
  Prefs::SetInt("FirstStartup", 138);
  EXPECT_FALSE(Prefs::Unsaved());
  Prefs::Load(blocked);
  EXPECT_EQ(Prefs::GetInt("SessionNumber"), 4);
  EXPECT_EQ(Prefs::GetInt("FirstStartup"), 138);
}

TEST_F(PrefsTest, FailedWritesLeaveOldFilesAndNoTempFiles) {
  ASSERT_TRUE(Files::WriteAtomic(path_, "old"));
  // A folder where the file should go: the rename fails after the temp file was written.
  const std::string blocked = dir_ + "/blocked.json";
  std::filesystem::create_directories(blocked + "/x");
  EXPECT_FALSE(Files::WriteAtomic(blocked, "new"));
  // The folder in the way must keep its contents: a failed write may not clear its target first.
  EXPECT_TRUE(std::filesystem::is_directory(blocked + "/x"));
  // A target below a file: its folder cannot be made.
  EXPECT_FALSE(Files::WriteAtomic(path_ + "/inside", "new"));
  std::string text;
  ASSERT_TRUE(Files::ReadAll(path_, text));
  EXPECT_EQ(text, "old");
  EXPECT_NE(log_.find("cannot"), std::string::npos);
  int temp_files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_))
    temp_files += e.path().string().find(".tmp.") != std::string::npos;
  EXPECT_EQ(temp_files, 0);
}

TEST_F(PrefsTest, DamagedFilesAreLoggedAndReadAsEmpty) {
  const char* cases[] = {"{\"version\": 1, \"values\": {\"a\": {\"int\": 1}", "\x00\x01garbage", "[1,2,3]",
                         "{\"values\": 5}", ""};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // Gives Load something to forget. This must come before Write: from the second round on the
    // store is bound to path_, and its own write would replace the damaged text.
    Prefs::SetInt("stale", 1);
    Write(text);
    log_.clear();
    Prefs::Load(path_);
    EXPECT_FALSE(Prefs::HasKey("stale"));
    // In the first case the entry for "a" is complete before the text breaks off, so this shows
    // that nothing is salvaged from a file that does not parse.
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_NE(log_.find("damaged"), std::string::npos);
    // The store still works and its next save replaces the damaged file.
    Prefs::SetInt("b", 2);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Load(path_);
    EXPECT_EQ(Prefs::GetInt("b"), 2);
  }
}

TEST_F(PrefsTest, BadSingleValuesAreSkippedAndTheRestKept) {
  Write(R"({"version":1,"values":{"good":{"int":3},"big":{"int":99999999999},"huge":{"int":18446744073709551615},)"
        R"("wrong":{"float":"x"},"odd":7}})");
  // The file as a whole is valid, so each entry is judged by itself: 99999999999 is above the
  // int32 limit of 2147483647, "x" is no number, and 7 is not an object naming a type.
  Prefs::Load(path_);
  EXPECT_EQ(Prefs::GetInt("good"), 3);
  EXPECT_FALSE(Prefs::HasKey("big"));
  // 18446744073709551615 is 2^64 - 1, which turns into -1 when forced into a signed integer. A
  // range check made only after such a conversion would accept it, so the value is printed on
  // failure.
  EXPECT_FALSE(Prefs::HasKey("huge")) << Prefs::GetInt("huge");
  EXPECT_FALSE(Prefs::HasKey("wrong"));
  EXPECT_FALSE(Prefs::HasKey("odd"));
  EXPECT_NE(log_.find("\"big\""), std::string::npos);
}

TEST(Files, DataFolderFollowsXdgThenHome) {
  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv may no longer be valid once setenv has changed the
  // variable.
  const std::string keep = old_xdg ? old_xdg : "";
  const std::string dir = MakeTempDir("xdg");
  ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  Files::SetPersistentDataPath("");
  EXPECT_EQ(Files::PersistentDataPath(), dir + "/didovi");
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/didovi"));
  ::unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (home) {
    // HOME is copied for the same reason, and put back as soon as the path has been checked, since
    // the environment is shared by the whole process.
    const std::string old_home = home;
    ::setenv("HOME", dir.c_str(), 1);
    Files::SetPersistentDataPath("");
    EXPECT_EQ(Files::PersistentDataPath(), dir + "/.local/share/didovi");
    ::setenv("HOME", old_home.c_str(), 1);
  }
  if (old_xdg) ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
  Files::SetPersistentDataPath(dir + "/other");
  // A folder given outright is used as it stands, without the "didovi" ending that the folders
  // found through the environment get.
  EXPECT_EQ(Files::PersistentDataPath(), dir + "/other");
  std::filesystem::remove_all(dir);
}

// --data-dir given as a relative path to folders that do not exist yet.
TEST(Files, ARelativeDataFolderIsMadeFolderByFolder) {
  const std::string dir = MakeTempDir("relative");
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  errno = 0;  // as at start-up, before any call has failed
  Files::SetPersistentDataPath("fresh/didovi");
  EXPECT_TRUE(Files::PersistentDataUsable());
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/fresh/didovi"));
  // The working directory belongs to the whole process, so it is restored before the folder it
  // points to is removed. The data path then becomes absolute, and no longer depends on where the
  // process stands.
  std::filesystem::current_path(cwd);
  Files::SetPersistentDataPath(dir + "/other");
  std::filesystem::remove_all(dir);
}

}  // namespace

TEST_F(PrefsTest, LoadingRemovesTempFilesThatAKilledWriteLeftBehind) {
  namespace fs = std::filesystem;
  Prefs::Load(path_);
  Prefs::SetInt("kept", 4);
  ASSERT_TRUE(Prefs::Save());
  const std::string stale = path_ + ".tmp.123.0", fresh = path_ + ".tmp.124.0", other = dir_ + "/other.json.tmp.1.0";
  for (const std::string& p : {stale, fresh, other}) ASSERT_TRUE(Files::WriteAtomic(p, "half a write"));
  // Five minutes of age is what separates "stale" from "fresh", whose names have the same form.
  // "other" is made just as old, so only its different base name can save it.
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  fs::last_write_time(other, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  Prefs::Load(path_);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));  // may belong to a write still under way
  EXPECT_TRUE(fs::exists(other));  // not a temp file of this store
  EXPECT_EQ(Prefs::GetInt("kept"), 4);
}

namespace {

// The writing thread of every atomic write of prefs.json.
std::mutex g_writers_mutex;
// Shared by the tests that observe writes. It is filled on whichever thread writes, hence the
// mutex, and each of those tests empties it at the end so the next one starts from nothing.
std::vector<std::thread::id> g_writers;
// Runs on the thread that does the write, so the id it stores tells who wrote. Writes to files of
// other names are ignored.
void RecordWriter(const std::string& path) {
  if (std::filesystem::path(path).filename() != "prefs.json") return;
  std::lock_guard<std::mutex> lock(g_writers_mutex);
  g_writers.push_back(std::this_thread::get_id());
}

TEST_F(PrefsTest, APipeOrAFolderInTheFilesPlaceIsNotReadAndTheWritesSayTheyFailed) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a pipe", [this] { ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0); }},
      {"a folder", [this] { fs::create_directories(path_ + "/x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case leaves a pipe or a filled folder here; remove_all copes with both, and
    // with nothing being there.
    fs::remove_all(path_);
    c.make();
    log_.clear();
    Prefs::Load(path_);  // returns: nothing waits for a writer at the pipe
    EXPECT_NE(log_.find("is not a regular file"), std::string::npos) << log_;
    EXPECT_FALSE(fs::exists(path_ + ".damaged")) << "what is not ours to move stays";
    EXPECT_FALSE(fs::is_regular_file(path_));
    Prefs::SetInt("b", 2);
    // A rename can replace a pipe, though not a folder, so in the pipe case the refusal cannot be
    // left to the file system.
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(Prefs::WriteFailed());
    EXPECT_EQ(Prefs::GetInt("b"), 2) << "the change stays in memory";
  }
  fs::remove_all(path_);
}

}  // namespace

TEST_F(PrefsTest, WithTheWriterChangesWaitForTheHandOverAndAreWrittenOnItsThreadNewestLast) {
  Files::ObserveWrites(&RecordWriter);
  Prefs::Load(path_);
  Prefs::StartWriter();
  Prefs::SetInt("SessionNumber", 1);
  EXPECT_TRUE(Prefs::Unsaved());
  EXPECT_FALSE(std::filesystem::exists(path_)) << "nothing is written before the hand-over";
  // A burst of frames, each with a change: the last is what lands, and
  // every earlier change is in it.
  for (int i = 0; i < 200; ++i) {
    Prefs::SetInt("k" + std::to_string(i), i);
    // Each round hands over the state so far. The writer may still be busy with an earlier one, so
    // several hand-overs can end in a single write.
    Prefs::Flush();
  }
  Prefs::Flush();  // nothing changed since: nothing handed over
  // Once this returns, the last state handed over is on disk; the checks on Unsaved and on the
  // file's contents rely on that.
  Prefs::StopWriter();
  Files::ObserveWrites(nullptr);
  EXPECT_FALSE(Prefs::Unsaved());
  {
    std::lock_guard<std::mutex> lock(g_writers_mutex);
    ASSERT_FALSE(g_writers.empty());
    // An upper bound and not an exact count, because how many hand-overs are merged depends on
    // timing. The 200 flushes that had a change can cause at most 200 writes.
    EXPECT_LE(g_writers.size(), 200u);
    for (const std::thread::id& t : g_writers) EXPECT_NE(t, std::this_thread::get_id());
    g_writers.clear();
  }
  Prefs::Load(path_);
  EXPECT_EQ(Prefs::GetInt("SessionNumber"), 1);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(Prefs::GetInt("k" + std::to_string(i), -1), i) << i;
}

TEST_F(PrefsTest, ValuesSetAgainUnchangedWriteNothing) {
  Prefs::Load(path_);
  Prefs::SetInt("FirstStartup", 138);
  Prefs::SetString("AppVersion", "1.0.0");
  // Attached only now, so the writes that first put the two values on disk are not recorded.
  Files::ObserveWrites(&RecordWriter);
  // Loading again makes the values come from the file, so the setters below compare against what
  // was read and not against what this run had set.
  Prefs::Load(path_);
  Prefs::StartWriter();
  Prefs::SetInt("FirstStartup", 138);
  Prefs::SetString("AppVersion", "1.0.0");
  Prefs::Flush();
  Prefs::StopWriter();
  Files::ObserveWrites(nullptr);
  std::lock_guard<std::mutex> lock(g_writers_mutex);
  EXPECT_TRUE(g_writers.empty());
  g_writers.clear();
}

TEST_F(PrefsTest, AWriteThatKeepsFailingIsLoggedOncePerCause) {
  // A folder in the way, then the folder gone but its parent a file, then
  // the folder again: three causes in a row, each logged once.
  const std::string blocked = dir_ + "/sub/prefs.json";
  std::filesystem::create_directories(blocked + "/x");
  Prefs::Load(blocked);
  // Counts over the whole log, which is not cleared in this test, so the expected numbers add up:
  // 1, 2, 3.
  const auto lines = [this] {
    int n = 0;
    for (size_t at = log_.find("Preferences not saved"); at != std::string::npos;
         at = log_.find("Preferences not saved", at + 1))
      ++n;
    return n;
  };
  // Every round sets a different number, since an unchanged value would not cause a write. The
  // later loops carry on from 4 and 9 for the same reason.
  for (int i = 0; i < 4; ++i) Prefs::SetInt("n", i);
  EXPECT_EQ(lines(), 1);
  std::filesystem::remove_all(dir_ + "/sub");
  std::ofstream(dir_ + "/sub") << "a file where the folder was";
  for (int i = 4; i < 8; ++i) Prefs::SetInt("n", i);
  EXPECT_EQ(lines(), 2);
  // Every failed attempt counts, logged or not: four with the folder in the way and four with a
  // file as the parent, against two log lines.
  EXPECT_EQ(Prefs::WriteFailures(), 8);
  std::filesystem::remove(dir_ + "/sub");
  // The parent folder is gone at this point, so the write has to make it again before it can
  // succeed.
  Prefs::SetInt("n", 8);  // it works again
  EXPECT_FALSE(Prefs::Unsaved());
  std::filesystem::remove_all(dir_ + "/sub");
  std::filesystem::create_directories(blocked + "/x");
  for (int i = 9; i < 12; ++i) Prefs::SetInt("n", i);
  EXPECT_EQ(lines(), 3) << "after a write that worked, a failure is news again";
  EXPECT_TRUE(Prefs::WriteFailed());
  std::filesystem::remove_all(dir_ + "/sub");
}

// A link can be set aside even when it leads to a device or a pipe, because renaming it moves only
// the link. A pipe or folder standing directly at the path is left where it is, as the test above
// shows.
TEST_F(PrefsTest, AFileThatCannotBeReadIsRenamedAsideBeforeTheNextWrite) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void()> make;
    bool link;  // the link itself is set aside, not what it names
  };
  const Case cases[] = {
      {"a link to an endless device", [this] { fs::create_symlink("/dev/zero", path_); }, true},
      {"a link to /dev/full", [this] { fs::create_symlink("/dev/full", path_); }, true},
      {"a file over the read limit",
       [this] {
         std::ofstream(path_) << "{";
         // Extends the file to one byte over the limit without writing that much data.
         fs::resize_file(path_, Files::kMaxReadBytes + 1);
       },
       false},
      {"a file that does not parse", [this] { Write("{\"version\": 1, \"val"); }, false},
      // Opening the pipe would wait for a writer for ever.
      {"a link to a pipe",
       [this] {
         fs::remove(dir_ + "/pipe");
         ASSERT_EQ(::mkfifo((dir_ + "/pipe").c_str(), 0644), 0);
         fs::create_symlink(dir_ + "/pipe", path_);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes a link itself and never its target, which matters with the device links. The
    // ".damaged" file goes as well, so the one found later comes from this case.
    fs::remove(path_);
    fs::remove(path_ + ".damaged");
    c.make();
    struct stat before {};
    // lstat describes the link, where stat would follow it and give the inode of the device or
    // pipe.
    ASSERT_EQ(::lstat(path_.c_str(), &before), 0);
    log_.clear();
    Prefs::Load(path_);
    EXPECT_NE(log_.find("damaged"), std::string::npos) << log_;
    // A plain exists() would follow a link and could miss one that is still there, so the status
    // of the link itself is asked for.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path_)));
    // The very file (by its inode: renamed, not copied), or the very link.
    struct stat aside {};
    ASSERT_EQ(::lstat((path_ + ".damaged").c_str(), &aside), 0);
    EXPECT_EQ(aside.st_ino, before.st_ino);
    EXPECT_EQ(S_ISLNK(aside.st_mode), c.link);
    Prefs::SetInt("b", 2);
    ASSERT_TRUE(Prefs::Save());
    // The file is sound by now, so this second load must neither move it nor touch the one already
    // set aside.
    Prefs::Load(path_);
    EXPECT_EQ(Prefs::GetInt("b"), 2);
    ASSERT_EQ(::lstat((path_ + ".damaged").c_str(), &aside), 0);
    EXPECT_EQ(aside.st_ino, before.st_ino) << "the file set aside stays";
  }
  fs::remove(path_ + ".damaged");
}
