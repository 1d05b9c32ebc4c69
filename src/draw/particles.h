// particles.h - fixed rings of particles.
//
// A ParticleManager is a ring of particle records that never allocates after
// construction: a new particle overwrites the slot after the last one written,
// live or not. The controller owns three: pm_back (500, behind the blocks),
// pm_front (3000, in front of them) and pm_add (3000, additive layer).
// Speeds, growth and rotation speeds are per frame at 60 frames a second;
// decay is per second.
//
// Life: `alpha` falls by `decay` per second; the shown alpha is
// 1 - (1 - alpha)^2 (1 while alpha is 1 or more), and the colour is re-picked
// between c1 and c2 every update, so two-colour particles flicker. A particle
// dies when its alpha or either half size falls below 0, or when the ring
// comes round to its slot. Particles move only in UpdateSparkle, which the
// gameplay frame step runs; under the menus they stand still but are drawn.
//
// Emitters spawn bursts in a pattern (radial sparks, smoke, debris, streaks,
// wells); the halved ones spawn half their count while frames run slow.
//
// `slots_used` counts the slots written since start-up or DestroyAll: slots
// from there on were never written and are dead, so the update and the
// drawing walk only 0..slots_used-1 (the whole ring once it has come round).
#pragma once
#include <vector>
#include "draw/rings.h"  // the ring pools are owned and drawn alongside the particle rings
#include "engine/types.h"

namespace didovi {

class QGame;

// The two ends of a particle's colour flicker. Only red, green and blue: the
// shown alpha comes from the particle's life.
struct ParticleRgb {
  float r = 0, g = 0, b = 0;
  ParticleRgb() = default;
  ParticleRgb(const engine::Color& c) : r(c.r), g(c.g), b(c.b) {}  // implicit: a colour passes its rgb
  bool operator==(const ParticleRgb&) const = default;
};

// One particle. The update and the drawing walk every slot each frame, so the
// record is kept small (112 bytes) and the fields the drawing reads come first.
struct ParticleStruct {
  // The constructor's start values, and a single kill; nothing calls them.
  void Initialize() { alive = false; color = {1, 1, 1, 1}; }
  void Destroy() { alive = false; }

  // Read by the drawing (and the update); the flags sit together.
  engine::Vec2 position;
  engine::Vec2 scale;
  engine::Color color{1, 1, 1, 1};
  float rotation = 0;
  int tex_index = 0;
  bool alive = false, resize = false, fading_away = false;
  // Read by the update only.
  float alpha = 0;
  engine::Vec2 direction, acceleration;
  float speed = 0, friction = 0, decay = 0;
  engine::Vec2 growth;
  float rot_speed = 0;
  ParticleRgb c1, c2;
};

class ParticleManager {
 public:
  static constexpr int MAX_DEFAULT = 2000;
  int MAX_PARTICLES = MAX_DEFAULT;
  int next_particle = 0;
  std::vector<ParticleStruct> particle;
  QGame* game = nullptr;
  int slots_used = 0;  // slots written since start-up or DestroyAll (walk bound)

  ParticleManager(QGame* g, int max_particles);

  void Single(int tx, engine::Vec2 pos, engine::Vec2 dir, float spd, float frc, float rot, float rot_spd,
              engine::Vec2 scl, engine::Vec2 grw, engine::Color c, float a, float dcy, float xacc, float yacc);
  void Single2(int tx, engine::Vec2 pos, engine::Vec2 dir, float spd, float frc, float rot, float rot_spd,
               engine::Vec2 scl, engine::Vec2 grw, engine::Color c1, engine::Color c2, float a, float dcy,
               bool rsz, float xacc, float yacc);
  // One frame of every live particle: fade, colour re-pick, motion, growth, turn.
  void UpdateSparkle();
  // The plainer per-frame step: no colour re-pick, no acceleration, no
  // particle_fade factor. Nothing calls it.
  void Update();
  void FadeAway();
  void DestroyAll();
  int LiveCount() const;

