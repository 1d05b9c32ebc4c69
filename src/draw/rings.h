// rings.h - fixed pools of ring effects.
//
// A ring effect is a band around a point that grows or shrinks and fades: a
// segmented ring with an outer and an inner edge colour, drawn with
// DrawRingVariable. A RingManager is a fixed ring of records, like the
// particle rings: a new ring overwrites the slot after the last one written,
// live or not. The controller owns two pools of 400: pm_ring (base layer,
// drawn before the front particles) and pm_ring_add (additive layer).
//
// Life: `alpha1` and `alpha2` are the life values of the outer and inner edge;
// each falls by `decay` per second and the edge's shown alpha is
// 1 - (1 - life)^2, clamped to 0..1. A flashing ring shows one colour on both
// edges, `color_flash`, re-picked between the two edge colours every frame,
// and only its outer life falls. A ring ends when its radius or thickness
// drops below 0, or when every life it shows has fallen below 0 (an invisible
// ring would otherwise hold its slot and be walked until overwritten).
//
// Radius, thickness and rotation change per frame at 60 frames a second
// (scaled by FRAMETIME_RATIO); decay is per second (FRAMETIME_ACTUAL).
//
// `slots_used` counts the slots written since start-up or DestroyAll; slots
// from there on were never written and are dead, so walks stop there and an
// empty pool costs nothing.
#pragma once
#include <vector>

#include "engine/types.h"

namespace didovi {

class QGame;

struct RingStruct {
  engine::Vec2 position;
  float rotation = 0, rot_speed = 0;
  int segments = 0;
  float radius = 0, thickness = 0, pinch = 0;
  float grow_rad = 0, grow_thick = 0;
  int tex_index = 0;
  engine::Color color1;
  float alpha1 = 0;
  engine::Color color2;
  float alpha2 = 0;
  engine::Color color_flash;
  float decay = 0;
  bool alive = false, flash = false, fading_away = false;
  QGame* game = nullptr;

  void Create(int tx, engine::Vec2 pos, float rot, float rot_spd, int segs, float rad, float thck, float pnch,
              float grw_rad, float grw_thck, engine::Color c1, float a1, engine::Color c2, float a2, float dcy,
              bool flsh);
  void Initialize() { alive = fading_away = false; }
  void Destroy() { alive = false; }
};

class RingManager {
 public:
  static constexpr int MAX_DEFAULT = 400;
  int MAX_RINGS = MAX_DEFAULT;
  int next_ring = 0;
  std::vector<RingStruct> ring;
  QGame* game = nullptr;
  int slots_used = 0;  // slots written since start-up or DestroyAll (walk bound)

  RingManager(QGame* g, int max_rings);

  void FullRing(int tx, engine::Vec2 pos, int segments, float rad, float grw_rad, float thck, float grw_thck,
                engine::Color c1, float a1, engine::Color c2, float a2, float dcy);
  void FullRingFlash(int tx, engine::Vec2 pos, int segments, float rot, float rad, float grw_rad, float thck,
                     float grw_thck, engine::Color c1, float a1, engine::Color c2, float a2, float dcy);
  // One frame of every live ring.
  void Update();
  // Skips the last slot once: the next ring goes to slot 0 if the next slot is the last.
  void NotLastRing();
  void FadeAway();
  void DestroyAll();
  int LiveCount() const;

 private:
  RingStruct& NextSlot();
};

}  // namespace didovi
