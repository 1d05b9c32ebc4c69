// qgame_draw_scene.cpp - the frame's drawing: the four batches, the board
// background, the blocks, the tutorial marks and the particle and ring pools.
//
// Draw runs once per frame after Update and rebuilds everything from the
// controller's fields; only the fades and timers named in the header survive
// from one frame to the next, and the drawing steps them itself. The batches
// run in the order BASE (board, blocks, particles, multi-stage effects), ADD
// (additive particles), BASE2 (replay preview) and OVERLAY (interface dimmer
// and the UI elements).
//
// Positions are game space: origin at the screen centre, y downward, one cell
// 69 units; cell (c, r) is centred at ((c - 3.5) * 69, (7 - r) * 69). Block
// shades 0 to 4 are Block::GetColor(0..4).
//
// Block outlines are bands along a closed polyline around the block's cells
// (the block_verts tables); each vertex has an inward offset (block_corner),
// and a band runs between vertex + scl1 * corner and vertex + scl2 * corner:
// 0 is the outline itself, positive values move inward, negative outward.
//
// Random values are drawn in the order the code reads, each into a local.
#include <algorithm>
#include <cmath>

#include "core/qgame.h"
#include "draw/atlas.h"
#include "draw/color_util.h"
#include "engine/random.h"
#include "host/engine_camera.h"
#include "host/engine_render_layer.h"
#include "ui/ui_element.h"
#include "ui/ui_manager.h"

namespace didovi {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kCell = 69;
constexpr float TUT_DIST_X = 21.96338f;  // one cell of hand travel per column over half a cycle

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
engine::Color WithAlpha(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }
float CellX(float col) { return (col - 3.5f) * kCell; }
float CellY(float row) { return (7 - row) * kCell; }

}  // namespace

// ==== Outline polylines ====

// Points relative to the anchor cell's centre; each closed (last = first).
const engine::Vec2 QGame::block_verts1x1[5] = {{-BSZ, -BSZ}, {-BSZ, BSZ}, {BSZ, BSZ}, {BSZ, -BSZ}, {-BSZ, -BSZ}};
const engine::Vec2 QGame::block_corner1x1[5] = {{CZ, CZ}, {CZ, -CZ}, {-CZ, -CZ}, {-CZ, CZ}, {CZ, CZ}};
const engine::Vec2 QGame::block_verts2x2[5] = {
    {-BSZ, -BSZ3}, {-BSZ, BSZ}, {BSZ3, BSZ}, {BSZ3, -BSZ3}, {-BSZ, -BSZ3}};
const engine::Vec2 QGame::block_verts2x1[5] = {{-BSZ, -BSZ}, {-BSZ, BSZ}, {BSZ3, BSZ}, {BSZ3, -BSZ}, {-BSZ, -BSZ}};
const engine::Vec2 QGame::block_verts3x1[5] = {
    {-BSZ3, -BSZ}, {-BSZ3, BSZ}, {BSZ3, BSZ}, {BSZ3, -BSZ}, {-BSZ3, -BSZ}};
const engine::Vec2 QGame::block_verts1x2[5] = {{-BSZ, -BSZ3}, {-BSZ, BSZ}, {BSZ, BSZ}, {BSZ, -BSZ3}, {-BSZ, -BSZ3}};
const engine::Vec2 QGame::block_verts1x3[5] = {
    {-BSZ, -BSZ3}, {-BSZ, BSZ3}, {BSZ, BSZ3}, {BSZ, -BSZ3}, {-BSZ, -BSZ3}};
const engine::Vec2 QGame::block_vertsL1[7] = {{-BSZ3, -BSZ}, {-BSZ3, BSZ}, {-BSZ, BSZ}, {-BSZ, BSZ3},
                                              {BSZ, BSZ3},   {BSZ, -BSZ},  {-BSZ3, -BSZ}};
const engine::Vec2 QGame::block_cornerL1[7] = {{CZ, CZ},   {CZ, -CZ}, {CZ, -CZ}, {CZ, -CZ},
                                               {-CZ, -CZ}, {-CZ, CZ}, {CZ, CZ}};
