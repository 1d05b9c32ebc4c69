// The preference file in a running game: written on the store's writer
// thread, never on the main thread (nor the save file, which has a writer of
// its own); written once at start; a write that fails is logged once per
// cause, shown as a failed save is, and ends the run with status 1.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/qgame.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/settings_file.h"
#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "platform/save_writer.h"
#include "support/core_fixture.h"
#include "support/stats_server.h"

namespace didovi {
namespace {

namespace fs = std::filesystem;

// Every atomic write of the run: the file's name and whether the main thread made it.
struct WriteRecord {
  std::string name;
  bool on_main;
};
std::mutex g_writes_mutex;
std::vector<WriteRecord> g_writes;
std::thread::id g_main_thread;

void RecordWrite(const std::string& path) {
  const bool on_main = std::this_thread::get_id() == g_main_thread;
  std::lock_guard<std::mutex> lock(g_writes_mutex);
  g_writes.push_back({fs::path(path).filename().string(), on_main});
}

class PrefsWriterTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "didovi-prefs-writer-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir = templ;
    g_main_thread = std::this_thread::get_id();
    engine::Files::ObserveWrites(&RecordWrite);
    engine::log::SetHook([this](engine::log::Level, std::string_view m) {
      std::lock_guard<std::mutex> lock(log_mutex_);
      log_ += std::string(m) + "\n";
    });
  }
  void TearDown() override {
    StopGame();
    engine::Files::ObserveWrites(nullptr);
    engine::log::SetHook({});
    fs::remove_all(dir);
  }

