// Exporting one full replay clip (56 frames of 380 x 676 from real play)
// with the game's encoder, and the same frames through ffmpeg's palettegen +
// paletteuse when ffmpeg is installed, each reporting time, file size and
// PSNR against the source frames. The frames are recorded from the game in a
// window (Xvfb will do): the tutorial's move played with the mouse, the
// rolling buffer kept full. Skips without a display.
//
//   xvfb-run -a ./build/release/bench/bench_gif_export
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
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
#include "support/window/game_mouse.h"

namespace {

using didovi::test::DecodedGif;

struct Frames {
  int width = 0, height = 0;
  std::vector<std::vector<uint8_t>> rgba;
  std::string error;
};

// The game's window is 540 x 960.
void Push(Uint32 type, float gx, float gy, float cam_y) { didovi::test::PushGameMouse(type, gx, gy, 540, 960, cam_y); }

// 56 pictures of the game as the recorder takes them during the tutorial move.
const Frames& PlayFrames() {
  static Frames f = [] {
    Frames out;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
      out.error = "no display (run under xvfb-run)";
      return out;
    }
    engine::EngineConfig config;
    config.data_dir = "/tmp/didovi_bench_gif";
    config.resource_dir = DIDOVI_RESOURCE_DIR;
    config.seed_set = true;
    config.seed = 5;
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
    frames(60);
    host->StartRecording();
    frames(60);
    const float cam_y = host->game->camera->engine_camera->cam_offset_y;
    const int from = didovi::QGame::ORIG_COL, to = didovi::QGame::HINT_COL, row = didovi::QGame::HINT_ROW;
    const float y = (7 - row) * 69.0f;
    Push(SDL_MOUSEBUTTONDOWN, (from - 3.5f) * 69, y, cam_y);
    frames(3);
    for (int i = 1; i <= 12; i++) {
      Push(SDL_MOUSEMOTION, (from - 3.5f + (to - from) * i / 12.0f) * 69, y, cam_y);
      frames(2);
    }
    Push(SDL_MOUSEBUTTONUP, (to - 3.5f) * 69, y, cam_y);
    frames(8 * 60);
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
    return out;
  }();
  return f;
}

double MeanPsnr(const DecodedGif& gif, const Frames& src) {
  if (gif.frames.size() != src.rgba.size() || gif.frames.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < gif.frames.size(); ++i) sum += didovi::test::Psnr(gif.frames[i], src.rgba[i]);
  return sum / static_cast<double>(gif.frames.size());
}

void Report(benchmark::State& state, const std::string& path, const Frames& src) {
  const DecodedGif gif = didovi::test::ReadGif(path);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.counters["psnr_db"] = MeanPsnr(gif, src);
  state.counters["frames"] = static_cast<double>(gif.frames.size());
}

void BM_ExportClip(benchmark::State& state) {
  const Frames& src = PlayFrames();
  if (!src.error.empty()) {
    state.SkipWithError(src.error.c_str());
    for (auto _ : state) {
    }
    return;
  }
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
  const std::string path = "/tmp/didovi_bench_gif_ours.gif";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  Report(state, path, src);
}
BENCHMARK(BM_ExportClip)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FfmpegPalettegenPaletteuse(benchmark::State& state) {
  const Frames& src = PlayFrames();
  if (!src.error.empty() || std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
    state.SkipWithError(src.error.empty() ? "ffmpeg is not installed" : src.error.c_str());
    for (auto _ : state) {
    }
    return;
  }
  const std::string raw = "/tmp/didovi_bench_gif_frames.rgba", out = "/tmp/didovi_bench_gif_ffmpeg.gif";
  std::FILE* f = std::fopen(raw.c_str(), "wb");
  for (const auto& fr : src.rgba) std::fwrite(fr.data(), 1, fr.size(), f);
  std::fclose(f);
  const std::string cmd = "ffmpeg -y -v error -f rawvideo -pix_fmt rgba -s " + std::to_string(src.width) + "x" +
                          std::to_string(src.height) + " -r 7 -i " + raw +
                          " -filter_complex \"[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse\" -loop 0 " + out;
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("ffmpeg failed");
  }
  Report(state, out, src);
  std::filesystem::remove(raw);
}
BENCHMARK(BM_FfmpegPalettegenPaletteuse)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