const engine::Vec2 QGame::block_vertsL2[7] = {{-BSZ, -BSZ}, {-BSZ, BSZ3}, {BSZ, BSZ3}, {BSZ, BSZ},
                                              {BSZ3, BSZ},  {BSZ3, -BSZ}, {-BSZ, -BSZ}};
const engine::Vec2 QGame::block_cornerL2[7] = {{CZ, CZ},   {CZ, -CZ},  {-CZ, -CZ}, {-CZ, -CZ},
                                               {-CZ, -CZ}, {-CZ, CZ}, {CZ, CZ}};
const engine::Vec2 QGame::block_vertsL3[7] = {{-BSZ3, -BSZ}, {-BSZ3, BSZ}, {BSZ, BSZ},    {BSZ, -BSZ3},
                                              {-BSZ, -BSZ3}, {-BSZ, -BSZ}, {-BSZ3, -BSZ}};
const engine::Vec2 QGame::block_cornerL3[7] = {{CZ, CZ}, {CZ, -CZ}, {-CZ, -CZ}, {-CZ, CZ},
                                               {CZ, CZ}, {CZ, CZ},  {CZ, CZ}};
const engine::Vec2 QGame::block_vertsL4[7] = {{-BSZ, -BSZ3}, {-BSZ, BSZ},  {BSZ3, BSZ},   {BSZ3, -BSZ},
                                              {BSZ, -BSZ},   {BSZ, -BSZ3}, {-BSZ, -BSZ3}};
const engine::Vec2 QGame::block_cornerL4[7] = {{CZ, CZ},  {CZ, -CZ}, {-CZ, -CZ}, {-CZ, CZ},
                                               {-CZ, CZ}, {-CZ, CZ}, {CZ, CZ}};

QGame::OutlineTable QGame::GetOutlineTable(ShapeType st) {
  switch (st) {
    case ShapeType::_1x1: return {block_verts1x1, block_corner1x1, 5};
    case ShapeType::_2x1: return {block_verts2x1, block_corner1x1, 5};
    case ShapeType::_3x1: return {block_verts3x1, block_corner1x1, 5};
    case ShapeType::_1x2: return {block_verts1x2, block_corner1x1, 5};
    case ShapeType::_1x3: return {block_verts1x3, block_corner1x1, 5};
    case ShapeType::_2x2: return {block_verts2x2, block_corner1x1, 5};
    case ShapeType::_L1_BL: return {block_vertsL1, block_cornerL1, 7};
    case ShapeType::_L2_BR: return {block_vertsL2, block_cornerL2, 7};
    case ShapeType::_L3_TL: return {block_vertsL3, block_cornerL3, 7};
    case ShapeType::_L4_TR: return {block_vertsL4, block_cornerL4, 7};
    default: return {nullptr, nullptr, 0};
  }
}

void QGame::DrawBlockOutlineCustom(engine::Vec2 offset, float scl1, float scl2, ShapeType st, engine::Color c,
                                   int tex) {
  const OutlineTable t = GetOutlineTable(st);
  if (t.count == 0) return;
  DrawLineStripInnerCustom(t.count - 1, offset, {t.verts, static_cast<size_t>(t.count)},
                           {t.corners, static_cast<size_t>(t.count)}, scl1, scl2, c, tex);
}

void QGame::DrawBlockOutline(engine::Vec2 offset, const Block& b, engine::Color c, int tex) {
  const OutlineTable t = GetOutlineTable(b.shape_type);
  if (t.count == 0) return;
  DrawLineStripInner(t.count - 1, offset, {t.verts, static_cast<size_t>(t.count)},
                     {t.corners, static_cast<size_t>(t.count)}, c, tex);
}

// ==== Frame ====

