// grid_effects.cpp - the block and row effects of the board.
//
// Each effect is a set of requests: particles into the three rings, multi-stage
// effects, camera shakes and cues. Colours are the block's shades (GetColor);
// random values are drawn into named locals in the order the effect lists them,
// so a seed replays the same game.
#include "core/qgame.h"
#include "engine/random.h"

namespace didovi {

namespace {

// Turns board events into particles, staged effects, shakes and sounds, and leaves cells and shape
// masks alone. Block effects take their place from a mask cell or the block's centre and reach the
// particle rings through the owning grid's game. Drawing random values into locals matters because
// C++ does not fix the order in which call arguments are evaluated. Some effects feed back into
// play: single-colour rows add slow motion, and the split outline raises landing_glow.
constexpr engine::Vec2 kUp{0, 1};
constexpr engine::Vec2 kZero{0, 0};

// Every call advances the shared generator, so adding, removing or reordering one changes all
// later draws, including those outside the effects.
float Rnd(float lo, float hi) { return engine::Random::Range(lo, hi); }

}  // namespace

// Works from mask indices and never reads the mask bit, so AnnihilateBlock can clear the bit
// before calling it.
void Block::PlayDestroyEffect(int mc, int mr, bool deluxe) {
  QGame& g = *grid->game;
  const engine::Vec2 pos = GetShapePos(mc, mr);
  {
    const float grow = Rnd(-0.3f, -0.2f);
    const float alpha = Rnd(0.9f, 1.0f);
    const float decay = Rnd(3.0f, 4.0f);
    g.pm_front->Single(BOX_SOLID0, pos, kUp, 0, 0, 0, 0, {34.5f, 34.5f}, {grow, grow}, GetColor(2), alpha,
                       decay, 0, 0);
  }
  if (deluxe) {
    const float alpha = Rnd(2.0f, 2.5f);
    const float decay = Rnd(2.0f, 2.5f);
    g.pm_back->Single2(BOX_OUTLINE2, pos, kUp, 0, 0, 0, 0, {34.5f, 34.5f}, {0.01f, 0.01f}, GetColor(2),
                       GetColor(3), alpha, decay, false, 0, 0);
    // The deluxe form ends here, after five draws, and throws no debris.
    return;
  }
  // Each offset throws one half-size piece and uses nine draws.
  for (const engine::Vec2& o : destroy_offset) {
    const float grow = Rnd(-0.3f, -0.2f);
    const float alpha = Rnd(1.2f, 1.7f);
    const float decay = Rnd(0.5f, 0.6f);
    const float up = Rnd(-1.5f, -1.0f);
    const float side = Rnd(-0.3f, 0.3f);
    const float speed = Rnd(1.5f, 2.0f);
    const float spin = Rnd(-0.1f, 0.1f);
    const float spin_scale = Rnd(0.1f, 0.5f);
    const float yacc = Rnd(0.1f, 0.15f);
    // The factor for kUp is negative, so pieces start against kUp: up -1.2 and side 0.2 give (0.2,
    // -1.2). The vector is not normalised.
    const engine::Vec2 dir = kUp * up + engine::Vec2{1, 0} * side;
    // The product of the two spin draws stays within -0.05 to 0.05 and gathers near zero, so most
    // pieces turn slowly.
    g.pm_front->Single(BOX_SOLID0, pos + o * QGame::GRID_SZ, dir, speed, 0, 0, spin * spin_scale,
                       {17.25f, 17.25f}, {grow, grow}, GetColor(2), alpha, decay, 0, yacc);
  }
}

// One tall strip per swept column. Offset 1 moves it one cell along x, which is why a square calls
// this twice. Only the height grows.
void Block::PlayDestroyEffectGray(int offset) {
  QGame& g = *grid->game;
  engine::Vec2 pos = GetCenterPos();
  if (offset == 1) pos.x += QGame::GRID_SZ;
  const float alpha = Rnd(0.5f, 0.6f);
  const float decay = Rnd(2.5f, 3.0f);
  g.pm_back->Single(GRADIENT_UD, pos, kUp, 0, 0, 0, 0, {33, 400}, {0, 20}, GetColor(3), alpha, decay, 0, 0);
}

// Two thin bands, one on each side of the tower, at 103.5, or three times the 34.5 square used for
// a whole cell. Any offset other than 1 gives the negative side. Only the width grows.
void Block::PlayDestroyEffectBuster(int offset) {
  QGame& g = *grid->game;
  engine::Vec2 pos = GetCenterPos();
  pos.y += offset == 1 ? 103.5f : -103.5f;
  const float alpha = Rnd(0.6f, 0.7f);
  const float decay = Rnd(2.5f, 3.0f);
  g.pm_back->Single(GRADIENT_LR, pos, kUp, 0, 0, 0, 0, {300, 3}, {2, 0}, GetColor(3), alpha, decay, 0, 0);
}

void Block::CreateShatterEffect() {
  QGame& g = *grid->game;
  const float decay = Rnd(1.5f, 2.0f);
  const float size = 31.05f * 0.95f;
  g.pm_front->Single(BOX_OUTLINE2, GetCenterPos(), kUp, 0, 0, 0, 0, {size, size}, {0.01f, 0.01f},
                     GetColor(4), 1, decay, 0, 0);
  // Comes on top of the 0.5 that ShatterBlock gave the same piece.
  landing_glow += 0.2f;
}

void Block::CreateShatterSimple() {
  QGame& g = *grid->game;
  const engine::Vec2 anchor = GetCenterPos();
  {
    const float alpha = Rnd(0.7f, 0.8f);
    // The decay falls with the column, 4 in column 0 and 3.8 in column 5, so a split across the
    // board does not fade all at once.
    g.pm_back->Single(BOX_OUTLINE1, anchor, kUp, 0, 0, 0, 0, {34.5f, 34.5f}, {0.02f, 0.02f}, GetColor(2),
                      alpha, 4 - 0.04f * col, 0, 0);
  }
  for (int i = 0; i < 20; i++) {
    const int e = engine::Random::Range(0, 4);
    const int f = engine::Random::Range(0, 4);
    const float alpha = Rnd(1.1f, 1.3f);
    const float decay = Rnd(2.5f, 3.5f);
    // Places sparks on a grid centred on the cell: e of 0, 1, 2 and 3 gives x offsets of 20.475,
    // 6.825, -6.825 and -20.475. Several sparks can share a spot.
    const engine::Vec2 pos = anchor + engine::Vec2{(1.5f - e) * 13.65f, (1.5f - f) * 13.65f};
    g.pm_add->Single2(BOX_SOLID2, pos, kUp, 0, 0, 0, 0, {6.21f, 6.21f}, kZero, GetColor(2), GetColor(3),
                      alpha, decay, false, 0, 0);
  }
}

// Uses no random draws, so playing it leaves the random sequence untouched. The outline is
// slightly larger than the 34.5 square, and only its height grows.
void Block::CreateShatterLocked() {
  QGame& g = *grid->game;
  g.pm_back->Single(BOX_OUTLINE2, GetCenterPos(), kUp, 0, 0, 0, 0, {35.88f, 35.88f}, {0, 0.1f}, GetColor(2),
                    0.8f, 3, 0, 0);
}

// Eight outlines share one start and spread out by speed, from 0 to 10.5. Their decay rises from 4
// to 5.4, so the fastest copy also has the highest decay.
void Block::CreateShatterEffectDown() {
  QGame& g = *grid->game;
  const bool square = shape_type == ShapeType::_2x2;
  engine::Vec2 pos = GetCenterPos();
  if (square) pos += {34.5f, -34.5f};
  const float size = square ? 69.0f : 34.5f;
  const int tx = square ? BOX_OUTLINE1 : BOX_OUTLINE2;
  for (int i = 0; i < 8; i++)
    g.pm_front->Single(tx, pos, {0, -1}, 1.5f * i, 0, 0, 0, {size, size}, {-0.01f, -0.01f}, GetColor(3), 0.4f,
                       4 + 0.2f * i, 0, 0);
}

void Block::PlayDestroyEffectBreaker() {
  [[maybe_unused]] const engine::Color c1 = GetColor(2);
  [[maybe_unused]] const engine::Color c2 = GetColor(3);
}

// ShatterBlock sets the flag and this consumes it, so a split shows its outline once however often
// this is called.
void Block::PlayDestroyAnim() {
  if (play_shatter_anim) CreateShatterEffect();
  play_shatter_anim = false;
}

// The sound belongs to the block and is asked for once; the effects belong to the cells and repeat
// for each one in the mask. Normal blocks appear without a cue from here.
void Block::PlayCreateEffect() {
  QGame& g = *grid->game;
  switch (type) {
    case BlockType::GRAY: g.PlayCue(SoundEffect::_shatterappears, 0.8f, 0); break;
    case BlockType::BREAKER: g.PlayCue(SoundEffect::_breakerappears, 0.8f, 0); break;
    case BlockType::BUSTER: g.PlayCue(SoundEffect::_tripleblockappears, 0.8f, 0); break;
    case BlockType::LOCKED: g.PlayCue(SoundEffect::_negativeblockappears, 0.8f, 0); break;
    default: break;
  }
  for (int i = 0; i < MAX; i++)
    for (int j = 0; j < MAX; j++) {
      if (!shape[i][j]) continue;
      const engine::Vec2 pos = GetShapePos(i, j);
      g.CreateMSP(MSPType::BLOCK_CREATE, pos, GetColor(3), GetColor(4), -1);
      if (type == BlockType::BREAKER) g.CreateMSP(MSPType::BREAKER_CREATE, pos, GetColor(3), GetColor(4), -1);
      if (type == BlockType::LOCKED) g.CreateMSP(MSPType::LOCKED_CREATE, pos, GetColor(1), GetColor(2), -1);
    }
}

// The first frame of the creation effect's glow, on one cell: two squares
// that shrink as they fade, in shades 3 and 4.
void Block::PlayCreateEffect(int mc, int mr) {
  QGame& g = *grid->game;
  const engine::Vec2 pos = GetShapePos(mc, mr);
  constexpr float kFade = 25.0f / 35.0f;
  // kFade is about 0.714, so a drawn alpha of 0.5 is shown as about 0.357.
  const float a1 = Rnd(0.4f, 0.5f);
  const float d1 = Rnd(0.8f, 1.2f);
  g.pm_back->Single(BOX_SOLID1, pos, kUp, 0, 0, 0, 0, {30.36f, 30.36f}, {-0.05f, -0.05f}, GetColor(3), a1 * kFade,
                    d1, 0, 0);
  // Same size as the first square but shrinking twice as fast, so the two shades separate.
  const float a2 = Rnd(0.4f, 0.5f);
  const float d2 = Rnd(0.6f, 1.0f);
  g.pm_back->Single(BOX_SOLID1, pos, kUp, 0, 0, 0, 0, {30.36f, 30.36f}, {-0.1f, -0.1f}, GetColor(4), a2 * kFade,
                    d2, 0, 0);
}

// DestroyFullRows passes BLUE, RED or NONE. NONE gets only a light shake; the last branch serves
// any other value with a gray band.
void Grid::PlayRowDestroyEffect(int r, BlockColor bc) {
  QGame& g = *game;
  // Row 7 lies at y 0 and higher rows have smaller y: row 9 is two cells on the negative side.
  const float y = (7 - r) * QGame::GRID_SZ;
  if (bc == BlockColor::BLUE || bc == BlockColor::RED) {
    const float rr = static_cast<float>(drop_destroy_rows);
    AddSlowMotion(0.1f);
    g.camera->PlayShake(CameraShakeType::GRAY_EXPLOSION, 0.4f);
    g.camera->PlayShake(CameraShakeType::BOSS_DIE, 0.6f);
    const bool blue = bc == BlockColor::BLUE;
    g.CreateMSP(MSPType::LINE_SPARKLE, {0, y}, blue ? g.C_b6 : g.C_a6, blue ? g.C_b7 : g.C_a7, 25);
    // The third argument climbs by 0.01 per row counted in drop_destroy_rows: 3 rows give -0.47
    // here and 0.13 for the last sound below.
    g.PlaySoundCooldown(SoundEffect::_shatterblocksingledestroy, 0.7f, 0.01f * rr - 0.5f, 0.05f);
    g.PlaySoundCooldown(SoundEffect::additionalbutton, 0.4f, 0.1f, 0.05f);
    g.PlaySoundCooldown(SoundEffect::_destroymonochromerow, 0.3f, 0.01f * rr + 0.1f, 0.05f);
  } else if (bc == BlockColor::NONE) {
    g.camera->PlayShake(CameraShakeType::GRAY_EXPLOSION, 0.3f);
  } else {
    g.camera->PlayShake(CameraShakeType::GRAY_EXPLOSION, 0.1f);
    const float alpha = Rnd(0.8f, 0.9f);
    const float decay = Rnd(2.0f, 2.5f);
    g.pm_back->Single(GRADIENT_LR, {0, y}, kUp, 0, 0, 0, 0, {300, 30}, {3, 0}, g.C_gray9, alpha, decay, 0, 0);
  }
}

}  // namespace didovi
