// Exporting whole replay clips of real play with the game's encoder, and the
// same frames through ffmpeg in two ways when ffmpeg is installed (its
// defaults, palettegen + paletteuse; and a palette of what changes with
// unchanged pixels left out, stats_mode=diff + dither=none:diff_mode=rectangle).
// Each reports time, file size and PSNR against the source frames, measured
// the same way for all: every GIF frame decoded back to RGB as a viewer shows
// it and compared with its source frame, the mean over the frames.
//
// Three clips, each recorded once from the game in a window (Xvfb will do)
// at a fixed step of 1/60 s a frame (the same pictures in every run), with
// the rolling buffer kept full, at the three recording widths:
//   0 tutorial_move  540 x 960 window, 380 x 676: the tutorial's first move
//   1 three_moves    480 x 960 window, 340 x 680: the tutorial's first three moves
//   2 wide_screen    768 x 1024 window, 420 x 560: the first move, another seed
// Skips without a display; the ffmpeg runs skip with a message without ffmpeg.
//
//   xvfb-run -a ./build/release/bench/bench_gif_export     (or ./dev.sh bench gif_export)
// DIDOVI_BENCH_GIF_KEEP=DIR keeps the source frames (raw RGBA) and the GIFs there.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/qgame.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_backend.h"
#include "host/engine_camera.h"
#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "platform/gif_encoder.h"
#include "support/gif_frames.h"
#include "support/temp_dir.h"
#include "support/window/game_mouse.h"

namespace {

using didovi::test::DecodedGif;

struct Frames {
  int width = 0, height = 0;
  std::vector<std::vector<uint8_t>> rgba;
  std::string error;
};

struct Recording {
  const char* name;
  int window_w, window_h;
  uint64_t seed;
  int moves;
};
constexpr Recording kRecordings[] = {
    {"tutorial_move", 540, 960, 5, 1}, {"three_moves", 480, 960, 7, 3}, {"wide_screen", 768, 1024, 9, 1}};
constexpr int kRecordingCount = 3;

// Where the bench's files go: the folder of DIDOVI_BENCH_GIF_KEEP, else a
// fresh temporary one that is removed at the end.
const std::string& WorkDir() {
  static const std::string dir = [] {
    const char* keep = std::getenv("DIDOVI_BENCH_GIF_KEEP");
    if (keep != nullptr && *keep != '\0') {
      std::filesystem::create_directories(keep);
      return std::string(keep);
    }
    return didovi::test::MakeTempDir("bench-gif");
  }();
  return dir;
}
bool Keep() {
  const char* keep = std::getenv("DIDOVI_BENCH_GIF_KEEP");
  return keep != nullptr && *keep != '\0';
}

// The pictures the recorder kept of the moves of `r`, played with the mouse
// as the game marks them.
Frames Record(const Recording& r) {
  Frames out;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    out.error = "no display (run under xvfb-run)";
    return out;
  }
  didovi::EngineManager::ResetStatics();
  engine::EngineConfig config;
  config.data_dir = WorkDir() + "/data_" + r.name;
  config.resource_dir = DIDOVI_RESOURCE_DIR;
  config.width = r.window_w;
  config.height = r.window_h;
  config.seed_set = true;
  config.seed = r.seed;
  // A seed and a script step the window run by exactly 1/60 s a frame, so
  // every run records the same pictures; the input is pushed below.
  config.script = WorkDir() + "/no_input.txt";
  if (std::FILE* f = std::fopen(config.script.c_str(), "w")) {
    std::fputs("# the moves come as mouse events\n", f);
    std::fclose(f);
  }
  std::string error;
  if (!engine::Engine::Init(config, engine::CreateSdlBackend(), &error)) {
    out.error = "the SDL backend did not start: " + error;
    return out;
  }
  didovi::EngineManager* host = didovi::BuildGameScene(didovi::SceneSettings{}, &error);
  if (host == nullptr) {
    out.error = error;
    engine::Engine::Shutdown();
    return out;
  }
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      host->stop_delay = 0;  // keep the buffer rolling
      engine::Engine::RunFrame();
    }
  };
  auto push = [&](Uint32 type, float gx, float gy) {
    didovi::test::PushGameMouse(type, gx, gy, r.window_w, r.window_h,
                                host->game->camera->engine_camera->cam_offset_y);
  };
  frames(60);
  host->StartRecording();
  frames(60);
  for (int m = 0; m < r.moves; ++m) {
    for (int wait = 0; wait < 10 * 60 && didovi::QGame::HINT_COL < 0; ++wait) frames(1);
    if (didovi::QGame::HINT_COL < 0) break;
    didovi::test::DragHintedMove(push, frames, 0);
    frames(m + 1 < r.moves ? 150 : 8 * 60);
  }
  host->StopRecordingNow();
  const didovi::GifClip clip = host->gif_clip;
  out.width = clip->width;
  out.height = clip->height;
  for (const didovi::GifFrame* fr : clip->frames) {
    out.rgba.emplace_back(static_cast<size_t>(fr->width) * fr->height * 4);
    fr->Unpack(out.rgba.back().data());
  }
  engine::Engine::Shutdown();
  std::filesystem::remove_all(config.data_dir);
  if (Keep()) {
    const std::string raw = WorkDir() + "/" + r.name + "_" + std::to_string(out.width) + "x" +
                            std::to_string(out.height) + ".rgba";
    std::FILE* f = std::fopen(raw.c_str(), "wb");
    if (f != nullptr) {
      for (const auto& fr : out.rgba) std::fwrite(fr.data(), 1, fr.size(), f);
      std::fclose(f);
    }
  }
  return out;
}