void QGame::Draw() {
  // BASE: board, blocks, particles, multi-stage effects.
  StartDrawing(url_base);
  cur_atlas = &atlas[0];
  if (main_bg_fade > 0) DrawGrid(main_bg_fade);
  DrawParticlesBack();
  DrawDidovi();
  DrawParticlesFront();
  UpdateMultiStageParticles();
  EndDrawing();

  // ADD: additive particles.
  StartDrawing(url_add);
  DrawParticlesAdd();
  EndDrawing();

  // BASE2: the replay preview.
  StartDrawing(url_base2);
  DrawGifPreview();
  EndDrawing();

  // OVERLAY: the interface dimmer and the UI elements.
  StartDrawing(url_overlay);
  ui_bg_fade = Clamp01(ui_bg_fade + (ui_bg ? FRAMETIME_ACTUAL : -FRAMETIME_ACTUAL));
  ui_bg_dark_fade = Clamp01(ui_bg_dark_fade + (ui_bg_dark ? FRAMETIME_ACTUAL : -FRAMETIME_ACTUAL));
  if (ui_bg_fade > 0) {
    const engine::Color c = BlendColor(C_white, C_gray8, ui_bg_dark_fade);
    const engine::Vec2 half = BackdropHalfSize(800, 1000);  // the whole window, landscape too
    DrawQuadUI({0, 0}, half.x, half.y, c, 0.9f * ui_bg_fade, BOX_SOLID0);
  }
  ui_bg = false;
  ui_bg_dark = false;
  if (!hide_ui) ui_front->Draw();
  EndDrawing();
}

// The recorded clip loops at 8 frames a second (at most one frame step per
// drawn frame). The layer is given the shown frame every time the preview is
// drawn, so it never samples the atlas it was created with or a frame of an
// older clip, and a shorter new clip never leaves gif_frame out of range.
void QGame::DrawGifPreview() {
  if (gif_fade <= 0) return;
  const int count = gif_preview != nullptr ? gif_preview->Count() : 0;
  if (count < 1) return;
  gif_frame_timer += FRAMETIME_ACTUAL;
  if (gif_frame_timer >= 0.125f) {
    gif_frame_timer -= 0.125f;
    gif_frame += 1;
  }
  gif_frame = ((gif_frame % count) + count) % count;
  if (url_base2 != nullptr) url_base2->SetTexture(gif_preview->Frame(gif_frame));
  DrawTileFull({gif_x_pos, -15}, EngineCamera::ui_ratio * 260 - 5, 255, C_white, gif_fade);
}

// ==== Board background ====

void QGame::DrawGrid(float fade) {
  // 1. Row flashes decay.
  UpdateRowFlash();

  // 2. Side stripes of each row, flickering with their flash.
  const float sx = speed_mode ? 379.5f : 348.45f;
  for (int r = 0; r < ROWS; r++) {
    const float y = CellY(static_cast<float>(r));
    const float k1 = engine::Random::Range(0.8f, 1.0f);
    DrawQuadUI({sx, y}, 69, 31.05f, C_gray9, row_flash[r] * k1, GRADIENT_LEFT);
    const float k2 = engine::Random::Range(0.8f, 1.0f);
    DrawQuadUI({-sx, y}, 69, 31.05f, C_gray9, row_flash[r] * k2, GRADIENT_RIGHT);
  }

  // 3. Speed-mode fade, or the danger frame.
  if (speed_mode && gameplay_state <= GameplayState::AD_PLAYING && game_state == GameState::GS_GAMEPLAY) {
    spd_fade = 0.9f * spd_fade + 0.1f;
  } else {
    spd_fade *= 0.9f;
    if (danger_fade > 0)
      DrawFrameEmptyCenter({0, 0}, 46.23f, 46.23f, 483, 966, WithAlpha(C_danger1, danger_fade * fade), BOX_OUTLINE1);
  }

  // 4. Board frame, brighter during play.
  outline_fade = 0.9f * outline_fade + (game_state == GameState::GS_GAMEPLAY ? 0.1f : 0.0f);
  const engine::Color frame = BlendColor(C_gray9, C_gray7, outline_fade);
  DrawFrameEmptyCenter({0, 0}, 41.4f, 41.4f, 483, 966, WithAlpha(frame, fade), BOX_OUTLINE1);

  // 5. Speed-mode timer bars beside the board: the fill falls at once and rises slowly.
  if (spd_fade > 0) {
    const int q = quadIndex;
    const float t = Clamp01(move_timer / 10);
    prev_td = t <= prev_td ? t : 0.9f * prev_td + 0.1f * t;
    const float p = prev_td;
    const engine::Color a = BlendColor(C_gray8, C_gray6, 1 - 2.5f * t);
    const float wb = engine::Random::Value();
    const engine::Color b = BlendColor(C_hi3, C_hi4, wb);
    const float wc = engine::Random::Value();
    const engine::Color c = BlendColor(C_hi3, C_hi5, wc);
    for (const float x : {300.15f, -300.15f}) {
      if (move_timer < 5) {
        const float k = 1 - move_timer / 5;
        DrawQuadBarVertical({x, 0}, 14, 14, 1015, WithAlpha(c, k * k), BOX_SOLID2);
      }
      DrawQuadBarVertical({x, 0}, 15, 15, 1015, a, BOX_OUTLINE3);
      DrawQuadPartialY({x, (1 - p) * 515.5f}, {8, p * 515.5f}, b, 0.1f, BOX_SOLID1, false);
    }
    PreviousQuadsAlpha(q, spd_fade);
  }

  // 6. Cell squares, tinted by danger; the tint decays.
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS - 1; r++) {
      float& vol = grid_vol[c * ROWS + r];
      const engine::Color col = BlendColor(C_gray9, C_danger1, vol);
      DrawQuadUI({CellX(static_cast<float>(c)), CellY(static_cast<float>(r))}, 31.05f, 31.05f, col, 0.4f * fade,
                 BOX_SOLID1);
      if (vol > 0.001f) vol *= 0.93f;
    }

  // 7. The line above the board.
  DrawQuadBarHorizontal({0, -483}, 34.5f, 34.5f, 483, WithAlpha(C_gray7, 0.3f * fade), BOX_OUTLINE2);

  // 8. Danger zone at the top.
  if (danger_fade > 0) {
    const engine::Color d = WithAlpha(C_danger1, 0.2f * danger_fade);
    DrawQuadBarHorizontal({0, -483}, 34.5f, 34.5f, 483, d, BOX_SOLID0);
    DrawQuadBarHorizontal({0, -241.5f}, 34.5f, 210.45f, 483, d, GRADIENT_UP);
  }
}

