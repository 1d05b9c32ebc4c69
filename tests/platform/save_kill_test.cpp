// A save cut short by a kill leaves a whole file: a child process saves in a
// loop and is killed with SIGKILL at random moments; after every kill the file
// loads completely, holding either the old or a newer generation.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/log.h"
#include "platform/save_store.h"
#include "platform/save_writer.h"

namespace {

constexpr int kKeys = 1500;  // about the size of the game's file

std::string Key(int i) { return "K" + std::to_string(i); }

[[noreturn]] void SaveForever(const std::string& dir, int32_t generation, bool worker) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  engine::log::SetHook([](engine::log::Level, std::string_view) {});
  if (worker) platform::SaveWriter::Shared().Start();  // as the game saves: off the main thread
  platform::SaveStore store({.folder = dir});
  for (;; ++generation) {
    for (int i = 0; i < kKeys; ++i) store.SetInt(Key(i), generation);
    store.Flush();
  }
}

// The generation every key holds, or -1 when the file is not whole.
int32_t LoadedGeneration(const std::string& dir) {
  platform::SaveStore store({.folder = dir});
  store.Read();
  if (store.size() != kKeys) return -1;
  int32_t first = 0;
  if (store.GetInt(Key(0), first) != platform::SaveGet::Found) return -1;
  for (int i = 1; i < kKeys; ++i) {
    int32_t v = 0;
    if (store.GetInt(Key(i), v) != platform::SaveGet::Found || v != first) return -1;
  }
  return first;
}

// Saves made in the caller, and saves handed to the writer's worker.
class SaveKill : public ::testing::TestWithParam<bool> {};

TEST_P(SaveKill, AKilledSaveLeavesAWholeFile) {
  char tmpl[] = "/tmp/didovi_kill_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  engine::log::SetHook([](engine::log::Level, std::string_view) {});
  // Seed the file, and time a save so the kills land before, inside and
  // after the first saves of each child whatever the build's speed.
  const auto t0 = std::chrono::steady_clock::now();
  {
    platform::SaveStore seed({.folder = dir});
    for (int round = 0; round < 5; ++round) {
      for (int i = 0; i < kKeys; ++i) seed.SetInt(Key(i), 0);
      ASSERT_TRUE(seed.Flush());
    }
  }
  const auto save_us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count() / 5;

  std::mt19937 rng(12345);
  // On a loaded machine a child may not get a save through before its kill;
  // the window then widens until they do again.
  int64_t max_delay_us = std::max<int64_t>(3000, 4 * save_us);
  int32_t last = 0;
  int kills = 0, advanced = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (kills < 400 && std::chrono::steady_clock::now() < until) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) SaveForever(dir, last + 1, GetParam());
    const int wait_us = std::uniform_int_distribution<int>(0, static_cast<int>(max_delay_us))(rng);
    std::this_thread::sleep_for(std::chrono::microseconds(wait_us));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ++kills;
    const int32_t gen = LoadedGeneration(dir);
    ASSERT_GE(gen, last) << "after kill " << kills << " (waited " << wait_us << " us) the file was not whole";
    if (gen > last)
      ++advanced;
    else
      max_delay_us = std::min<int64_t>(max_delay_us * 3 / 2, 200000);
    last = gen;
  }
  engine::log::SetHook({});
  std::filesystem::remove_all(dir);
  EXPECT_GE(kills, 10);
  EXPECT_GT(advanced, 0);  // the children did get saves through
  RecordProperty("kills", kills);
  RecordProperty("advanced", advanced);
}

INSTANTIATE_TEST_SUITE_P(Writers, SaveKill, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OnTheWorker" : "InTheCaller"; });

}  // namespace
