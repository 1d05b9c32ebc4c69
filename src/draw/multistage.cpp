// multistage.cpp - the steps of the multi-stage effects, run once per drawn
// frame from the base batch.
//
// Every step spawns its particles with direction (0, 1), speed 0, friction 0,
// no rotation and no acceleration unless it says otherwise. The board edges
// the steps test against are x = +-276 and y = +-552 (game space). Random
// values are drawn in the order written, each into its own local.
#include "draw/multistage.h"

#include "core/qgame.h"
#include "draw/atlas.h"
#include "draw/color_util.h"
#include "engine/random.h"

namespace didovi {

namespace {
// The effects work on a grid of 69 units: 276 is 4 * 69 and 552 is 8 * 69, so the board spans 8
// columns and 16 rows around the origin.
constexpr float kEdgeX = 276, kEdgeY = 552;
const engine::Vec2 kDown{0, 1};

// Integer random in lo..hi, both ends included.
int RandomInclusive(int lo, int hi) { return engine::Random::Range(lo, hi + 1); }
}  // namespace

// The step runs before the count goes down, so an effect started with frame = n gets n steps and
// sees the values n down to 1. A slot at 0 or below is idle and is skipped.
void QGame::UpdateMultiStageParticles() {
  for (int i = 0; i < MAX_MSP; i++) {
    if (msp[i].frame <= 0) continue;
    ProcessMSP(msp[i]);
    msp[i].frame -= 1;
  }
}

void QGame::ProcessMSP(MSParticle& mp) {
  switch (mp.type) {
    case MSPType::COLOR_LINE: ColorLineStep(mp); break;
    case MSPType::BREAKER: BreakerStep(mp); break;
    case MSPType::GRAY: GrayStep(mp); break;
    case MSPType::BUSTER: BusterStep(mp); break;
    case MSPType::DELAYED_LOAD:
      // The frame count serves as the delay: started at 30, the slot passes 29 frames without
      // drawing and fires on the last one. Testing for exactly 1 makes it fire once.
      if (mp.frame == 1) DelayedLoadStep(mp);
      break;
    case MSPType::LOCK_OUTLINE: LockOutlineStep(mp); break;
    case MSPType::LINE_SPARKLE: LineSparkleStep(mp); break;
    default: break;  // the creation and drop-outline types only hold their slot
  }
}

void QGame::ColorLineStep(MSParticle& mp) {
  // The random values go into locals first because C++ leaves the evaluation order of function
  // arguments open; drawn inside the call, they could come in a different order from one compiler
  // to another.
  const float oy = engine::Random::Range(-60.0f, 60.0f);
  const float a = engine::Random::Range(0.8f, 0.9f);
  const float dcy = engine::Random::Range(3.0f, 4.0f);
  // One box a frame, stepping through the eight column centres from right to left as the frame
  // count falls: frame 10 gives 10 % 8 = 2, so x = (2 - 3.5) * 69 = -103.5. Only the row comes
  // from the effect's position; its x is ignored.
  const engine::Vec2 at{(static_cast<float>(mp.frame % 8) - 3.5f) * 69, mp.pos.y + oy};
  pm_add->Single(BOX_OUTLINE2, at, kDown, 0, 0, 0, 0, {34.155f, 34.155f}, {-0.1f, -0.1f}, mp.c1, a, dcy, 0, 0);
}

void QGame::BreakerStep(MSParticle&) {}

void QGame::GrayStep(MSParticle& mp) {
  // The distance from the start grows by one cell a frame: 0 at frame 16, 207 at frame 13. At
  // frame 16 both sides land on the same cell, which gets two boxes.
  const float b = static_cast<float>(16 - mp.frame) * 69;
  for (int side = 0; side < 2; side++) {
    const float y = side == 0 ? mp.pos.y + b : mp.pos.y - b;
    // Each side is tested only against the edge it moves towards, so one arm can end while the
    // other goes on. A skipped side draws no random values.
    if (side == 0 ? !(y < kEdgeY) : !(y > -kEdgeY)) continue;
    const float a = engine::Random::Range(0.6f, 0.7f);
    const float dcy = engine::Random::Range(2.5f, 3.0f);
    pm_add->Single(BOX_SOLID1, {mp.pos.x, y}, kDown, 0, 0, 0, 0, {31.05f, 31.05f}, {-0.1f, -0.1f}, mp.c1, a, dcy, 0,
                   0);
  }
}

void QGame::BusterStep(MSParticle& mp) {
  // Integer division thins the effect out as it ends: 6 tries at frame 20, 1 try at frames 3 to 1.
  const int tries = mp.frame / 4 + 1;
  for (int t = 0; t < tries; t++) {
    const int dr = RandomInclusive(-1, 1);
    // Seven columns either way reach the whole 8-column board from any column, while rows stay
    // within one of the effect's own. Many picks therefore fall outside; they are dropped below
    // and not retried, so fewer boxes appear than there are tries.
    const int dc = RandomInclusive(-7, 7);
    const float x = mp.pos.x + static_cast<float>(dc) * 69;
    const float y = mp.pos.y + static_cast<float>(dr) * 69;
    if (!(x > -kEdgeX && x < kEdgeX && y > -kEdgeY && y < kEdgeY)) continue;
    // One value serves both axes, which keeps the box square.
    const float r = engine::Random::Range(0.1f, 0.2f);
    const float a = engine::Random::Range(1.0f, 1.2f);
    const float dcy = engine::Random::Range(4.0f, 5.0f);
    pm_add->Single2(BOX_OUTLINE2, {x, y}, kDown, 0, 0, 0, 0, {34.5f, 34.5f}, {r, r}, mp.c1, mp.c1, a, dcy, false, 0,
                    0);
  }
}

void QGame::LineSparkleStep(MSParticle& mp) {
  const int sparks = mp.frame / 2 + 5;
  for (int s = 0; s < sparks; s++) {
    // The sparks use a finer grid of 17.25, a quarter of a cell. The 32 columns have centres from
    // -267.375 to 267.375, inside the board edges, and the four rows reach 25.875 either side of
    // the effect's y, within one cell's height. That is why no edge test is needed across.
    const int b = RandomInclusive(-16, 15);
    const int c = RandomInclusive(-2, 1);
    const float k = engine::Random::Range(1.0f, 1.1f);
    const float a = engine::Random::Range(0.5f, 0.6f);
    const float dcy = engine::Random::Range(5.0f, 7.0f);
    const engine::Vec2 at{(static_cast<float>(b) + 0.5f) * 17.25f, mp.pos.y + (static_cast<float>(c) + 0.5f) * 17.25f};
    pm_add->Single(BOX_SOLID0, at, kDown, 0, 0, 0, 0, {6.9f, 6.9f}, {0.05f, 0.05f}, mp.c1 * k, a, dcy, 0, 0);
  }
}

// ProcessMSP calls this on the slot's last frame only, so the random width is picked once for the
// whole effect.
void QGame::DelayedLoadStep(MSParticle& mp) {
  const float w = engine::Random::Range(400.0f, 500.0f);
  const float a = engine::Random::Range(0.5f, 0.55f);
  const float dcy = engine::Random::Range(0.8f, 1.1f);
  pm_add->Single2(GRADIENT_LR, mp.pos, kDown, 0, 0, 0, 0, {w, 30}, {3, 0}, mp.c1, mp.c2, a, dcy, false, 0, 0);
}

// The number has to match the frame count the effect is started with: a larger start would give
// the first band an alpha above 1 and the second a positive offset.
void QGame::LockOutlineStep(MSParticle& mp) { OutlinePulseStep(mp, 12); }
void QGame::DropOutlineStep(MSParticle& mp) { OutlinePulseStep(mp, 15); }

// A band inside the outline that fades out, and a band that starts inside it
// and moves outward while it narrows; `frames` is the effect's length.
void QGame::OutlinePulseStep(MSParticle& mp, int frames) {
  // A new weight each frame makes the colour flicker between c1 and c2. Both bands share it, so
  // they stay in step.
  const float w = engine::Random::Value();
  const engine::Color k = BlendColor(mp.c1, mp.c2, w);
  // For outline effects `special` carries the shape; the cast does not check it, so whoever starts
  // the effect must store a valid ShapeType value.
  const auto st = static_cast<ShapeType>(mp.special);
  const float fr = static_cast<float>(mp.frame);
  // The blended alpha is dropped and replaced by the remaining share of the effect: 1 at frame 12
  // of 12, 0.25 at frame 3.
  DrawBlockOutlineCustom(mp.pos, 0.1f, 0.6f, st, {k.r, k.g, k.b, fr / static_cast<float>(frames)}, BOX_SOLID1);
  // Over 12 frames the offset goes from 0 to -0.33, while the distance between the band's two
  // limits shrinks from 0.05 + 0.04 * 12 = 0.53 to 0.09.
  const float s = -0.03f * static_cast<float>(frames - mp.frame);
  const float a = engine::Random::Range(0.8f, 1.0f);
  DrawBlockOutlineCustom(mp.pos, s, s + 0.05f + 0.04f * fr, st, {k.r, k.g, k.b, a}, BOX_SOLID2);
}

// ---- Steps of the creation effects, which the effect runner leaves out ----

// A random row at or below `pos` on screen (integer 0..frame rows down).
void QGame::LockedCreateStep(MSParticle& mp) {
  // Rises from 0 at frame 25 to 0.96 at frame 1. At the same time the choice of rows shrinks with
  // the frame count, so the boxes grow stronger as they close in on the target cell. A start above
  // 25 would make the fade negative.
  const float fade = static_cast<float>(25 - mp.frame) / 25;
  for (int t = 0; t < 2; t++) {
    const int rows = RandomInclusive(0, mp.frame);
    const float y = mp.pos.y + static_cast<float>(rows) * 69;
    // Only the bottom edge is tested, because rows are added downward; a try below it is lost,
    // which makes effects near the bottom sparser.
    if (!(y < kEdgeY)) continue;
    const float a1 = engine::Random::Range(0.4f, 0.6f);
    const float d1 = engine::Random::Range(0.6f, 1.0f);
    pm_back->Single(BOX_OUTLINE2, {mp.pos.x, y}, kDown, 0, 0, 0, 0, {33.81f, 33.81f}, {-0.1f, -0.1f}, mp.c1,
                    a1 * fade, d1, 0, 0);
    const float a2 = engine::Random::Range(0.4f, 0.6f);
    const float d2 = engine::Random::Range(0.8f, 1.5f);
    pm_front->Single2(BOX_OUTLINE1, {mp.pos.x, y}, kDown, 0, 0, 0, 0, {33.81f, 33.81f}, {0.05f, 0.05f}, mp.c1, mp.c2,
                      a2 * fade, d2, false, 0, 0);
  }
}

void QGame::BlockCreateStep(MSParticle& mp) {
  // Dividing by 35 caps the fade at 24 / 35, about 0.69, so these boxes stay fainter than those of
  // LockedCreateStep at the same frame.
  const float fade = static_cast<float>(25 - mp.frame) / 35;
  const int rows = RandomInclusive(0, mp.frame);
  const float y = mp.pos.y + static_cast<float>(rows) * 69;
  // There is one row pick a frame, so a pick below the board ends the step with nothing drawn.
  if (!(y < kEdgeY)) return;
  const float a1 = engine::Random::Range(0.4f, 0.5f);
  const float d1 = engine::Random::Range(0.8f, 1.2f);
  pm_back->Single(BOX_SOLID1, {mp.pos.x, y}, kDown, 0, 0, 0, 0, {30.36f, 30.36f}, {-0.05f, -0.05f}, mp.c1,
                  a1 * fade, d1, 0, 0);
  // The second box lies on the same spot in the other colour, with its own strength and decay, so
  // the mix of the two changes while they fade.
  const float a2 = engine::Random::Range(0.4f, 0.5f);
  const float d2 = engine::Random::Range(0.6f, 1.0f);
  pm_back->Single(BOX_SOLID1, {mp.pos.x, y}, kDown, 0, 0, 0, 0, {30.36f, 30.36f}, {-0.1f, -0.1f}, mp.c2, a2 * fade,
                  d2, 0, 0);
}

void QGame::BreakerCreateStep(MSParticle& mp) {
  static constexpr engine::Vec2 kBreakerOffset[4] = {{-10, -10}, {-10, 10}, {10, -10}, {10, 10}};
  const float fade = static_cast<float>(25 - mp.frame) / 35;
  for (int t = 0; t < 4; t++) {
    const int rows = RandomInclusive(0, mp.frame);
    const float y = mp.pos.y + static_cast<float>(rows) * 69;
    if (!(y < kEdgeY)) continue;
    // Each row that passes the test gets two sprites, so a frame adds at most eight. The corner is
    // picked anew for each, and both may land on the same one.
    for (int s = 0; s < 2; s++) {
      const int q = RandomInclusive(0, 3);
      const float a = engine::Random::Range(0.5f, 0.7f);
      const float boost = engine::Random::Range(1.0f, 1.5f);
      // Either branch draws exactly one random value, so the number of draws does not depend on t;
      // the first row just uses a lower range.
      const float dcy = t == 0 ? engine::Random::Range(0.8f, 1.2f) : engine::Random::Range(1.0f, 1.5f);
      const engine::Vec2 at{mp.pos.x + kBreakerOffset[q].x, y + kBreakerOffset[q].y};
      // Even the largest values, 0.7 * 24 / 35 * 1.5, give about 0.72, so the boost cannot push
      // the starting alpha past 1.
      pm_back->Single2(BOX_SOLID2, at, kDown, 0, 0, 0, 0, {13.8f, 13.8f}, {0, 0}, mp.c1, mp.c2, a * fade * boost, dcy,
                       false, 0, 0);
    }
  }
}

}  // namespace didovi