// ==== Particle and ring passes ====

// Once the batch is full no further particle quad fits, so the walk stops.
// An unturned particle is drawn as the plain quad, which has the same corners
// without the sine and cosine.
void QGame::DrawParticles(const ParticleManager& pm) {
  for (int i = 0; i < pm.slots_used && FreeQuads() > 0; i++) {
    const ParticleStruct& p = pm.particle[i];
    if (!p.alive) continue;
    const engine::Vec2 scale = p.resize ? p.scale * (1.2f * p.color.a) : p.scale;
    const engine::Color c = p.resize ? WithAlpha(p.color, 1) : p.color;
    if (p.rotation == 0) DrawQuad(p.position, scale, c, p.tex_index);
    else DrawQuadRotated(p.position, scale, p.rotation, c, p.tex_index, false);
  }
}

void QGame::DrawRings(const RingManager& rm) {
  for (int i = 0; i < rm.slots_used && FreeQuads() > 0; i++) {
    const RingStruct& r = rm.ring[i];
    if (!r.alive) continue;
    const float thick = std::min(r.thickness, r.radius);
    if (r.flash)
      DrawRingVariable(r.position, r.rotation, r.radius, thick, r.segments, r.color_flash, r.color_flash,
                       r.tex_index);
    else
      DrawRingVariable(r.position, r.rotation, r.radius, thick, r.segments, r.color1, r.color2, r.tex_index);
  }
}

void QGame::DrawParticlesBack() { DrawParticles(*pm_back); }

void QGame::DrawParticlesFront() {
  DrawRings(*pm_ring);
  DrawParticles(*pm_front);
}

void QGame::DrawParticlesAdd() {
  DrawRings(*pm_ring_add);
  DrawParticles(*pm_add);
}

// ==== Block pass ====

float QGame::BlockDropOffset(const Block& b) const { return b.dropping ? (grid->fall_amt - 1) * kCell : 0.0f; }