  // ==== Emitters ====
  void RandomBoxRangeDir(int tx, engine::Vec2 pos, int cnt, engine::Vec2 dir, float x_r, float y_r, float spd,
                         float rot, float szx, float szy, float grw, engine::Color c, float a, float dcy, bool rsz);
  void RandomBoxRange4Way(int tx, engine::Vec2 pos, int cnt, float x_r, float y_r, float spd, float szx, float szy,
                          float grw, engine::Color c, float a, float dcy, bool rsz);
  void RandomBox2(int tx, engine::Vec2 pos, int cnt, float x_r, float y_r, float sz1, float sz2, float grw,
                  engine::Color c1, engine::Color c2, float a, float dcy1, float dcy2, bool rsz);
  void BoxShatterUD(int tx, engine::Vec2 pos, int cnt, engine::Vec2 dir, float spread, float spreadz, float a_sz,
                    float b_sz, float sz1, float sz2, float spd1, float spd2, float frc, float grw, engine::Color c1,
                    engine::Color c2, float dcy1, float dcy2);
  void BoxShatterLR(int tx, engine::Vec2 pos, int cnt, engine::Vec2 dir, float spread, float spreadz, float a_sz,
                    float b_sz, float sz1, float sz2, float spd1, float spd2, float frc, float grw, engine::Color c1,
                    engine::Color c2, float dcy1, float dcy2);
  void RadialSparks(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc, float sz1, float sz2,
                    float grw, engine::Color c1, engine::Color c2, float a, float dcy1, float dcy2, bool rsz);
  void RadialSmoke(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc, float sz1, float sz2,
                   float grw, engine::Color c, float a, float dcy1, float dcy2);
  void RadialSmokeSpread(int tx, engine::Vec2 pos, int cnt, engine::Vec2 dir, float spd1, float spd2, float frc,
                         float sz1, float sz2, float grw, engine::Color c, float a, float dcy1, float dcy2);
  void RadialSparksOffset(int tx, engine::Vec2 pos, int cnt, float offset, float spd1, float spd2, float frc,
                          float sz1, float sz2, float grw, engine::Color c1, engine::Color c2, float a, float dcy1,
                          float dcy2, bool rsz);
  void RadialSparksRandomRot(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc, float sz1,
                             float sz2, float grw, engine::Color c1, engine::Color c2, float a, float dcy1,
                             float dcy2, bool rsz);
  void RadialSmokeRandomRot(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc, float sz1,
                            float sz2, float grw, engine::Color c, float a, float dcy1, float dcy2, float gvty1,
                            float gvty2);
  void RadialSmokeRandomRot2(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc, float sz1,
                             float sz2, float grw, engine::Color c1, engine::Color c2, float a, float dcy1,
                             float dcy2);
  void RadialDebris(int tx, engine::Vec2 pos, int cnt, float offset, float spd1, float spd2, float frc, float thick,
                    float sz1, float sz2, float grw1, float grw2, engine::Color c1, engine::Color c2, float a,
                    bool rsz);
  void RadialDebrisRegular(int tx, engine::Vec2 pos, int cnt, int cntz, float rot_offset, float offset, float spd1,
                           float spd2, float frc, float thick, float sz1, float sz2, float grw1, float grw2,
                           engine::Color c1, engine::Color c2, float a, bool rsz);
  void RadialDebrisRegularInvert(int tx, engine::Vec2 pos, int cnt, int cntz, float rot_offset, float offset,
                                 float spd1, float spd2, float frc, float thick, float sz1, float sz2, float grw1,
                                 float grw2, engine::Color c1, engine::Color c2, float a, float dcy, bool rsz);
  void RadialStreaks(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc, float scl_x, float scl_y,
                     float grw_x, float grw_y, engine::Color c, float a, float dcy1, float dcy2);
  void RadialStreaks2(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc, float scl_x, float scl_y,
                      float grw_x, float grw_y, engine::Color c1, engine::Color c2, float a, float dcy1, float dcy2,
                      bool rsz);
  void RadialStreaksOffset(int tx, engine::Vec2 pos, int cnt, float offset, float spd1, float spd2, float frc,
                           float scl_x, float scl_y, float grw_x, float grw_y, engine::Color c1, engine::Color c2,
                           float a, float dcy1, float dcy2);
  void DirectionalStreaks(int tx, engine::Vec2 pos, int cnt, float rot, float spd1, float spd2, float frc,
                          float scl_x, float scl_y, float grw_x, float grw_y, engine::Color c, float a, float dcy1,
                          float dcy2, bool rsz);
  void DirectionalStreaks2(int tx, engine::Vec2 pos, int cnt, float x_r, float y_r, float rot, float spd1,
                           float spd2, float frc, float scl_x, float scl_y, float grw_x, float grw_y,
                           engine::Color c1, engine::Color c2, float a, float dcy1, float dcy2, bool rsz);
  void DirectionalStreaks3(int tx, engine::Vec2 pos, int cnt, float range, float rot, float spd1, float spd2,
                           float frc, float scl_x, float scl_y, float grw_x, float grw_y, engine::Color c1,
                           engine::Color c2, float a, float dcy1, float dcy2, bool rsz);
  // Wells: every streak points along its path (rotation = the path's angle, no spin).
  void StreakWell(int tx, engine::Vec2 pos, int cnt, float sz, float spd_min, float spd_max, float scl_x,
                  float scl_y, float grw1, float grw2, engine::Color c, float alpha, float dcy);
  void StreakWell2(int tx, engine::Vec2 pos, int cnt, float sz, float spd_min, float spd_max, float scl_x,
                   float scl_y, float grw1, float grw2, engine::Color c1, engine::Color c2, float alpha, float dcy);
  void StreakWell3(int tx, engine::Vec2 pos, int cnt, float sz, float spd_min, float spd_max, float scl, float grw1,
                   float grw2, engine::Color c1, engine::Color c2, float alpha, float dcy);
  void StreakWellInvert(int tx, engine::Vec2 pos, int cnt, float sz, float spd_min, float spd_max, float scl_x,
                        float scl_y, float grw1, float grw2, engine::Color c1, engine::Color c2, float alpha,
                        float dcy);

