// qgame_background.cpp - background effects: row flashes, the idle wave, background timers,
// slow-motion requests and sounds with a cool-down.
//
// Row flashes light the side stripes of a cleared row and spread, weaker, to
// its neighbours; every drawn frame they decay and now and then throw a
// spark one or two rows up or down. The idle wave runs up the board while
// it waits for the player and brightens the outlines of the blocks near its
// crest. The background timers (score flash, danger fade, pulse) run in
// every gameplay and menu frame.
#include <algorithm>
#include <cmath>

#include "core/qgame.h"
#include "engine/random.h"
#include "host/engine_camera.h"

namespace didovi {

using engine::Random;

static constexpr int kRows = 15;
static constexpr float kTwoPi = 6.2831855f;
// Flashes come in tenths; anything far above that is a broken value, and the
// spread branches at every row, so it is kept from growing without bound.
static constexpr float kMaxRowFlash = 4.0f;

// ============================================================================
// Row flashes
// ============================================================================

void QGame::AddRowFlash(int r, float amt) {
  if (r < 0 || r >= kRows || !(amt > 0.0f)) return;
  if (amt > kMaxRowFlash) amt = kMaxRowFlash;
  for (;;) {
    row_flash[r] += amt;
    amt = 0.55f * amt - 0.1f;
    if (amt <= 0.0f) return;
    if (r > 0) {
      const float down = Random::Range(0.8f, 1.0f);
      AddRowFlash(r - 1, amt * down);  // the spread downward, which spreads on itself
      if (r >= kRows - 1) {
        row_flash[r] += amt * Random::Range(0.3f, 0.4f);
        return;
      }
    } else {
      row_flash[0] += amt * Random::Range(0.3f, 0.4f);
    }
    amt *= Random::Range(0.8f, 1.0f);
    r += 1;
  }
}

void QGame::UpdateRowFlash() {
  for (int i = 0; i < kRows; ++i) {
    if (!(row_flash[i] > 0.0f)) continue;
    // Decay, faster above 1; no floor, so a faded row rests a little below 0.
    row_flash[i] -= 0.7f * FRAMETIME_ACTUAL * (row_flash[i] > 1.0f ? row_flash[i] : 1.0f);
    const float chance = 0.025f * FRAMETIME_RATIO;
    // Spark downward.
    if (Random::Value() < chance) {
      if (i == 0) {
        if (Random::Value() < 0.5f)
          row_flash[3] += 0.1f;
        else
          row_flash[0] += 0.05f;
      } else if (i == 1) {
        row_flash[0] += 0.1f;
      } else if (Random::Value() < 0.5f) {
        row_flash[i - 2] += 0.15f;
      } else {
        row_flash[i - 1] += 0.1f;
      }
    }
    // Spark upward.
    if (Random::Value() < chance) {
      if (i == kRows - 1) {
        if (Random::Value() < 0.5f)
          row_flash[kRows - 4] += 0.1f;
        else
          row_flash[kRows - 1] += 0.05f;
      } else if (i == kRows - 2) {
        row_flash[kRows - 1] += 0.1f;
      } else if (Random::Value() < 0.5f) {
        row_flash[i + 2] += 0.15f;
      } else {
        row_flash[i + 1] += 0.1f;
      }
    }
  }
}

// ============================================================================
// Idle wave and the menu background
// ============================================================================

void QGame::GridWaveEffect() {
  if (!grid) return;
  if (grid->state == GridState::READY) {
    wfx_cycle = std::fmod(wfx_cycle + 5.0f * FRAMETIME_ACTUAL, 25.0f);
    wfx_str = std::fmin(1.0f, wfx_str + 2.0f * FRAMETIME_ACTUAL);
  } else {
    wfx_str = std::fmax(0.0f, wfx_str - 2.0f * FRAMETIME_ACTUAL);
  }
  if (!(wfx_str > 0.0f)) return;
  // The crest runs from row -5 to row 20; blocks within WFX_RANGE rows of it light up.
  for (int i = 0; i < kRows; ++i) {
    const float d = std::fabs(wfx_cycle - WFX_RANGE - static_cast<float>(i));
    if (!(d < WFX_RANGE)) continue;
    const float boost = (1.0f - d / WFX_RANGE) * wfx_str;
    for (int c = 0; c < Grid::COLS; ++c) {
      Block& b = grid->didovi[c][i];
      if (b.alive && b.outline_boost < boost) b.outline_boost = boost;
    }
  }
}

void QGame::MainBGUpdate() {
  if (!paused && grid) grid->FadeAwayGrid();
}

// ============================================================================
// Background timers, slow motion, flashes without a display
// ============================================================================

void QGame::BackgroundUpdate() {
  score_flash *= 0.95f;  // per frame, not per second
  if (danger_of_dying)
    danger_fade = std::fmin(1.0f, danger_fade + 3.0f * FRAMETIME_ACTUAL);
  else
    danger_fade = std::fmax(0.0f, danger_fade - FRAMETIME_ACTUAL);
  pulse2 = std::fmod(pulse2 + 0.1f * FRAMETIME_RATIO, kTwoPi);
  pulse_out2 = 0.5f * sinf(pulse2) + 0.5f;
}

void QGame::AddSlowMoTime(float amt) { slowmo_timer = slowmo_timer < 0.0f ? amt : slowmo_timer + amt; }

void QGame::AddComboFlash(int combo) { combo_flash += static_cast<float>(combo); }

void QGame::AddBGFlash(float /*flash*/) {}

// ============================================================================
// Backdrops
// ============================================================================

engine::Vec2 QGame::BackdropHalfSize(float min_w, float min_h) const {
  // The camera shows HEIGHT units above and below its centre and HEIGHT x
  // aspect to either side; it stands a little off the centre and shakes. The
  // quads' sprites fade out toward their edges, so they reach a quarter
  // further than what they must cover.
  constexpr float kCameraRoom = 100, kSoftEdge = 1.25f;
  const float half_h = EngineCamera::HEIGHT, half_w = EngineCamera::HEIGHT * EngineCamera::ui_ratio;
  return {std::max(min_w, kSoftEdge * (half_w + kCameraRoom)), std::max(min_h, kSoftEdge * (half_h + kCameraRoom))};
}

}  // namespace didovi
