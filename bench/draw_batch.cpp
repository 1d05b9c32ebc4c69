// draw_batch.cpp - a busy frame's quads written through the batch, against a plain copy of the same bytes.
//
// A busy frame: 2560 quads on layer 0 (doubled step: blocks and particles),
// 1408 on each of layers 1 to 3 (additive particles, replay preview,
// interface with text). Each quad is 4 positions, 4 texture coordinates and
// 4 colours (144 bytes). BM_MemcpySameBytes copies the same number of bytes,
// so the ratio of the two times is the batch's cost over raw bandwidth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "core/qgame.h"
#include "host/engine_render_layer.h"

namespace {

using didovi::QGame;
using engine::Color;
using engine::Vec2;

constexpr int kLayer0Quads = 2560;
constexpr int kOtherQuads = 1408;
constexpr size_t kQuadBytes = 4 * (sizeof(engine::Vec3) + sizeof(engine::Vec2) + sizeof(engine::Color));
constexpr size_t kFrameBytes = (kLayer0Quads + 3 * kOtherQuads) * kQuadBytes;

struct Frame {
  std::unique_ptr<QGame> game = std::make_unique<QGame>(nullptr);
  didovi::EngineRenderLayer layers[4];
  didovi::GlyphRow rows[95];

  Frame() {
    for (int i = 0; i < 4; ++i) layers[i].InitRenderLayer(i, i == 0 ? 2 : 1);
    didovi::BuildAtlas0(game->atlas[0]);
    game->cur_atlas = &game->atlas[0];
    // A font whose every printable glyph is drawn, so text costs what it will.
    for (int c = 32; c <= 126; ++c) rows[c - 32] = {c, (c % 10) * 50, (c / 10) * 50, 40, 60, 1, 25, 48};
    game->font[2].LoadGlyphTable(rows, 95);
    game->font[2].InitTextUVs(game->atlas[0], didovi::GAMEFONT2_0);
    game->cur_font = &game->font[2];
  }

  // `rotated` false draws the particles as axis-aligned quads, to show what
  // the one sine and cosine per rotated quad cost.
  void Draw(bool rotated = true) {
    QGame& g = *game;
    const Color c{0.8f, 0.5f, 0.3f, 1.0f};
    // Base: blocks (interface quads) and particles (rotated quads).
    g.StartDrawing(&layers[0]);
    for (int i = 0; i < kLayer0Quads / 2; ++i) {
      const float f = static_cast<float>(i);
      g.DrawQuadUI({f * 0.5f - 276, f * 0.25f - 500}, 34.5f, 34.5f, c, 0.9f, didovi::BOX_SOLID1);
      if (rotated)
        g.DrawQuadRotated({f * 0.3f - 200, 400 - f * 0.6f}, {6.2f, 6.2f}, f * 0.01f, c, didovi::BOX_SOLID2, (i & 1) != 0);
      else
        g.DrawQuad({f * 0.3f - 200, 400 - f * 0.6f}, {6.2f, 6.2f}, c, didovi::BOX_SOLID2);
    }
    // Additive particles.
    g.StartDrawing(&layers[1]);
    for (int i = 0; i < kOtherQuads; ++i) {
      const float f = static_cast<float>(i);
      if (rotated)
        g.DrawQuadRotated({f * 0.3f - 200, 400 - f * 0.6f}, {6.2f, 6.2f}, f * 0.02f, c, didovi::CIRCLE1, false);
      else
        g.DrawQuad({f * 0.3f - 200, 400 - f * 0.6f}, {6.2f, 6.2f}, c, didovi::CIRCLE1);
    }
    // Replay preview layer, filled with tiles.
    g.StartDrawing(&layers[2]);
    for (int i = 0; i < kOtherQuads; ++i) g.DrawTileFull({0, -15}, 255, 255, c, 0.5f);
    // Overlay: interface frames and text.
    g.StartDrawing(&layers[3]);
    for (int i = 0; i < 64; ++i) g.DrawFrameFullCenter({0, i * 10.0f}, 12, 12, 200, 40, c, didovi::ROUNDED4);
    while (g.quadIndex + 16 <= kOtherQuads)
      g.DrawStringAlignCenter("HIGH SCORE 1234", {0, static_cast<float>(g.quadIndex)}, 0.8f, c);
    while (g.quadIndex < kOtherQuads) g.DrawQuadUI({0, 0}, 10, 10, c, 1, didovi::BOX_SOLID0);
  }
};

// Thread CPU seconds, so other work on the machine does not count.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Counter `vs_memcpy`: the fastest frame of quad writing over the fastest
// memcpy of the same bytes, the two timed in turn in the same loop, so both
// meet the same load on the machine's memory (the aim is 2 or less).
// `draw_us` and `memcpy_us` are those two fastest times.
void BM_DrawBusyFrame(benchmark::State& state) {
  Frame frame;
  const bool rotated = state.range(0) != 0;
  std::vector<unsigned char> src(kFrameBytes, 1), dst(kFrameBytes, 0);
  double draw_s = 1e30, copy_s = 1e30;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    frame.Draw(rotated);
    benchmark::DoNotOptimize(frame.layers[3].MXvertices.data());
    benchmark::ClobberMemory();
    const double t1 = ThreadSeconds();
    std::memcpy(dst.data(), src.data(), kFrameBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
    draw_s = std::min(draw_s, t1 - t0);
    copy_s = std::min(copy_s, ThreadSeconds() - t1);
  }
  state.counters["vs_memcpy"] = copy_s > 0 && copy_s < 1e30 ? draw_s / copy_s : 0;
  state.counters["draw_us"] = draw_s * 1e6;
  state.counters["memcpy_us"] = copy_s * 1e6;
  int total = 0;
  for (auto& l : frame.layers) total += l.MXnumQuads;
  state.counters["quads"] = total;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFrameBytes));
}
BENCHMARK(BM_DrawBusyFrame)->ArgName("rotated")->Arg(1)->Arg(0);

void BM_MemcpySameBytes(benchmark::State& state) {
  std::vector<unsigned char> src(kFrameBytes, 1), dst(kFrameBytes, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kFrameBytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFrameBytes));
}
BENCHMARK(BM_MemcpySameBytes);

// The layers' own end of frame: the size step for the quads written, the
// step's unused quads zeroed, and the mesh pointed at the master arrays (it
// takes them as they are: nothing is copied). The counts are the same every
// frame, so the step never changes and no arrays are rebuilt.
void BM_EndDrawingAllLayers(benchmark::State& state) {
  Frame frame;
  frame.Draw();
  for (auto _ : state) {
    frame.layers[0].EndDrawing(kLayer0Quads);
    for (int i = 1; i < 4; ++i) frame.layers[i].EndDrawing(kOtherQuads);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EndDrawingAllLayers);

}  // namespace