 private:
  ParticleStruct& NextSlot();
  // Writes the next slot; `shown` gives the rgb drawn until the first update.
  void Write(int tx, engine::Vec2 pos, engine::Vec2 dir, float spd, float frc, float rot, float rot_spd,
             engine::Vec2 scl, engine::Vec2 grw, engine::Color c1, engine::Color c2, engine::Color shown, float a,
             float dcy, bool rsz, float xacc, float yacc);
  struct RadialPick {
    float angle;
    engine::Vec2 dir;
    float sz, spd, dcy;
  };
  static RadialPick PickRadial(float sz1, float sz2, float spd1, float spd2, float dcy1, float dcy2);
  static RadialPick PickStreak(float spd1, float spd2, float dcy1, float dcy2);
  struct WellPick {
    engine::Vec2 u;
    float spd, grw, dk;
  };
  static WellPick PickWell(float spd_min, float spd_max, float grw1, float grw2);
  void BoxShatter(bool lying, int tx, engine::Vec2 pos, int cnt, engine::Vec2 dir, float spread, float spreadz,
                  float a_sz, float b_sz, float sz1, float sz2, float spd1, float spd2, float frc, float grw,
                  engine::Color c1, engine::Color c2, float dcy1, float dcy2);
  // cnt, halved when frames run slow (cnt > 1 and the controller's slow_frametime).
  int Halved(int cnt) const;
  void DebrisPiece(int tx, engine::Vec2 pos, float angle, engine::Vec2 dir, float offset, float spd1, float spd2,
                   float frc, float thick, float sz1, float sz2, float grw1, float grw2, engine::Color c1,
                   engine::Color c2, float a, float dcy, bool rsz);
};

}  // namespace didovi