  // The engine on `data` with a headless input script, and the game's scene
  // with these settings, started as the program starts it (the save writer's
  // thread running).
  EngineManager* StartGame(const fs::path& data, const std::string& script = "", const std::string& settings = "") {
    EngineManager::ResetStatics();
    test::ResetAllStatics();
    engine::EngineConfig config;
    config.headless = true;
    config.seed_set = true;
    config.seed = 5;
    config.data_dir = data.string();
    config.resource_dir = DIDOVI_RESOURCE_DIR;
    if (!script.empty()) {
      config.script = (dir / "script.txt").string();
      std::ofstream(config.script) << script;
    }
    std::string error;
    EXPECT_TRUE(engine::Engine::Init(config, engine::CreateHeadlessBackend(), &error)) << error;
    platform::SaveWriter::Shared().Start();
    SceneSettings scene;
    if (!settings.empty()) {
      EXPECT_TRUE(engine::SettingsFile::LoadText(settings));
      ApplySettingsFile(scene);
    }
    EngineManager* host = BuildGameScene(scene, &error);
    EXPECT_NE(host, nullptr) << error;
    started_ = true;
    return host;
  }
  void StopGame() {
    if (!started_) return;
    started_ = false;
    engine::Engine::Shutdown();
    platform::SaveWriter::Shared().Stop();
    platform::SaveWriter::Shared().ResetFailures();
    engine::SettingsFile::Clear();
  }
  static void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::RunFrame();
  }
  // Waits (a few seconds at most) until the store's last change is on disk or failed.
  static void WaitForTheWriter() {
    for (int i = 0; i < 500 && engine::Prefs::Unsaved() && !engine::Prefs::WriteFailed(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  static int Writes(const std::string& name, bool on_main) {
    std::lock_guard<std::mutex> lock(g_writes_mutex);
    int n = 0;
    for (const WriteRecord& w : g_writes) n += w.name == name && w.on_main == on_main;
    return n;
  }
  static void ForgetWrites() {
    std::lock_guard<std::mutex> lock(g_writes_mutex);
    g_writes.clear();
  }
  int LogCount(const std::string& part) {
    std::lock_guard<std::mutex> lock(log_mutex_);
    int n = 0;
    for (size_t at = log_.find(part); at != std::string::npos; at = log_.find(part, at + 1)) ++n;
    return n;
  }
  std::string Log() {
    std::lock_guard<std::mutex> lock(log_mutex_);
    return log_;
  }
  // A pause and a resume every two seconds of a 60-frame-a-second run.
  static std::string Pauses(int frames) {
    std::string s;
    for (int f = 60; f < frames; f += 120) s += std::to_string(f) + " pause\n" + std::to_string(f + 3) + " resume\n";
    return s;
  }

 private:
  bool started_ = false;
  std::mutex log_mutex_;
  std::string log_;
};

TEST_F(PrefsWriterTest, WhileTheGameRunsTheMainThreadWritesNeitherThePreferencesNorTheSave) {
  test::StatsServer server;
  ASSERT_TRUE(server.Start());
  const int frames = 20 * 60;
  StartGame(dir / "data", Pauses(frames),
            R"({"CorvixAnalyticsTracker": {"ServerUrl": ")" + server.Url() + R"("}})");
  RunFrames(frames);
  WaitForTheWriter();
  platform::SaveWriter::Shared().Drain();
  // Four heartbeats and ten pauses: the preferences and the save were written, all on writer threads.
  EXPECT_GE(Writes("prefs.json", false), 1);
  EXPECT_GE(Writes("GameSaveData.txt", false), 1);
  EXPECT_EQ(Writes("prefs.json", true), 0);
  EXPECT_EQ(Writes("GameSaveData.txt", true), 0);
  // What the heartbeat stored last is what the file holds.
  const std::string end_time = engine::Prefs::GetString("SessionEndTime");
  std::string text;
  ASSERT_TRUE(engine::Files::ReadAll((dir / "data" / "prefs.json").string(), text));
  EXPECT_NE(text.find(end_time), std::string::npos) << text;
  StopGame();
  EXPECT_FALSE(engine::Prefs::WriteFailed()) << Log();
}

TEST_F(PrefsWriterTest, StartUpWritesThePreferenceFileOnce) {
  // A first start, then a second in the same folder; half a second each,
  // so the heartbeat stores its time only in the first frame.
  for (const char* start : {"first start", "second start"}) {
    SCOPED_TRACE(start);
    ForgetWrites();
    StartGame(dir / "data");
    RunFrames(30);
    WaitForTheWriter();
    EXPECT_EQ(Writes("prefs.json", false) + Writes("prefs.json", true), 1);
    EXPECT_TRUE(engine::Prefs::HasKey("SessionEndTime"));
    StopGame();
  }
}

TEST_F(PrefsWriterTest, AFailedWriteIsLoggedOncePerCauseShownAsAFailedSaveAndCounted) {
  struct Case {
    const char* what;
    std::function<std::string()> prefs_path;  // where the store writes; "" = the data folder's file
    const char* cause;                        // in the one line logged; nullptr = no failure
  };
  const Case cases[] = {
      {"a working folder", [] { return std::string(); }, nullptr},
      {"a folder in the way",
       [this] {
         fs::create_directories(dir / "blocked" / "prefs.json" / "inside");
         return (dir / "blocked" / "prefs.json").string();
       },
       "Is a directory"},
      // The system's folder takes no new file, not even from root.
      {"an unwritable folder", [] { return std::string("/sys/didovi_prefs_test.json"); }, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard<std::mutex> lock(g_writes_mutex);
      g_writes.clear();
    }
    const int frames = 20 * 60;
    EngineManager* host = StartGame(dir / (std::string("data_") + std::to_string(&c - cases)), Pauses(frames));
    const std::string path = c.prefs_path();
    if (!path.empty()) engine::Prefs::Load(path);
    engine::Prefs::SetInt("FirstStartup", 138);
    const int before = LogCount("Preferences not saved");
    RunFrames(frames);
    WaitForTheWriter();
    RunFrames(2);  // the controller sees the failure
    // Heartbeats and pauses retried the write (as often as the writer was
    // free to), and so do two saves; one line says why it fails.
    EXPECT_EQ(engine::Prefs::Save(), c.cause == nullptr);
    EXPECT_EQ(engine::Prefs::Save(), c.cause == nullptr);
    EXPECT_EQ(LogCount("Preferences not saved") - before, c.cause ? 1 : 0) << Log();
    if (c.cause) { EXPECT_NE(Log().find(c.cause), std::string::npos) << Log(); }
    EXPECT_EQ(engine::Prefs::WriteFailed(), c.cause != nullptr);
    EXPECT_GE(engine::Prefs::WriteFailures(), c.cause ? 3 : 0);
    EXPECT_EQ(host->game->progress_warning_shown, c.cause != nullptr);
    EXPECT_FALSE(platform::SaveWriter::Shared().failed()) << "the save itself worked";
    StopGame();
  }
}

TEST_F(PrefsWriterTest, AFullDiskIsLoggedOnceAndQuittingWritesWhatWasKept) {
  StartGame(dir / "data");
  RunFrames(2);
  WaitForTheWriter();
  ASSERT_FALSE(engine::Prefs::WriteFailed());
  // Files may not grow past 64 bytes now: every write of the preferences
  // fails as on a full disk ("File too large"; the signal that would end
  // the process is ignored).
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto old_signal = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int i = 0; i < 5; ++i) {
    engine::Prefs::SetInt("volume", i);
    RunFrames(1);
    WaitForTheWriter();
    for (int j = 0; j < 100 && engine::Prefs::WriteFailures() < i + 1; ++j)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_signal);
  EXPECT_EQ(engine::Prefs::WriteFailures(), 5);
  EXPECT_EQ(LogCount("Preferences not saved"), 1) << Log();
  EXPECT_NE(Log().find("File too large"), std::string::npos) << Log();
  EXPECT_TRUE(engine::Prefs::Unsaved());
  // The disk has room again: quitting writes what was kept in memory,
  // though nothing changed since the last failure.
  StopGame();
  EXPECT_FALSE(engine::Prefs::Unsaved());
  EXPECT_EQ(LogCount("Preferences not saved"), 1) << Log();
  std::string text;
  ASSERT_TRUE(engine::Files::ReadAll((dir / "data" / "prefs.json").string(), text));
  EXPECT_NE(text.find("\"volume\": {\n   \"int\": 4"), std::string::npos) << text;
}

TEST_F(PrefsWriterTest, AProgramWhosePreferencesCannotBeWrittenEndsWithStatusOne) {
  fs::create_directories(dir / "data" / "prefs.json" / "inside");
  const std::string out = (dir / "run.log").string();
  std::ofstream(dir / "script.txt") << Pauses(600);
  const std::string cmd = "'" + std::string(DIDOVI_BINARY_DIR) + "/didovi' --headless --seed 3 --frames 600 --resources '" +
                          DIDOVI_RESOURCE_DIR + "' --data-dir '" + (dir / "data").string() + "' --script '" +
                          (dir / "script.txt").string() + "' > '" + out + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream in(out);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(WIFEXITED(status)) << log;
  EXPECT_EQ(WEXITSTATUS(status), 1) << log;
  EXPECT_NE(log.find("preference write(s) failed"), std::string::npos) << log;
  size_t lines = 0;
  for (size_t at = log.find("Preferences not saved"); at != std::string::npos; at = log.find("Preferences not saved", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << log;
}

}  // namespace
}  // namespace didovi
