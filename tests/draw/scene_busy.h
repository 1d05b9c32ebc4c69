// scene_busy.h - a busy scene for the frame benchmark and the allocation test.
//
// The board is full to row 12 with every shape and special type, a block is
// held, the speed-mode bars and the danger tint are on, every particle slot
// of the three rings starts live (half of them two-coloured), a ring pool
// holds rings, and gray, tower, line-sparkle and lock-outline effects are
// started again whenever they end, so clears are always in flight. The four
// render layers live on objects of the engine's scene (no backend needed).
#pragma once
#include <memory>

#include "core/qgame.h"
#include "draw/atlas.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "host/engine_audio_layer.h"
#include "host/engine_render_layer.h"

namespace didovi::test {

struct BusyScene {
  std::unique_ptr<EngineAudioLayer> audio = std::make_unique<EngineAudioLayer>();
  std::unique_ptr<QGame> game;
  EngineRenderLayer* layers[4] = {};

  BusyScene() {
    engine::Random::Seed(7);
    engine::Time::SetFixedDelta(1.0f / 60);
    engine::Time::BeginFrame();
    game = std::make_unique<QGame>(nullptr, audio.get());
    game->InitAtlasUVs();
    for (int i = 0; i < 4; i++) {
      layers[i] = engine::Scene::CreateObject("layer")->AddComponent<EngineRenderLayer>();
      layers[i]->InitRenderLayer(i, i == 0 ? 2 : 1);
    }
    game->InitDrawing(layers[0], layers[1], layers[2], layers[3]);
    game->game_state = game->next_game_state = GameState::GS_GAMEPLAY;
    game->gameplay_state = GameplayState::GAMEPLAY;
    game->tutorial_state = TutorialState::DONE;
    game->speed_mode = true;
    game->move_timer = 3;
    game->danger_fade = 0.6f;
    game->autoupdate_grid = false;  // the board holds still; its effects run on
    FillBoard();
    FillParticles();
  }

  void FillBoard() {
    Grid& g = *game->grid;
    for (int c = 0; c < Grid::COLS; c++)
      for (int r = 0; r < Grid::ROWS; r++) g.didovi[c][r].alive = false;
    const BlockType types[] = {BlockType::NORMAL, BlockType::BREAKER, BlockType::BUSTER, BlockType::LOCKED,
                               BlockType::NORMAL};
    int k = 0;
    for (int r = 0; r < 13; r++)
      for (int c = 0; c < Grid::COLS; c++) {
        const int pick = k++;
        const ShapeType st = (pick % 7 == 0 && c < 7 && r < 12) ? ShapeType::_2x2 : ShapeType::_1x1;
        if (!g.ShapeWillFit(st, c, r)) continue;
        const BlockColor bc = (pick % 3 == 0) ? BlockColor::NONE : (pick % 2 ? BlockColor::RED : BlockColor::BLUE);
        const BlockType bt = bc == BlockColor::NONE ? BlockType::GRAY : types[pick % 5];
        g.AddNewBlock(c, r, st, bc, bt, false, false);
        Block& b = g.didovi[c][r];
        b.create_fade = (pick % 4 == 0) ? 0.5f : 1;
        b.landing_glow = 0.3f;
        b.hint_block = pick % 11 == 0;
      }
    g.didovi[3][12].highlight = true;
    for (float& v : game->grid_vol) v = 0.5f;
    for (float& f : game->row_flash) f = 0.5f;
  }

  void FillParticles() {
    const engine::Color a{1, 0.4f, 0.2f, 1}, b{0.2f, 0.4f, 1, 1};
    for (ParticleManager* pm : {game->pm_back.get(), game->pm_front.get(), game->pm_add.get()})
      for (int i = 0; i < pm->MAX_PARTICLES; i++) {
        const float f = static_cast<float>(i);
        if (i % 2) pm->Single(BOX_SOLID0, {f * 0.1f - 270, f * 0.2f - 500}, {0, 1}, 0.5f, 0.01f, 0, 0.02f, {5, 5},
                              {0, 0}, a, 1, 0, 0, 0);
        else pm->Single2(BOX_SOLID2, {270 - f * 0.1f, 500 - f * 0.2f}, {1, 0}, 0.5f, 0.01f, 0, 0, {4, 8}, {0, 0}, a,
                         b, 1, 0, true, 0, 0.001f);
      }
    for (int i = 0; i < 20; i++)
      game->pm_ring->FullRing(BOX_SOLID0, {0, i * 20.0f}, 16, 30, 0, 5, 0, a, 1, b, 1, 0);
  }

  // Clears in flight: the effects are started again whenever they end.
  void KeepEffectsRunning() {
    int live = 0;
    for (const MSParticle& m : game->msp) live += m.frame > 0 ? 1 : 0;
    if (live > 0) return;
    const engine::Color c{1, 1, 1, 1};
    for (int r = 0; r < 4; r++) game->CreateMSP(MSPType::LINE_SPARKLE, {0, (7 - r) * 69.0f}, c, c, 25);
    for (int c2 = 0; c2 < 4; c2++) game->CreateMSP(MSPType::GRAY, {(c2 - 3.5f) * 69, 0}, c, c, -1);
    game->CreateMSP(MSPType::BUSTER, {0, 69}, c, c, -1);
    game->CreateMSP(MSPType::LOCK_OUTLINE, {69, 138}, c, c, static_cast<int>(ShapeType::_1x1));
  }

  void Frame() {
    KeepEffectsRunning();
    game->Update();
    game->Draw();
  }

  ~BusyScene() { engine::Scene::Clear(); }
};

}  // namespace didovi::test