void QGame::DrawDidovi() {
  // 1. The whole pass fades out while a speed game is paused.
  if (speed_mode && (paused || game_state != GameState::GS_GAMEPLAY)) pause_speed_fade *= 0.9f;
  else pause_speed_fade = 0.9f * pause_speed_fade + 0.1f;
  const bool fade_pass = pause_speed_fade < 0.999f;
  const int q = quadIndex;

  // 2. The hint's target: the block of the hint move drawn as an outline where it should go.
  if (HINT_COL >= 0 && Grid::OnBoard(ORIG_COL, HINT_ROW)) {
    const Block& hb = grid->didovi[ORIG_COL][HINT_ROW];
    const engine::Color hc = hb.color == BlockColor::BLUE ? C_b6 : hb.color == BlockColor::RED ? C_a6 : C_c4;
    DrawBlockOutlineCustom({CellX(static_cast<float>(HINT_COL)), CellY(static_cast<float>(HINT_ROW))}, 0.3f, 0.6f,
                           hb.shape_type, WithAlpha(hc, 1), BOX_SOLID2);
  }

  // 3-4. Column highlights of the held block, then every block.
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      const Block& b = grid->didovi[c][r];
      if (b.alive && b.highlight) DrawSoloBlockHighlight(b);
    }
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      Block& b = grid->didovi[c][r];
      if (b.alive) DrawSoloBlock(b);
    }

  // 5. Glows.
  DrawDidoviAdd();

  // 6. Tutorial hand and arrows.
  if (tutorial_state <= TutorialState::HINT1) DrawTutorialMarks();

  // 7.
  if (fade_pass) PreviousQuadsAlpha(q, pause_speed_fade);
}

void QGame::DrawSoloBlockHighlight(const Block& b) {
  const engine::Color e = b.GetColor(3);
  const engine::Color f = b.GetColor(4);
  const float y = CellY(static_cast<float>(b.row)) + BlockDropOffset(b);
  const float x = CellX(static_cast<float>(b.col));
  float line_r = 33.12f, line_l = -33.12f, fill_x = 0, fill_w = 31.74f;
  switch (b.shape_type) {
    case ShapeType::_2x1:
    case ShapeType::_2x2:
    case ShapeType::_L2_BR:
    case ShapeType::_L4_TR: line_r = 102.12f, fill_x = 34.5f, fill_w = 66.24f; break;
    case ShapeType::_L1_BL:
    case ShapeType::_L3_TL: line_l = -102.12f, fill_x = -34.5f, fill_w = 66.24f; break;
    case ShapeType::_3x1: line_r = 102.12f, line_l = -102.12f, fill_w = 100.74f; break;
    default: break;
  }
  DrawQuadUI({x + line_r, y}, 2, 759, e, 0.4f, GRADIENT_UD);
  DrawQuadUI({x + line_l, y}, 2, 759, e, 0.4f, GRADIENT_UD);
  DrawQuadUIInner({x + fill_x, 0}, fill_w, 517.5f, f, 0.2f, BOX_SOLID0, 0.5f);
}

