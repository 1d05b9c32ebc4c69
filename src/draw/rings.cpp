// rings.cpp - the ring pools: creation into the next slot and the per-frame
// growth, turn and fade.
#include "draw/rings.h"

#include <algorithm>
#include <cmath>

#include "core/qgame.h"
#include "draw/color_util.h"
#include "engine/random.h"

namespace didovi {

// Sets up a slot for a new ring. It also clears fading_away, so a slot marked by FadeAway starts
// fresh, while the game pointer from the constructor stays as it is.
void RingStruct::Create(int tx, engine::Vec2 pos, float rot, float rot_spd, int segs, float rad, float thck,
                        float pnch, float grw_rad, float grw_thck, engine::Color c1, float a1, engine::Color c2,
                        float a2, float dcy, bool flsh) {
  tex_index = tx;
  position = pos;
  rotation = rot;
  rot_speed = rot_spd;
  segments = segs;
  radius = rad;
  thickness = thck;
  pinch = pnch;
  grow_rad = grw_rad;
  grow_thick = grw_thck;
  color1 = c1;
  alpha1 = a1;
  color2 = c2;
  alpha2 = a2;
  decay = dcy;
  flash = flsh;
  const float w = engine::Random::Value();
  const engine::Color mixed = BlendColor(c1, c2, w);
  // The mean of both alphas holds only until the first Update, which recomputes the flash alpha
  // from alpha1 alone.
  color_flash = {mixed.r, mixed.g, mixed.b, (a1 + a2) / 2};
  alive = true;
  fading_away = false;
}

// At least one slot is kept even for a zero or negative max_rings, because NextSlot takes a
// remainder by MAX_RINGS.
RingManager::RingManager(QGame* g, int max_rings)
    : MAX_RINGS(max_rings < 1 ? 1 : max_rings), ring(MAX_RINGS), game(g) {
  for (RingStruct& r : ring) {
    r.Initialize();
    r.game = g;
  }
}

// Hands out slots in a circle without checking alive, so a full pool overwrites its oldest slot.
// slots_used is a high-water mark: with 3 slots, the fourth call returns slot 0 and the mark stays
// at 3.
RingStruct& RingManager::NextSlot() {
  RingStruct& r = ring[next_ring];
  slots_used = std::max(slots_used, next_ring + 1);
  next_ring = (next_ring + 1) % MAX_RINGS;
  return r;
}

void RingManager::FullRing(int tx, engine::Vec2 pos, int segments, float rad, float grw_rad, float thck,
                           float grw_thck, engine::Color c1, float a1, engine::Color c2, float a2, float dcy) {
  NextSlot().Create(tx, pos, 0, 0, segments, rad, thck, 0, grw_rad, grw_thck, c1, a1, c2, a2, dcy, false);
}

void RingManager::FullRingFlash(int tx, engine::Vec2 pos, int segments, float rot, float rad, float grw_rad,
                                float thck, float grw_thck, engine::Color c1, float a1, engine::Color c2, float a2,
                                float dcy) {
  NextSlot().Create(tx, pos, rot, 0, segments, rad, thck, 0, grw_rad, grw_thck, c1, a1, c2, a2, dcy, true);
}

void RingManager::Update() {
  const float f = game ? game->particle_fade : 1.0f;
  const float g = QGame::FRAMETIME_RATIO * f;
  const float h = QGame::FRAMETIME_ACTUAL * f;
  for (int i = 0; i < slots_used; i++) {
    RingStruct& r = ring[i];
    if (!r.alive) continue;
    bool faded;
    if (r.flash) {
      const float w = engine::Random::Value();
      r.color_flash = BlendColor(r.color1, r.color2, w);
      r.alpha1 -= h * r.decay;
      r.color_flash.a = ShownAlpha(r.alpha1);
      faded = r.alpha1 < 0;  // both edges show color_flash, whose alpha follows alpha1 alone
    } else {
      r.alpha1 -= h * r.decay;
      r.color1.a = ShownAlpha(r.alpha1);
      r.alpha2 -= h * r.decay;
      r.color2.a = ShownAlpha(r.alpha2);
      // The two edges fade separately and the ring lives until both are below zero: starting from
      // 0.2 and 1.0, the second edge decides.
      faded = r.alpha1 < 0 && r.alpha2 < 0;
    }
    if (r.rot_speed != 0) r.rotation = WrapTurn(r.rotation + g * r.rot_speed);
    r.radius += g * r.grow_rad;
    r.thickness += g * r.grow_thick;
    // Negative growth ends a ring too, as soon as its radius or thickness drops below zero.
    if (r.radius < 0 || r.thickness < 0 || faded) r.alive = false;
  }
}

// Makes sure the next two rings get neighbouring slots without wrapping: with 10 slots, a
// next_ring of 9 goes back to 0, while 8 stays.
void RingManager::NotLastRing() {
  if (next_ring > MAX_RINGS - 2) next_ring = 0;
}

void RingManager::FadeAway() {
  for (RingStruct& r : ring) r.fading_away = true;
}

void RingManager::DestroyAll() {
  for (RingStruct& r : ring) r.alive = false;
  next_ring = 0;
  slots_used = 0;
}

// Slots from slots_used upward have not been handed out since the last DestroyAll, so they need no
// look.
int RingManager::LiveCount() const {
  int n = 0;
  for (int i = 0; i < slots_used; i++) n += ring[i].alive ? 1 : 0;
  return n;
}

}  // namespace didovi
