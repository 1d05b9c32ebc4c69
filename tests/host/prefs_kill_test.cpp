// The program killed with SIGKILL at random moments of a headless run with
// pauses. The preferences are written on a writer thread of their own: a
// kill loses at most the changes of the last frame and of the write under
// way, never an older change, never a whole file. Whatever moment the kill
// comes, the preference file left behind loads cleanly, and once the first frame has written it (its session end
// time is there), it holds "FirstStartup", so the next start is not taken
// for a first start. Before that frame the creation steps may have written
// other keys (the trackers' counters) without it: that start never began.
#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

pid_t StartGame(const fs::path& data, const fs::path& script) {
  const std::string binary = std::string(DIDOVI_BINARY_DIR) + "/didovi";
  std::vector<std::string> args = {binary,        "--headless", "--frames",    "100000",
                                   "--data-dir",  data.string(), "--resources", DIDOVI_RESOURCE_DIR,
                                   "--script",    script.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// A fresh folder with the run's script: a pause and a resume every few
// frames; each pause saves the game and hands the preferences over.
fs::path FolderWithPauses(const std::string& prefix) {
  const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream script(dir / "script.txt");
  for (int f = 2; f < 100000; f += 6) script << f << " pause\n" << f + 3 << " resume\n";
  return dir;
}

TEST(PrefsKill, AKillAtAnyMomentLeavesAPreferenceFileThatLoadsAndKeepsTheFirstStart) {
  const fs::path dir = FolderWithPauses("didovi_host_prefs_kill_");
  const fs::path prefs = dir / "prefs.json";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::string damaged;
  engine::log::SetHook([&](engine::log::Level level, std::string_view m) {
    if (level != engine::log::Level::Info) damaged += std::string(m) + "\n";
  });
  int kills_after_first_write = 0;
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const bool written_before = fs::exists(prefs);
    const pid_t pid = StartGame(dir, dir / "script.txt");
    ASSERT_GT(pid, 0);
    // Odd runs wait until the first frame has written the file (its session
    // end time is there), so every kill of those comes after it, however
    // slowly a loaded machine starts the program.
    if (run % 2 == 1) {
      auto first_frame_written = [&] {
        std::ifstream in(prefs);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("\"SessionEndTime\"") != std::string::npos;
      };
      for (int i = 0; i < 1000 && !first_frame_written(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400000)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (!fs::exists(prefs)) {
      EXPECT_FALSE(written_before);  // a file once written never goes away
      continue;
    }
    damaged.clear();
    engine::Prefs::Load(prefs.string());
    EXPECT_EQ(damaged, "");
    if (!engine::Prefs::HasKey("SessionEndTime")) continue;  // killed before the first frame
    kills_after_first_write += 1;
    EXPECT_EQ(engine::Prefs::GetInt("FirstStartup", 0), 138);
  }
  EXPECT_GE(kills_after_first_write, 5);
  engine::log::SetHook({});
  engine::Prefs::Load((dir / "unused.json").string());
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The file's values, or nullopt when it is absent; a file that is there
// and does not parse is a test failure (a torn or empty write).
std::optional<nlohmann::json> ReadValues(const fs::path& prefs) {
  std::ifstream in(prefs, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    return nlohmann::json::parse(text).at("values");
  } catch (const std::exception& e) {
    ADD_FAILURE() << "a torn or damaged preference file (" << e.what() << "): \"" << text << "\"";
    return std::nullopt;
  }
}

std::string EndTime(const nlohmann::json& values) {
  if (!values.contains("SessionEndTime")) return "";
  return values["SessionEndTime"].value("string", "");
}

}  // namespace

// The writer's promise under kills: the file, read at any moment of the run
// and after the kill, is whole; its heartbeat time never goes back (a write
// of an older state never lands after a newer one), and every file written
// after the first frame holds every start-up change made before it.
TEST(PrefsKill, TheFileIsAlwaysWholeAndNeverOlderThanOneWrittenBefore) {
  const fs::path dir = FolderWithPauses("didovi_host_prefs_order_");
  const fs::path prefs = dir / "prefs.json";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  int files_seen = 0;
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // Each run starts without the file: a run's clock starts at the real
    // time, behind the game time the run before reached, so only the
    // states of one run are in order.
    fs::remove(prefs);
    const pid_t pid = StartGame(dir, dir / "script.txt");
    ASSERT_GT(pid, 0);
    // Read the file as often as we can while the game runs: from its first
    // write (however slowly a loaded machine starts the program) for a
    // random while, then kill it.
    std::string newest;
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> until;
    while (!until || std::chrono::steady_clock::now() < *until) {
      if (const auto values = ReadValues(prefs)) {
        const std::string end = EndTime(*values);
        EXPECT_GE(end, newest) << "an older state replaced a newer one";
        if (end > newest) newest = end;
        ++files_seen;
      }
      if (!until && (!newest.empty() || std::chrono::steady_clock::now() - start > std::chrono::seconds(10)))
        until = std::chrono::steady_clock::now() +
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300000)(rng));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const auto values = ReadValues(prefs);
    if (!newest.empty()) {
      ASSERT_TRUE(values.has_value()) << "a file once written never goes away";
      EXPECT_GE(EndTime(*values), newest) << "the kill took back a write that had landed";
    }
    if (!values || EndTime(*values).empty()) continue;  // killed before the first frame's write
    for (const char* key : {"FirstStartup", "SessionNumber", "SessionStartTime", "AppVersion"})
      EXPECT_TRUE(values->contains(key)) << key << " is missing: " << values->dump();
  }
  EXPECT_GT(files_seen, 0);
  fs::remove_all(dir);
}