void QGame::DrawSoloBlock(Block& b) {
  const int q = quadIndex;
  const engine::Color s0 = b.GetColor(0), s1 = b.GetColor(1), s2 = b.GetColor(2), s3 = b.GetColor(3),
                      s4 = b.GetColor(4);
  const float y0 = BlockDropOffset(b);
  const float y = CellY(static_cast<float>(b.row)) + y0;
  const float x = CellX(static_cast<float>(b.col));
  const float g = 1 + b.landing_glow;
  // The board starts fades below 0 so that rows appear one after another;
  // below 0 a block is simply not shown yet (a negative factor would turn its
  // body band outward and, squared by the final fade, opaque black).
  const float cf = std::max(0.0f, b.create_fade);
  const bool square = b.shape_type == ShapeType::_2x2;
  const bool colourless = b.color == BlockColor::NONE;
  const ShapeType st = b.shape_type;

  if (b.highlight) {
    // 1. Ghost where the drag began.
    DrawBlockOutlineCustom({CellX(static_cast<float>(b.col - total_movex)), CellY(static_cast<float>(b.row))}, 0.05f,
                           0.35f, st, s3, BOX_SOLID2);
    // 2. Body of the held block, then its inner line.
    if (square) DrawQuadUI({x + 34.5f, y - 34.5f}, 65.55f, 65.55f, s2 * g, 1, BOX_SOLID1);
    else if (colourless) DrawQuadUI({x, y}, 30.36f, 30.36f, s4, 1, BOX_SOLID1);
    else DrawBlockOutlineCustom({x, y}, 0.4f, 2.6f * cf, st, s3 * g, BOX_SOLID2);
    DrawBlockOutlineCustom({x, y}, 0.3f, 0.55f, st, s4, BOX_SOLID2);
  } else {
    // 3. Body, then the inner line (white and growing while just spawned).
    if (square) DrawQuadUI({x + 34.5f, y - 34.5f}, 65.55f, 65.55f, s1, 1, BOX_SOLID1);
    else if (colourless) DrawQuadUI({x, y}, 32.43f, 32.43f, s0 * g, 0.6f, BOX_SOLID1);
    else DrawBlockOutlineCustom({x, y}, 0.4f, 2.6f * cf, st, s2 * g * cf, BOX_SOLID2);
    if (b.just_spawned)
      DrawBlockOutlineCustom({x, y}, 0.7f, cf * (square ? 5.1f : 2.6f), st, WithAlpha(C_white, 1), BOX_SOLID2);
    else
      DrawBlockOutlineCustom({x, y}, 0.3f, 0.55f, st, s3, BOX_SOLID2);
  }

  // 4. Trail of a falling block (a particle, so the creation fade below leaves it alone).
  if (b.dropping) {
    const float trail_alpha = (0.2f * grid->fall_speed + 0.2f) * 0.8f;
    pm_back->Single(GRADIENT_UD, {x + static_cast<float>(b.x_offset) * 34.5f, y}, {0, 1}, 0, 0, 0, 0,
                    {static_cast<float>(b.width) * 34.5f, 69}, {0, 0}, s4, trail_alpha, 2, 0, 0);
  }

  // 5. Hint glow.
  if (b.hint_block) {
    b.landing_glow = std::max(b.landing_glow, 0.5f * pulse_out2 + 0.1f);
    DrawBlockOutlineCustom({x, y}, -0.2f, 0.1f, st, s2, BOX_SOLID2);
  }

  // 6. Cell decorations by type.
  if (b.type != BlockType::NORMAL) {
    for (int i = 0; i < Block::MAX; i++)
      for (int j = 0; j < Block::MAX; j++) {
        if (!b.shape[i][j]) continue;
        const engine::Vec2 cc{CellX(static_cast<float>(b.col + i - 1)), y0 + CellY(static_cast<float>(b.row + j - 1))};
        DrawCellDecoration(b, cc, s0, s2, s3, s4);
      }
  }

  // 7.
  if (cf < 1) PreviousQuadsAlpha(q, cf);
}

