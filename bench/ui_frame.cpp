// ui_frame.cpp - the interface pool's per-frame cost: the update and sort of
// a full pool (100 elements, the worst case of the selection sort), and the
// overlay drawing of a play frame (HUD, score, praise, combo and banner
// popups, a tutorial box) with its hit tests, text and boxes.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/qgame.h"
#include "host/engine_render_layer.h"

namespace {

using didovi::QGame;
using didovi::UIElementType;

struct Rig {
  std::unique_ptr<QGame> game = std::make_unique<QGame>(nullptr);
  didovi::EngineRenderLayer overlay;
  didovi::GlyphRow rows[95];

  Rig() {
    overlay.InitRenderLayer(3, 1);
    didovi::BuildAtlas0(game->atlas[0]);
    game->cur_atlas = &game->atlas[0];
    for (int c = 32; c <= 126; ++c) rows[c - 32] = {c, (c % 10) * 50, (c / 10) * 50, 40, 60, 1, 25, 48};
    for (int f = 0; f < QGame::NUM_FONTS; ++f) {
      game->font[f].LoadGlyphTable(rows, 95);
      game->font[f].InitTextUVs(game->atlas[0], didovi::GAMEFONT2_0);
    }
    game->cur_font = &game->font[2];
    QGame::FRAMETIME_ACTUAL = 1.0f / 60.0f;
    game->tutorial_state = didovi::TutorialState::DONE;
    game->game_state = game->next_game_state = didovi::GameState::GS_GAMEPLAY;
    game->touch_frames = 2;
    game->mouse_position = {0, 0};
  }
};

void BM_PoolUpdateFull(benchmark::State& state) {
  Rig rig;
  didovi::UIManager& ui = *rig.game->ui_front;
  // Keys in falling order, so every selection pass scans the whole pool.
  for (int i = 0; i < didovi::UIManager::MAX_ELEMENTS; ++i)
    ui.CreateUIElement({0, 0}, 9000 - 50 * i, UIElementType::BASIC_TEXT);
  for (auto _ : state) {
    ui.Update();
    benchmark::DoNotOptimize(ui.sorter);
  }
}
BENCHMARK(BM_PoolUpdateFull);

void BM_DrawPlayOverlay(benchmark::State& state) {
  Rig rig;
  QGame& g = *rig.game;
  didovi::UIManager& ui = *g.ui_front;
  ui.CreateUIElement({0, 0}, 4000, UIElementType::HUD);
  g.CreateScorePopup("+1,250", -1);
  g.CreateAwesomePopup(400);
  g.CreateComboPopup(3, 100);
  g.CreatePopup("LEVEL UP!", "DIFFICULTY LEVEL 12", -1, QGame::POPUP_OFFSET, false);
  g.CreateTutPopup("TOWER DIDOVI", "CLEAR ANY PART AND", "ALL THREE ROWS ARE CLEARED", -1);
  for (int i = 0; i < 40; ++i) ui.Update();  // all fully shown
  g.danger_fade = 1;
  for (auto _ : state) {
    g.StartDrawing(&rig.overlay);
    ui.Draw();
    benchmark::DoNotOptimize(rig.overlay.MXvertices.data());
    benchmark::ClobberMemory();
  }
  state.counters["quads"] = g.quadIndex;
}
BENCHMARK(BM_DrawPlayOverlay);

}  // namespace