// Every clip, recorded once for the whole run, so that every encoder sees
// the same frames.
const Frames& Clip(int i) {
  static std::vector<Frames> clips = [] {
    std::vector<Frames> all;
    for (const Recording& r : kRecordings) all.push_back(Record(r));
    return all;
  }();
  return clips[static_cast<size_t>(i)];
}

double MeanPsnr(const DecodedGif& gif, const Frames& src) {
  if (gif.frames.size() != src.rgba.size() || gif.frames.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < gif.frames.size(); ++i) sum += didovi::test::Psnr(gif.frames[i], src.rgba[i]);
  return sum / static_cast<double>(gif.frames.size());
}

void Report(benchmark::State& state, const std::string& path, const Frames& src) {
  const DecodedGif gif = didovi::test::ReadGif(path);
  if (!gif.error.empty()) state.SkipWithError(("the GIF does not decode: " + gif.error).c_str());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.counters["psnr_db"] = MeanPsnr(gif, src);
  state.counters["frames"] = static_cast<double>(gif.frames.size());
  if (!Keep()) std::filesystem::remove(path);
}

bool Usable(benchmark::State& state, const Frames& src) {
  state.SetLabel(kRecordings[state.range(0)].name);
  if (src.error.empty() && !src.rgba.empty()) return true;
  state.SkipWithError(src.error.empty() ? "the recording kept no frames" : src.error.c_str());
  for (auto _ : state) {
  }
  return false;
}

std::string GifPath(benchmark::State& state, const char* who) {
  return WorkDir() + "/" + kRecordings[state.range(0)].name + "_" + who + ".gif";
}

void BM_ExportClip(benchmark::State& state) {
  const Frames& src = Clip(static_cast<int>(state.range(0)));
  if (!Usable(state, src)) return;
  std::string bytes, error;
  for (auto _ : state) {
    const bool ok = didovi::EncodeGif(
        static_cast<int>(src.rgba.size()), src.width, src.height,
        [&](int i, uint8_t* rgba) {
          std::copy(src.rgba[static_cast<size_t>(i)].begin(), src.rgba[static_cast<size_t>(i)].end(), rgba);
          return true;
        },
        didovi::GifEncodeSettings{}, {}, &bytes, &error);
    if (!ok) state.SkipWithError(error.c_str());
  }
  const std::string path = GifPath(state, "ours");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  Report(state, path, src);
}

// ffmpeg reads the frames from a raw file written before the timing starts.
void RunFfmpeg(benchmark::State& state, const char* who, const std::string& filter) {
  const Frames& src = Clip(static_cast<int>(state.range(0)));
  if (!Usable(state, src)) return;
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
    state.SkipWithError("ffmpeg is not installed: no comparison (./dev.sh bench installs it)");
    for (auto _ : state) {
    }
    return;
  }
  const std::string raw = WorkDir() + "/" + kRecordings[state.range(0)].name + "_frames_for_ffmpeg.rgba";
  const std::string out = GifPath(state, who);
  std::FILE* f = std::fopen(raw.c_str(), "wb");
  for (const auto& fr : src.rgba) std::fwrite(fr.data(), 1, fr.size(), f);
  std::fclose(f);
  const std::string cmd = "ffmpeg -y -v error -f rawvideo -pix_fmt rgba -s " + std::to_string(src.width) + "x" +
                          std::to_string(src.height) + " -r 7 -i '" + raw + "' -filter_complex \"" + filter +
                          "\" -loop 0 '" + out + "'";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("ffmpeg failed");
  }
  std::filesystem::remove(raw);
  Report(state, out, src);
}

void BM_FfmpegDefaults(benchmark::State& state) {
  RunFfmpeg(state, "ffmpeg_defaults", "[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse");
}

void BM_FfmpegDiffRectangle(benchmark::State& state) {
  RunFfmpeg(state, "ffmpeg_diff",
            "[0:v]split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=none:diff_mode=rectangle");
}

void Clips(benchmark::internal::Benchmark* b) {
  b->ArgName("clip")->DenseRange(0, kRecordingCount - 1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
}
BENCHMARK(BM_ExportClip)->Apply(Clips);
BENCHMARK(BM_FfmpegDefaults)->Apply(Clips);
BENCHMARK(BM_FfmpegDiffRectangle)->Apply(Clips);

// The temporary folder goes when the run ends (a kept one stays).
struct RemoveWorkDir {
  ~RemoveWorkDir() {
    if (!Keep() && !WorkDir().empty()) std::filesystem::remove_all(WorkDir());
  }
} remove_work_dir;

}  // namespace