void QGame::DrawCellDecoration(const Block& b, engine::Vec2 cc, engine::Color s0, engine::Color s2, engine::Color s3,
                               engine::Color s4) {
  switch (b.type) {
    case BlockType::GRAY:
      if (b.just_spawned) {
        DrawQuadUI(cc, 21.252f, 21.252f, s2, 1, BOX_OUTLINE2);
      } else {
        DrawQuadUI(cc, 27.048f, 27.048f, s0, 0.6f, BOX_SOLID0);
        DrawQuadUI(cc, 19.32f, 19.32f, s2, 0.6f, BOX_SOLID0);
      }
      break;
    case BlockType::BREAKER:
      if (b.just_spawned) {
        static constexpr engine::Vec2 kQuarters[4] = {
            {10.5f, 10.5f}, {10.5f, -10.5f}, {-10.5f, 10.5f}, {-10.5f, -10.5f}};
        for (const engine::Vec2 o : kQuarters) DrawQuadUI(cc + o, 10, 10, s3, 1, BOX_OUTLINE3);
      } else {
        const float k = engine::Random::Range(1.05f, 1.2f);
        const float a1 = engine::Random::Range(0.5f, 0.6f);
        const float a2 = engine::Random::Range(0.3f, 0.5f);
        DrawQuadUI(cc, 25.116f, 25.116f, s4 * k, a1, BOX_SOLID2);
        DrawQuadUI(cc, 23.184f, 23.184f, s3, a2, BOX_SOLID2);
      }
      break;
    case BlockType::BUSTER:
      if (b.just_spawned) {
        DrawQuadUI(cc, 23.184f, 23.184f, s3, 1, BOX_OUTLINE2);
      } else {
        const float a1 = engine::Random::Range(0.6f, 0.85f);
        DrawQuadUI(cc, 23.184f, 23.184f, s3 * (b.highlight ? 1.2f : 1.0f), a1, BOX_SOLID1);
        const float a2 = engine::Random::Range(0.4f, 0.5f);
        DrawQuadUI(cc, 21.252f, 21.252f, s4 * (b.highlight ? 1.1f : 1.0f), a2, BOX_SOLID1);
      }
      break;
    case BlockType::LOCKED:
      if (b.just_spawned) {
        DrawQuadUIRotated(cc, 1.932f, 19.32f, kPi / 4, s3, 1, BOX_SOLID0);
        DrawQuadUIRotated(cc, 1.932f, 19.32f, 3 * kPi / 4, s3, 1, BOX_SOLID0);
      } else {
        DrawQuadUI(cc, 21.252f, 21.252f, s4, 0.8f, BOX_SOLID1);
        DrawQuadUIRotated(cc, 3.864f, 19.32f, kPi / 4, s0, 1, BOX_SOLID0);
        DrawQuadUIRotated(cc, 3.864f, 19.32f, 3 * kPi / 4, s0, 1, BOX_SOLID0);
      }
      break;
    default: break;
  }
}

void QGame::DrawDidoviAdd() {
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      const Block& b = grid->didovi[c][r];
      if (b.alive) DrawSoloBlockAdd(b);
    }
}

void QGame::DrawSoloBlockAdd(const Block& b) {
  if (b.just_spawned) return;
  if (b.type == BlockType::NORMAL && !b.highlight && b.landing_glow < 0.01f && b.outline_boost < 0.01f) return;
  if (b.type != BlockType::GRAY && b.type != BlockType::BREAKER) return;  // no glow quads for the other types
  const int q = quadIndex;
  const engine::Color s4 = b.GetColor(4);
  const float y0 = BlockDropOffset(b);
  const float p = pulse2;
  for (int i = 0; i < Block::MAX; i++)
    for (int j = 0; j < Block::MAX; j++) {
      if (!b.shape[i][j]) continue;
      const engine::Vec2 cc{CellX(static_cast<float>(b.col + i - 1)), y0 + CellY(static_cast<float>(b.row + j - 1))};
      const float fi = static_cast<float>(i), fj = static_cast<float>(j);
      if (b.type == BlockType::GRAY) {
        const float n = engine::Random::Range(0.0f, 0.15f);
        DrawQuadUI(cc, 11.04f, 11.04f, s4, 0.2f * std::sin(0.4f * fi + 1.5f * fj + p) + 0.3f + n, BOX_SOLID0);
      } else {
        for (int f = 0; f < 2; f++)
          for (int k = 0; k < 2; k++) {
            const float ff = static_cast<float>(f), fk = static_cast<float>(k);
            const engine::Vec2 o{(0.5f - ff) * 2.1f * 9.108f, (0.5f - fk) * 2.1f * 9.108f};
            const float n = engine::Random::Range(0.0f, 0.15f);
            DrawQuadUI(cc + o, 9.108f, 9.108f, s4, 0.4f * std::sin(4 * ff + 0.8f * fk + p) + 0.6f + n, BOX_SOLID2);
          }
      }
    }
  if (b.create_fade < 1) PreviousQuadsAlpha(q, std::max(0.0f, b.create_fade));
}

// ==== Tutorial hand and arrows ====

