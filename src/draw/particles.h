// particles.h - fixed rings of particles.
//
// A ParticleManager is a ring of particle records that never allocates after
// construction: a new particle overwrites the slot after the last one written,
// live or not. The controller owns three: pm_back (500, behind the blocks),
// pm_front (3000, in front of them) and pm_add (3000, additive layer).
// Speeds, growth and rotation speeds are per frame at 60 frames a second;
// decay is per second.
#pragma once
#include <vector>
#include "engine/types.h"

namespace didovi {

class QGame;

struct ParticleStruct {
  engine::Vec2 position, direction, acceleration;
  float speed = 0, friction = 0, decay = 0;
  bool resize = false, fading_away = false;
  engine::Vec2 growth;
  float alpha = 0;
  engine::Color color{1, 1, 1, 1};
  engine::Vec2 scale;
  float rotation = 0, rot_speed = 0;
  engine::Color c1, c2;
  int tex_index = 0;
  bool alive = false;
};

class ParticleManager {
 public:
  static constexpr int MAX_DEFAULT = 2000;
  int MAX_PARTICLES = MAX_DEFAULT;
  int next_particle = 0;
  std::vector<ParticleStruct> particle;
  QGame* game = nullptr;

  ParticleManager(QGame* g, int max_particles);

  void Single(int tx, engine::Vec2 pos, engine::Vec2 dir, float spd, float frc, float rot, float rot_spd,
              engine::Vec2 scl, engine::Vec2 grw, engine::Color c, float a, float dcy, float xacc, float yacc);
  void Single2(int tx, engine::Vec2 pos, engine::Vec2 dir, float spd, float frc, float rot, float rot_spd,
               engine::Vec2 scl, engine::Vec2 grw, engine::Color c1, engine::Color c2, float a, float dcy,
               bool rsz, float xacc, float yacc);
  void UpdateSparkle();
  void DestroyAll();
  int LiveCount() const;
};

}  // namespace didovi
