// Save file speed: a full save (every key set, the file built, written and
// synced) and a full load (file read and parsed), on a table shaped like the
// game's: two full board snapshots, the high scores, achievements and options.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/save_store.h"

namespace {

std::vector<std::string> GameLikeKeys() {
  std::vector<std::string> keys;
  for (const char* p : {"M", "S"})
    for (int c = 0; c < 8; ++c)
      for (int r = 0; r < 15; ++r)
        for (const char* f : {"BA", "BC", "BST", "BT", "BJS"})
          keys.push_back(std::string(p) + std::to_string(c) + std::to_string(r) + f);
  for (int i = 0; i < 20; ++i)
    for (const char* f : {"HSS", "HSD", "HSM", "HSY"}) keys.push_back(f + std::to_string(i));
  for (int i = 0; i < 60; ++i) keys.push_back("OPT" + std::to_string(i));
  return keys;
}

struct Fixture {
  std::string dir;
  std::vector<std::string> keys = GameLikeKeys();
  Fixture() {
    char tmpl[] = "/tmp/didovi_bench_XXXXXX";
    dir = mkdtemp(tmpl);
    engine::log::SetHook([](engine::log::Level, std::string_view) {});
  }
  ~Fixture() {
    std::filesystem::remove_all(dir);
    engine::log::SetHook({});
  }
  void Fill(platform::SaveStore& s, int v) const {
    for (size_t i = 0; i < keys.size(); ++i) s.SetInt(keys[i], v + static_cast<int>(i));
  }
};

void BM_SaveBuild(benchmark::State& state) {
  Fixture fx;
  platform::SaveStore s({.folder = fx.dir});
  fx.Fill(s, 0);
  int v = 0;
  for (auto _ : state) {
    fx.Fill(s, ++v);
    benchmark::DoNotOptimize(s.BuildFileBytes());
  }
  state.counters["keys"] = static_cast<double>(fx.keys.size());
}
BENCHMARK(BM_SaveBuild)->Unit(benchmark::kMicrosecond);

void BM_SaveFlushToDisk(benchmark::State& state) {
  Fixture fx;
  platform::SaveStore s({.folder = fx.dir});
  int v = 0;
  for (auto _ : state) {
    fx.Fill(s, ++v);
    s.Flush();
  }
}
BENCHMARK(BM_SaveFlushToDisk)->Unit(benchmark::kMicrosecond);

void BM_LoadParse(benchmark::State& state) {
  Fixture fx;
  platform::SaveStore s({.folder = fx.dir});
  fx.Fill(s, 1);
  const std::string bytes = s.BuildFileBytes();
  for (auto _ : state) {
    platform::SaveStore r({.folder = fx.dir});
    r.ReadFromBytes(bytes);
    benchmark::DoNotOptimize(r.size());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadParse)->Unit(benchmark::kMicrosecond);

void BM_LoadFromDisk(benchmark::State& state) {
  Fixture fx;
  {
    platform::SaveStore s({.folder = fx.dir});
    fx.Fill(s, 1);
    s.Flush();
  }
  for (auto _ : state) {
    platform::SaveStore r({.folder = fx.dir});
    r.Read();
    benchmark::DoNotOptimize(r.size());
  }
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---------------------------------------------------------------------------
// The controller's full save and load, with both board snapshots full.

#include "core/qgame.h"
#include "engine/files.h"
#include "host/engine_audio_layer.h"
#include "platform/save_writer.h"

namespace {

struct GameFixture {
  Fixture files;
  std::unique_ptr<didovi::EngineAudioLayer> audio = std::make_unique<didovi::EngineAudioLayer>();
  std::unique_ptr<didovi::QGame> game;
  GameFixture() {
    engine::Files::SetPersistentDataPath(files.dir);
    game = std::make_unique<didovi::QGame>(nullptr, audio.get());
    game->tutorial_state = didovi::TutorialState::DONE;
    for (didovi::GridSave* gs : {&game->grid_save_main, &game->grid_save_speed}) {
      gs->is_valid = true;
      for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 15; ++r) {
          didovi::Block& b = gs->didovi[c][r];
          b.alive = true;
          b.shape_type = didovi::ShapeType::_1x1;
        }
    }
    for (int i = 0; i < 20; ++i) game->high_scores[i] = {1000 - i, 1, 1, 2026};
  }
};

void BM_GameSaveToDevice(benchmark::State& state) {
  GameFixture fx;
  for (auto _ : state) {
    fx.game->game_sessions++;
    fx.game->SaveToDevice(false);
  }
  state.counters["keys"] = static_cast<double>(fx.game->save_store.size());
}
BENCHMARK(BM_GameSaveToDevice)->Unit(benchmark::kMicrosecond);

// What a save costs the frame once the writer's worker runs (the keys set and
// the bytes built; the disk work is the worker's), against the same save done
// whole in the caller, in turn within this run. Counters: `frame_us` and
// `of_0_5ms` (the aim is a frame cost under 0.5 ms), `sync_us`.
void BM_GameSaveOnTheFrame(benchmark::State& state) {
  GameFixture fx;
  platform::SaveWriter& writer = platform::SaveWriter::Shared();
  double frame_s = 0, sync_s = 0;
  auto now = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
  for (auto _ : state) {
    fx.game->game_sessions++;
    state.PauseTiming();
    double t = now();
    fx.game->SaveToDevice(false);  // worker not running: written whole here
    sync_s += now() - t;
    writer.Start();
    fx.game->game_sessions++;
    state.ResumeTiming();
    t = now();
    fx.game->SaveToDevice(false);
    frame_s += now() - t;
    state.PauseTiming();
    writer.Stop();  // waits for the write
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_us"] = frame_s / n * 1e6;
  state.counters["sync_us"] = sync_s / n * 1e6;
  state.counters["of_0_5ms"] = frame_s / n / 0.0005;
}
BENCHMARK(BM_GameSaveOnTheFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);

// SaveToDevice without the disk on this thread: every key set and the file's
// bytes built, then handed to the save writer's worker, which does the disk
// work (a newer save replaces one not started yet, so a burst writes the
// newest only). The worker is stopped, its last write done, after the loop.
void BM_GameSaveKeysOnly(benchmark::State& state) {
  GameFixture fx;
  platform::SaveWriter& writer = platform::SaveWriter::Shared();
  writer.Start();
  for (auto _ : state) {
    fx.game->game_sessions++;  // something changed: the save is made whole
    fx.game->SaveToDevice(false);
  }
  writer.Stop();  // after the timed loop
  state.counters["keys"] = static_cast<double>(fx.game->save_store.size());
}
BENCHMARK(BM_GameSaveKeysOnly)->Unit(benchmark::kMicrosecond);

void BM_GameLoadFromDevice(benchmark::State& state) {
  GameFixture fx;
  fx.game->SaveToDevice(false);
  for (auto _ : state) {
    fx.game->save_store.Read();
    fx.game->LoadFromDevice();
  }
}
BENCHMARK(BM_GameLoadFromDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