void QGame::DrawTutorialMarks() {
  tutorial_cycle = std::fmod(tutorial_cycle + 0.08f, kTwoPi);
  const float t = tutorial_cycle;
  for (int c = 0; c < COLS; c++)
    for (int r = 0; r < ROWS; r++) {
      const Block& b = grid->didovi[c][r];
      if (!b.alive || !b.can_move) continue;
      // 1-2. Block position and the point the hand touches.
      const float y0 = CellY(static_cast<float>(r)) + BlockDropOffset(b);
      const float x0 = CellX(static_cast<float>(c));
      float hx = x0, hy = y0;
      if (b.shape_type == ShapeType::_2x1) hx = x0 + 34.5f;
      else if (b.shape_type == ShapeType::_1x2) hy = y0 - 51.75f;
      // 3.
      const bool off_target = HINT_COL >= 0 && c != HINT_COL;
      const int dir = HINT_COL - c;
      if (!off_target) {
        tutorial_arrow_fade = std::max(0.0f, tutorial_arrow_fade - 0.05f);
        continue;
      }
      // 4. An outline that slides to the target over the second half of the cycle, and the hand.
      tutorial_arrow_fade = std::min(1.0f, tutorial_arrow_fade + 0.05f);
      float k, ox = x0;
      if (t <= kPi) {
        const float u = t / kPi;
        k = u * u * u * u;
      } else {
        k = Clamp01(5 * (2 - t / kPi));
        ox = x0 + (t - kPi) * TUT_DIST_X * static_cast<float>(dir);
      }
      const float a = tutorial_arrow_fade * k;
      DrawBlockOutlineCustom({ox, y0}, 0.5f, 2.6f * a, b.shape_type, WithAlpha(b.GetColor(3), a), BOX_SOLID2);
      DrawTutorialHand({hx, hy}, tutorial_arrow_fade, t > kPi, dir);

      // 5. Three pulsing arrows pointing to the target.
      const float d = b.shape_type == ShapeType::_2x1 ? 103.5f : b.shape_type == ShapeType::_3x1 ? 138.0f : 69.0f;
      const float arrow_y = b.shape_type == ShapeType::_1x2 ? y0 - 34.5f : hy;
      const float s = 0.6f * std::sin(t + 3 * kPi / 2) + 0.6f;
      const bool left = c > HINT_COL;
      const engine::Vec2 base{left ? hx - d : hx + d, arrow_y};
      const engine::Vec2 dv{left ? -1.0f : 1.0f, 0};
      const float rot = left ? kPi : 0;
      const engine::Vec2 outer = base + dv * (10 * t + 1);
      DrawQuadUIRotatedInner(outer + UIElement::SHADOW_OFFSET, 24, 30, rot, C_black,
                             0.15f * s * s * tutorial_arrow_fade, ICON_PLAY1, 0.9f);
      DrawQuadUIRotatedInner(outer, 24, 30, rot, C_tut3, s * s * tutorial_arrow_fade, ICON_PLAY1, 0.9f);
      DrawQuadUIRotatedInner(base + dv * (10 * t), 20, 25, rot, C_tut1, s * tutorial_arrow_fade, ICON_PLAY1, 0.9f);
    }
}

void QGame::DrawTutorialHand(engine::Vec2 pos, float alpha, bool part2, int dir) {
  const float t = tutorial_cycle;
  float size;
  if (dir != 0) {
    if (part2) {
      pos.x += static_cast<float>(dir) * TUT_DIST_X * (t - kPi);
      pos.y += 50;
      size = 65;
    } else {
      size = ((kTwoPi - t) * 0.2f / kPi + 0.8f) * 65;
      pos.y += 20 * std::cos(t) + 70;
    }
    if (t > 5.759587f) alpha *= (kTwoPi - t) / (kPi / 6);
    if (t < kPi / 6) alpha *= t / (kPi / 6);
  } else {
    // A hand that taps in place.
    const float b = std::fabs(kPi - t);
    size = (1 + 0.05f * b * b) * 65;
    pos.y += 8 * b * b + 50;
    if (t > 5 * kPi / 3) alpha *= (kTwoPi - t) / (kPi / 3);
    if (t < kPi / 3) alpha *= t / (kPi / 3);
  }
  alpha = alpha * alpha;
  DrawQuadUI(pos + UIElement::SHADOW_OFFSET, size, size, C_black, 0.15f * alpha, ICON_HAND1);
  DrawQuadUI(pos, size, size, C_white, alpha, ICON_HAND2);
  DrawQuadUI(pos, size, size, C_tut2, alpha, ICON_HAND1);
}

}  // namespace didovi
