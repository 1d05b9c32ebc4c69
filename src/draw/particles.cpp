// particles.cpp - the particle rings: creation into the next slot, and the
// per-frame motion, fade and colour flicker.
#include "draw/particles.h"

#include <algorithm>
#include <cmath>

#include "core/qgame.h"
#include "engine/random.h"

namespace didovi {

namespace {
engine::Color Blend(engine::Color a, engine::Color b, float w) {
  w = std::clamp(w, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * w, a.g + (b.g - a.g) * w, a.b + (b.b - a.b) * w, a.a + (b.a - a.a) * w};
}
constexpr float kTwoPi = 6.28318531f;
}  // namespace

ParticleManager::ParticleManager(QGame* g, int max_particles)
    : MAX_PARTICLES(max_particles < 1 ? 1 : max_particles), particle(MAX_PARTICLES), game(g) {}

void ParticleManager::Single(int tx, engine::Vec2 pos, engine::Vec2 dir, float spd, float frc, float rot,
                             float rot_spd, engine::Vec2 scl, engine::Vec2 grw, engine::Color c, float a, float dcy,
                             float xacc, float yacc) {
  ParticleStruct& p = particle[next_particle];
  p.tex_index = tx;
  p.position = pos;
  p.direction = dir;
  p.speed = spd;
  p.friction = frc;
  p.rotation = rot;
  p.rot_speed = rot_spd;
  p.scale = scl;
  p.growth = grw;
  p.c1 = p.c2 = c;
  p.color = {c.r, c.g, c.b, a};
  p.alpha = a;
  p.decay = dcy;
  p.acceleration = {xacc, yacc};
  p.resize = p.fading_away = false;
  p.alive = true;
  next_particle = (next_particle + 1) % MAX_PARTICLES;
}

void ParticleManager::Single2(int tx, engine::Vec2 pos, engine::Vec2 dir, float spd, float frc, float rot,
                              float rot_spd, engine::Vec2 scl, engine::Vec2 grw, engine::Color c1, engine::Color c2,
                              float a, float dcy, bool rsz, float xacc, float yacc) {
  const float w = engine::Random::Value();
  const engine::Color mixed = Blend(c1, c2, w);
  ParticleStruct& p = particle[next_particle];
  p.tex_index = tx;
  p.position = pos;
  p.direction = dir;
  p.speed = spd;
  p.friction = frc;
  p.rotation = rot;
  p.rot_speed = rot_spd;
  p.scale = scl;
  p.growth = grw;
  p.c1 = c1;
  p.c2 = c2;
  p.color = {mixed.r, mixed.g, mixed.b, a};
  p.alpha = a;
  p.decay = dcy;
  p.acceleration = {xacc, yacc};
  p.resize = rsz;
  p.fading_away = false;
  p.alive = true;
  next_particle = (next_particle + 1) % MAX_PARTICLES;
}

void ParticleManager::UpdateSparkle() {
  const float f = game ? game->particle_fade : 1.0f;
  const float g = QGame::FRAMETIME_RATIO * f;
  const float h = QGame::FRAMETIME_ACTUAL * f;
  for (ParticleStruct& p : particle) {
    if (!p.alive) continue;
    p.alpha -= h * p.decay;
    const float w = engine::Random::Value();
    p.color = Blend(p.c1, p.c2, w);
    if (p.alpha < 1) {
      const float k = 1 - p.alpha;
      p.color.a = std::min(1.0f, 1 - k * k);
    } else {
      p.color.a = 1;
    }
    p.speed = std::max(0.0f, p.speed - g * (p.friction + p.friction * p.speed));
    p.direction += p.acceleration * g;
    p.position += p.direction * (g * p.speed);
    p.scale += p.growth * g;
    if (p.rot_speed != 0) p.rotation = std::fmod(p.rotation + g * p.rot_speed, kTwoPi);
    if (p.alpha < 0 || p.scale.x < 0 || p.scale.y < 0) p.alive = false;
  }
}

void ParticleManager::DestroyAll() {
  for (ParticleStruct& p : particle) p.alive = false;
  next_particle = 0;
}

int ParticleManager::LiveCount() const {
  int n = 0;
  for (const ParticleStruct& p : particle) n += p.alive ? 1 : 0;
  return n;
}

}  // namespace didovi
