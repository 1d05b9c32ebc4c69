// particles.cpp - the particle rings: creation into the next slot, the
// per-frame motion, fade and colour flicker, and the emitters.
#include "draw/particles.h"

#include <algorithm>
#include <cmath>

#include "core/qgame.h"
#include "core/qglobal.h"
#include "draw/color_util.h"
#include "engine/random.h"

namespace didovi {

namespace {
// Angles in this file are in radians: kPi / 2 is a quarter turn, and the radial picks draw from 0
// to kTwoPi, one full turn.
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// The wells' streaks slow down very slightly on their way.
constexpr float kWellFriction = 0.001f;
}  // namespace

// The three flags leave one byte of padding before `alpha`, so a fourth bool would still fit in
// 112 bytes, while another float would make 116 and stop the build here.
static_assert(sizeof(ParticleStruct) == 112, "the particle record grew: the per-frame walks read every byte");

// A size below 1 becomes 1, so the modulo in NextSlot never divides by zero. The vector is sized
// from the member MAX_PARTICLES, not the argument, which works because members are initialised in
// declaration order; keep MAX_PARTICLES above `particle` in the class.
ParticleManager::ParticleManager(QGame* g, int max_particles)
    : MAX_PARTICLES(max_particles < 1 ? 1 : max_particles), particle(MAX_PARTICLES), game(g) {}

// Hands out slots in strict rotation without looking at `alive`. In a ring of 3 the writes go to
// 0, 1, 2, 0 while `slots_used` goes 1, 2, 3, 3, so after the first lap the oldest particle is
// replaced even if it is still showing.
ParticleStruct& ParticleManager::NextSlot() {
  ParticleStruct& p = particle[next_particle];
  // Must come before the advance below: at the last slot the advance wraps to 0, and the bound
  // would then stop one short of the full ring.
  slots_used = std::max(slots_used, next_particle + 1);
  next_particle = (next_particle + 1) % MAX_PARTICLES;
  return p;
}

// Sets every field of the record, because the slot may still hold an older particle. A field added
// to ParticleStruct needs a line here too, or its old value carries over into the new particle.
void ParticleManager::Write(int tx, engine::Vec2 pos, engine::Vec2 dir, float spd, float frc, float rot, float rot_spd,
                            engine::Vec2 scl, engine::Vec2 grw, engine::Color c1, engine::Color c2,
                            engine::Color shown, float a, float dcy, bool rsz, float xacc, float yacc) {
  ParticleStruct& p = NextSlot();
  p.tex_index = tx;
  p.position = pos;
  p.direction = dir;
  p.speed = spd;
  p.friction = frc;
  p.rotation = rot;
  p.rot_speed = rot_spd;
  p.scale = scl;
  p.growth = grw;
  // Storing into ParticleRgb drops the alpha of both colours; how opaque a particle looks comes
  // from `a` alone.
  p.c1 = c1;
  p.c2 = c2;
  // Until the first update the raw start alpha is drawn, not the eased value that SparkleStep
  // computes.
  p.color = {shown.r, shown.g, shown.b, a};
  p.alpha = a;
  p.decay = dcy;
  p.acceleration = {xacc, yacc};
  p.resize = rsz;
  p.fading_away = false;
  p.alive = true;
}

// Passes the one colour as both ends and as the shown colour, so the re-pick in the update always
// lands on that same colour. `resize` is fixed to false here.
void ParticleManager::Single(int tx, engine::Vec2 pos, engine::Vec2 dir, float spd, float frc, float rot,
                             float rot_spd, engine::Vec2 scl, engine::Vec2 grw, engine::Color c, float a, float dcy,
                             float xacc, float yacc) {
  Write(tx, pos, dir, spd, frc, rot, rot_spd, scl, grw, c, c, c, a, dcy, false, xacc, yacc);
}

// The shown colour is a random blend between the two.
void ParticleManager::Single2(int tx, engine::Vec2 pos, engine::Vec2 dir, float spd, float frc, float rot,
                              float rot_spd, engine::Vec2 scl, engine::Vec2 grw, engine::Color c1, engine::Color c2,
                              float a, float dcy, bool rsz, float xacc, float yacc) {
  // This draw happens even when c1 equals c2, so the amount of random numbers a burst uses does
  // not depend on its colours. It comes after the emitter's own draws, which were finished before
  // the call.
  const float w = engine::Random::Value();
  Write(tx, pos, dir, spd, frc, rot, rot_spd, scl, grw, c1, c2, BlendColor(c1, c2, w), a, dcy, rsz, xacc, yacc);
}

// The colour re-pick: c1 + (c2 - c1) * w on red, green and blue (w clamped
// to 0..1 as BlendColor does), with the shown alpha.
static inline engine::Color FlickerColor(const ParticleRgb& c1, const ParticleRgb& c2, float w, float shown) {
  // The test is written so that a NaN weight fails `w > 0` and ends up as 0, which gives plain c1.
  w = w > 0.0f ? (w < 1.0f ? w : 1.0f) : 0.0f;
  // With c1.r = 0.2, c2.r = 0.6 and w = 0.25 the red shown is 0.2 + 0.4 * 0.25 = 0.3.
  return {c1.r + (c2.r - c1.r) * w, c1.g + (c2.g - c1.g) * w, c1.b + (c2.b - c1.b) * w, shown};
}

// One frame of every live particle, drawing each colour blend from `draw`.
// The factors and the walk bound are read once, so the loop keeps them in
// registers whatever the particle stores may alias.
template <class Draw>
static Draw SparkleStep(ParticleStruct* particles, int n, float g, float h, Draw draw) {
  for (int i = 0; i < n; i++) {
    ParticleStruct& p = particles[i];
    // Dead slots stay inside the walk until they are written again or DestroyAll resets the bound,
    // so this test is needed even below `slots_used`.
    if (!p.alive) continue;
    // `h` is in seconds: with frames of 1/60 s and a fade factor of 1, a decay of 2 takes 1/30 off
    // each frame, and a particle starting at alpha 1 lasts about half a second.
    const float alpha = p.alpha - h * p.decay;
    p.alpha = alpha;
    // One number is drawn per live particle, single-coloured ones included. Skipping the draw for
    // those would shift every later number taken from the same generator.
    const float w = draw();
    // A start alpha above 1 works as a hold time: 1.5 with decay 1 stays fully opaque for half a
    // second and then fades. Below 1 the curve falls slowly at first, so alpha 0.5 still shows
    // 0.75.
    p.color = FlickerColor(p.c1, p.c2, w, alpha < 1 ? ShownAlpha(alpha) : 1.0f);
    // The loss is friction * (1 + speed): speed 9 with friction 0.1 and g = 1 drops to 8. The
    // constant part brings a slow particle to a real stop instead of an endless creep, and the
    // clamp keeps it from running backwards.
    const float speed = std::max(0.0f, p.speed - g * (p.friction + p.friction * p.speed));
    p.speed = speed;
    // Acceleration bends the direction and leaves `speed` alone, so a particle whose friction has
    // stopped it stays put. The direction is not normalised again, so its length also scales the
    // distance moved below.
    p.direction += p.acceleration * g;
    p.position += p.direction * (g * speed);
    const engine::Vec2 scale = p.scale + p.growth * g;
    p.scale = scale;
    // Particles without spin skip the wrap, so the rotation their emitter gave stays exactly as it
    // was, even beyond a full turn.
    if (p.rot_speed != 0) p.rotation = WrapTurn(p.rotation + g * p.rot_speed);
    // The tests are strict: a size of exactly 0 with no growth does not kill. A particle with no
    // decay and no shrinking lives until the ring overwrites it or DestroyAll runs.
    if (alpha < 0 || scale.x < 0 || scale.y < 0) p.alive = false;
  }
  // The functor was taken by value, so returning it is the only way the caller gets the advanced
  // generator state.
  return draw;
}

namespace {
// Draws from a copy of the default generator held by value, which the loop
// keeps in registers; its state goes back to the shared one afterwards.
struct LocalDraw {
  // Holds its own state; whoever makes the copy must store it back, or the shared generator would
  // hand out the same numbers again.
  engine::Xoshiro128 rng;
  float operator()() { return rng.Value(); }
};
}  // namespace

// The fade factor scales motion and decay alike, so 0.5 plays a burst at half pace over roughly
// the same path rather than only making it fade later. Without a controller the factor is 1.
void ParticleManager::UpdateSparkle() {
  const float f = game ? game->particle_fade : 1.0f;
  // `g` goes with the per-frame quantities (speed, friction, growth, spin) and `h` with the
  // per-second decay; they are not interchangeable.
  const float g = QGame::FRAMETIME_RATIO * f;
  const float h = QGame::FRAMETIME_ACTUAL * f;
  if (engine::Xoshiro128* shared = engine::Random::DefaultInUse()) {
    // The same numbers as drawing from the shared generator.
    *shared = SparkleStep(particle.data(), slots_used, g, h, LocalDraw{*shared}).rng;
  } else {
    // With no default generator to copy, each blend goes through Random::Value one at a time.
    SparkleStep(particle.data(), slots_used, g, h, [] { return engine::Random::Value(); });
  }
}

void ParticleManager::Update() {
  const float g = QGame::FRAMETIME_RATIO;
  for (int i = 0; i < slots_used; i++) {
    ParticleStruct& p = particle[i];
    if (!p.alive) continue;
    p.alpha -= QGame::FRAMETIME_ACTUAL * p.decay;
    if (p.alpha < 1) p.color.a = ShownAlpha(p.alpha);
    p.speed = std::max(0.0f, p.speed - g * (p.friction + p.friction * p.speed));
    p.position += p.direction * (g * p.speed);
    p.scale += p.growth * g;
    if (p.rot_speed != 0) p.rotation = WrapTurn(p.rotation + g * p.rot_speed);
    if (p.alpha < 0 || p.scale.x < 0 || p.scale.y < 0) p.alive = false;
  }
}

void ParticleManager::FadeAway() {
  for (ParticleStruct& p : particle) p.fading_away = true;
}

// Clears the flags over the whole ring, then resets both counters together, so the next burst
// fills from slot 0 and the walk bound grows along with it. The other fields keep their old
// values, which Write replaces.
void ParticleManager::DestroyAll() {
  for (ParticleStruct& p : particle) p.alive = false;
  next_particle = 0;
  slots_used = 0;
}

// Counts flags because `slots_used` would be too high: it includes particles that have died since
// they were written.
int ParticleManager::LiveCount() const {
  int n = 0;
  for (int i = 0; i < slots_used; i++) n += particle[i].alive ? 1 : 0;
  return n;
}

// ==== Emitters ====
// Each spawns a burst into this ring. Random values are drawn per particle in
// the order written, each into its own local; Single2 then draws its colour
// blend. Members marked halved spawn half the count while frames run slow.

int ParticleManager::Halved(int cnt) const {
  // Integer division rounds down, so 5 gives 2 and 3 gives 1, while 1 stays 1: a positive count
  // never becomes an empty burst. Zero or a negative count passes through and the emitters' loops
  // then spawn nothing.
  return (cnt > 1 && game && game->slow_frametime) ? cnt / 2 : cnt;
}

// Draws no random numbers: the whole burst starts at one point on the box edge and moves
// identically, so the particles lie on top of each other. With dir {0, 1} and y_r = 20 that point
// is pos.y + 20. Only the x half size grows.
void ParticleManager::RandomBoxRangeDir(int tx, engine::Vec2 pos, int cnt, engine::Vec2 dir, float x_r, float y_r,
                                        float spd, float rot, float szx, float szy, float grw, engine::Color c,
                                        float a, float dcy, bool /*rsz*/) {
  const int n = Halved(cnt);
  const engine::Vec2 at{pos.x + dir.x * x_r, pos.y + dir.y * y_r};
  for (int i = 0; i < n; i++) Single(tx, at, dir, spd, 0, rot, 0, {szx, szy}, {grw, 0}, c, a, dcy, 0, 0);
}

// Each side gets the full count and halves it on its own: cnt = 10 spawns 40 particles, or 20
// while frames run slow. The rotation differs per side by quarter turns to match its direction.
void ParticleManager::RandomBoxRange4Way(int tx, engine::Vec2 pos, int cnt, float x_r, float y_r, float spd,
                                         float szx, float szy, float grw, engine::Color c, float a, float dcy,
                                         bool rsz) {
  RandomBoxRangeDir(tx, pos, cnt, {0, 1}, x_r, y_r, spd, 0, szx, szy, grw, c, a, dcy, rsz);
  RandomBoxRangeDir(tx, pos, cnt, {0, -1}, x_r, y_r, spd, kPi, szx, szy, grw, c, a, dcy, rsz);
  RandomBoxRangeDir(tx, pos, cnt, {1, 0}, x_r, y_r, spd, kPi / 2, szx, szy, grw, c, a, dcy, rsz);
  RandomBoxRangeDir(tx, pos, cnt, {-1, 0}, x_r, y_r, spd, 3 * kPi / 2, szx, szy, grw, c, a, dcy, rsz);
}

// Scatters still squares over a box 2 * x_r by 2 * y_r centred on pos. The speed is 0, so the
// direction passed on has no effect; the particles only fade and grow in place.
void ParticleManager::RandomBox2(int tx, engine::Vec2 pos, int cnt, float x_r, float y_r, float sz1, float sz2,
                                 float grw, engine::Color c1, engine::Color c2, float a, float dcy1, float dcy2,
                                 bool rsz) {
  const int n = Halved(cnt);
  for (int i = 0; i < n; i++) {
    const float ox = engine::Random::Range(-x_r, x_r);
    const float oy = engine::Random::Range(-y_r, y_r);
    const float sz = engine::Random::Range(sz1, sz2);
    const float dcy = engine::Random::Range(dcy1, dcy2);
    Single2(tx, {pos.x + ox, pos.y + oy}, {0, 1}, 0, 0, 0, 0, {sz, sz}, {grw, grw}, c1, c2, a, dcy, rsz, 0, 0);
  }
}

// Shards of a block: per shard an offset along and across (within spread and
// spreadz), a length and a width, a speed and a decay (in that order); the
// shards of BoxShatterUD stand (length along x, growing in y), those of
// BoxShatterLR lie (axes swapped, growing in x).
void ParticleManager::BoxShatter(bool lying, int tx, engine::Vec2 pos, int cnt, engine::Vec2 dir, float spread,
                                 float spreadz, float a_sz, float b_sz, float sz1, float sz2, float spd1, float spd2,
                                 float frc, float grw, engine::Color c1, engine::Color c2, float dcy1, float dcy2) {
  // The count is used as given here, without the halving for slow frames.
  for (int i = 0; i < cnt; i++) {
    const float o1 = engine::Random::Range(-spread, spread);
    const float o2 = engine::Random::Range(-spreadz, spreadz);
    const float s1 = engine::Random::Range(a_sz, b_sz);
    const float s2 = engine::Random::Range(sz1, sz2);
    const float spd = engine::Random::Range(spd1, spd2);
    const float dcy = engine::Random::Range(dcy1, dcy2);
    // For pos (100, 50), o1 = 8 and o2 = 1, a standing shard starts at (108, 51) and a lying one
    // at (101, 58). The draws above are the same for both, so the two forms differ only in which
    // axis each value goes to.
    const engine::Vec2 at = lying ? engine::Vec2(pos.x + o2, pos.y + o1) : engine::Vec2(pos.x + o1, pos.y + o2);
    const engine::Vec2 scl = lying ? engine::Vec2(s2, s1) : engine::Vec2(s1, s2);
    const engine::Vec2 growth = lying ? engine::Vec2(grw, 0) : engine::Vec2(0, grw);
    Single2(tx, at, dir, spd, frc, 0, 0, scl, growth, c1, c2, 1, dcy, true, 0, 0);
  }
}

void ParticleManager::BoxShatterUD(int tx, engine::Vec2 pos, int cnt, engine::Vec2 dir, float spread, float spreadz,
                                   float a_sz, float b_sz, float sz1, float sz2, float spd1, float spd2, float frc,
                                   float grw, engine::Color c1, engine::Color c2, float dcy1, float dcy2) {
  BoxShatter(false, tx, pos, cnt, dir, spread, spreadz, a_sz, b_sz, sz1, sz2, spd1, spd2, frc, grw, c1, c2, dcy1,
             dcy2);
}

void ParticleManager::BoxShatterLR(int tx, engine::Vec2 pos, int cnt, engine::Vec2 dir, float spread, float spreadz,
                                   float a_sz, float b_sz, float sz1, float sz2, float spd1, float spd2, float frc,
                                   float grw, engine::Color c1, engine::Color c2, float dcy1, float dcy2) {
  BoxShatter(true, tx, pos, cnt, dir, spread, spreadz, a_sz, b_sz, sz1, sz2, spd1, spd2, frc, grw, c1, c2, dcy1,
             dcy2);
}

// The radial family: per particle an angle, its unit vector, a half size, a
// speed and a decay (in that order), then what each member adds.
ParticleManager::RadialPick ParticleManager::PickRadial(float sz1, float sz2, float spd1, float spd2, float dcy1,
                                                        float dcy2) {
  // The struct has no default values, so every field has to be set before the return. One
  // statement per draw also fixes their order, which C++ would not do for draws written as
  // arguments of a single call.
  RadialPick r;
  r.angle = engine::Random::Range(0.0f, kTwoPi);
  r.dir = QGlobal::AngleToVector(r.angle);
  r.sz = engine::Random::Range(sz1, sz2);
  r.spd = engine::Random::Range(spd1, spd2);
  r.dcy = engine::Random::Range(dcy1, dcy2);
  return r;
}

// Turns each spark to the angle it flies along; RadialSmoke and RadialSparksOffset leave the
// rotation at 0.
void ParticleManager::RadialSparks(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc, float sz1,
                                   float sz2, float grw, engine::Color c1, engine::Color c2, float a, float dcy1,
                                   float dcy2, bool rsz) {
  const int n = Halved(cnt);
  for (int i = 0; i < n; i++) {
    const RadialPick r = PickRadial(sz1, sz2, spd1, spd2, dcy1, dcy2);
    Single2(tx, pos, r.dir, r.spd, frc, r.angle, 0, {r.sz, r.sz}, {grw, grw}, c1, c2, a, r.dcy, rsz, 0, 0);
  }
}

void ParticleManager::RadialSmoke(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc, float sz1,
                                  float sz2, float grw, engine::Color c, float a, float dcy1, float dcy2) {
  const int n = Halved(cnt);
  for (int i = 0; i < n; i++) {
    const RadialPick r = PickRadial(sz1, sz2, spd1, spd2, dcy1, dcy2);
    Single(tx, pos, r.dir, r.spd, frc, 0, 0, {r.sz, r.sz}, {grw, grw}, c, a, r.dcy, 0, 0);
  }
}

// All particles leave in the one given direction, despite the radial name; they spread out only
// through their differing speeds, and also vary in size and decay.
void ParticleManager::RadialSmokeSpread(int tx, engine::Vec2 pos, int cnt, engine::Vec2 dir, float spd1, float spd2,
                                        float frc, float sz1, float sz2, float grw, engine::Color c, float a,
                                        float dcy1, float dcy2) {
  const int n = Halved(cnt);
  for (int i = 0; i < n; i++) {
    const float sz = engine::Random::Range(sz1, sz2);
    const float spd = engine::Random::Range(spd1, spd2);
    const float dcy = engine::Random::Range(dcy1, dcy2);
    Single(tx, pos, dir, spd, frc, 0, 0, {sz, sz}, {grw, grw}, c, a, dcy, 0, 0);
  }
}

void ParticleManager::RadialSparksOffset(int tx, engine::Vec2 pos, int cnt, float offset, float spd1, float spd2,
                                         float frc, float sz1, float sz2, float grw, engine::Color c1,
                                         engine::Color c2, float a, float dcy1, float dcy2, bool rsz) {
  const int n = Halved(cnt);
  for (int i = 0; i < n; i++) {
    const RadialPick r = PickRadial(sz1, sz2, spd1, spd2, dcy1, dcy2);
    // Starts on a circle around pos: offset 10 with direction (0.6, 0.8) begins at pos + (6, 8)
    // and carries on outward.
    Single2(tx, pos + r.dir * offset, r.dir, r.spd, frc, 0, 0, {r.sz, r.sz}, {grw, grw}, c1, c2, a, r.dcy, rsz, 0, 0);
  }
}

void ParticleManager::RadialSparksRandomRot(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc,
                                            float sz1, float sz2, float grw, engine::Color c1, engine::Color c2,
                                            float a, float dcy1, float dcy2, bool rsz) {
  const int n = Halved(cnt);
  for (int i = 0; i < n; i++) {
    const RadialPick r = PickRadial(sz1, sz2, spd1, spd2, dcy1, dcy2);
    // Drawn after the pick, so the sprite's turn has nothing to do with its flight direction. It
    // stays fixed for life, as the spin passed below is 0.
    const float rot = engine::Random::Range(0.0f, kTwoPi);
    Single2(tx, pos, r.dir, r.spd, frc, rot, 0, {r.sz, r.sz}, {grw, grw}, c1, c2, a, r.dcy, rsz, 0, 0);
  }
}

void ParticleManager::RadialSmokeRandomRot(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc,
                                           float sz1, float sz2, float grw, engine::Color c, float a, float dcy1,
                                           float dcy2, float /*gvty1*/, float /*gvty2*/) {
  const int n = Halved(cnt);
  for (int i = 0; i < n; i++) {
    const RadialPick r = PickRadial(sz1, sz2, spd1, spd2, dcy1, dcy2);
    const float rot = engine::Random::Range(0.0f, kTwoPi);
    Single(tx, pos, r.dir, r.spd, frc, rot, 0, {r.sz, r.sz}, {grw, grw}, c, a, r.dcy, 0, 0);
  }
}

void ParticleManager::RadialSmokeRandomRot2(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc,
                                            float sz1, float sz2, float grw, engine::Color c1, engine::Color c2,
                                            float a, float dcy1, float dcy2) {
  const int n = Halved(cnt);
  for (int i = 0; i < n; i++) {
    const RadialPick r = PickRadial(sz1, sz2, spd1, spd2, dcy1, dcy2);
    const float rot = engine::Random::Range(0.0f, kTwoPi);
    // `resize` is fixed to true here, where RadialSparksRandomRot lets its caller choose.
    Single2(tx, pos, r.dir, r.spd, frc, rot, 0, {r.sz, r.sz}, {grw, grw}, c1, c2, a, r.dcy, true, 0, 0);
  }
}

// One debris piece along `dir` (angle `angle`): a sliver of half width `thick`
// turned across its path, growing in proportion to its size.
void ParticleManager::DebrisPiece(int tx, engine::Vec2 pos, float angle, engine::Vec2 dir, float offset, float spd1,
                                  float spd2, float frc, float thick, float sz1, float sz2, float grw1, float grw2,
                                  engine::Color c1, engine::Color c2, float a, float dcy, bool rsz) {
  const float len = engine::Random::Range(sz1, sz2);
  const float spd = engine::Random::Range(spd1, spd2);
  const float grw = engine::Random::Range(grw1, grw2);
  const engine::Vec2 scl{thick, len};
  // Growth is a share of each half size: a 2 by 10 sliver with grw = -0.1 loses 0.2 and 1 per
  // frame, so both sides reach 0 after the same 10 frames and the shape keeps its proportions.
  Single2(tx, pos + dir * offset, dir, spd, frc, angle + kPi / 2, 0, scl, scl * grw, c1, c2, a, dcy, rsz, 0, 0);
}

void ParticleManager::RadialDebris(int tx, engine::Vec2 pos, int cnt, float offset, float spd1, float spd2, float frc,
                                   float thick, float sz1, float sz2, float grw1, float grw2, engine::Color c1,
                                   engine::Color c2, float a, bool rsz) {
  const int n = Halved(cnt);
  for (int i = 0; i < n; i++) {
    const float angle = engine::Random::Range(0.0f, kTwoPi);
    const engine::Vec2 dir = QGlobal::AngleToVector(angle);
    // Decay is 0, so these pieces never fade. They end by shrinking, which takes a negative growth
    // range; otherwise they remain until overwritten or cleared.
    DebrisPiece(tx, pos, angle, dir, offset, spd1, spd2, frc, thick, sz1, sz2, grw1, grw2, c1, c2, a, 0, rsz);
  }
}

void ParticleManager::RadialDebrisRegular(int tx, engine::Vec2 pos, int cnt, int cntz, float rot_offset, float offset,
                                          float spd1, float spd2, float frc, float thick, float sz1, float sz2,
                                          float grw1, float grw2, engine::Color c1, engine::Color c2, float a,
                                          bool rsz) {
  // Only the pieces per direction are halved in slow frames; the number of directions stays, so
  // the pattern keeps its shape.
  const int per = Halved(cntz);
  for (int i = 0; i < cnt; i++) {
    // Spaces the directions evenly: cnt = 4 with no offset gives 0, a quarter, a half and three
    // quarters of a turn. With cnt = 0 the loop body never runs, so the division is never reached.
    const float angle = kTwoPi / static_cast<float>(cnt) * static_cast<float>(i) + rot_offset;
    const engine::Vec2 dir = QGlobal::AngleToVector(angle);
    for (int k = 0; k < per; k++)
      DebrisPiece(tx, pos, angle, dir, offset, spd1, spd2, frc, thick, sz1, sz2, grw1, grw2, c1, c2, a, 0, rsz);
  }
}

void ParticleManager::RadialDebrisRegularInvert(int tx, engine::Vec2 pos, int cnt, int cntz, float rot_offset,
                                                float offset, float spd1, float spd2, float frc, float thick,
                                                float sz1, float sz2, float grw1, float grw2, engine::Color c1,
                                                engine::Color c2, float a, float dcy, bool rsz) {
  const int per = Halved(cntz);
  for (int i = 0; i < cnt; i++) {
    const float angle = kTwoPi / static_cast<float>(cnt) * static_cast<float>(i) + rot_offset;
    const engine::Vec2 dir = QGlobal::AngleToVector(angle);
    for (int k = 0; k < per; k++) {
      const float len = engine::Random::Range(sz1, sz2);
      const float spd = engine::Random::Range(spd1, spd2);
      const float grw = engine::Random::Range(grw1, grw2);
      // Starts at the same points as RadialDebrisRegular but flies back toward pos, and past it if
      // it lives long enough. Growth here is a plain amount for both sides: a 2 by 10 sliver with
      // grw = -0.1 has no thickness left after 20 frames, while its length is still 8.
      Single2(tx, pos + dir * offset, dir * -1.0f, spd, frc, angle + kPi / 2, 0, {thick, len}, {grw, grw}, c1, c2,
              a, dcy, rsz, 0, 0);
    }
  }
}

// Streaks: the radial picks without a size (angle, unit vector, speed, decay).
ParticleManager::RadialPick ParticleManager::PickStreak(float spd1, float spd2, float dcy1, float dcy2) {
  RadialPick r;
  r.angle = engine::Random::Range(0.0f, kTwoPi);
  r.dir = QGlobal::AngleToVector(r.angle);
  // Streaks take their size from the caller; the field is set only so that the returned struct
  // holds no undefined value.
  r.sz = 0;
  r.spd = engine::Random::Range(spd1, spd2);
  r.dcy = engine::Random::Range(dcy1, dcy2);
  return r;
}

void ParticleManager::RadialStreaks(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc, float scl_x,
                                    float scl_y, float grw_x, float grw_y, engine::Color c, float a, float dcy1,
                                    float dcy2) {
  const int n = Halved(cnt);
  for (int i = 0; i < n; i++) {
    const RadialPick r = PickStreak(spd1, spd2, dcy1, dcy2);
    // Size and growth are the same for the whole burst; only angle, speed and decay vary.
    Single(tx, pos, r.dir, r.spd, frc, r.angle, 0, {scl_x, scl_y}, {grw_x, grw_y}, c, a, r.dcy, 0, 0);
  }
}

void ParticleManager::RadialStreaks2(int tx, engine::Vec2 pos, int cnt, float spd1, float spd2, float frc,
                                     float scl_x, float scl_y, float grw_x, float grw_y, engine::Color c1,
                                     engine::Color c2, float a, float dcy1, float dcy2, bool rsz) {
  const int n = Halved(cnt);
  for (int i = 0; i < n; i++) {
    const RadialPick r = PickStreak(spd1, spd2, dcy1, dcy2);
    Single2(tx, pos, r.dir, r.spd, frc, r.angle, 0, {scl_x, scl_y}, {grw_x, grw_y}, c1, c2, a, r.dcy, rsz, 0, 0);
  }
}

void ParticleManager::RadialStreaksOffset(int tx, engine::Vec2 pos, int cnt, float offset, float spd1, float spd2,
                                          float frc, float scl_x, float scl_y, float grw_x, float grw_y,
                                          engine::Color c1, engine::Color c2, float a, float dcy1, float dcy2) {
  const int n = Halved(cnt);
  for (int i = 0; i < n; i++) {
    const RadialPick r = PickStreak(spd1, spd2, dcy1, dcy2);
    // The offset leaves a gap of that radius around pos at the start.
    Single2(tx, pos + r.dir * offset, r.dir, r.spd, frc, r.angle, 0, {scl_x, scl_y}, {grw_x, grw_y}, c1, c2, a,
            r.dcy, true, 0, 0);
  }
}

void ParticleManager::DirectionalStreaks(int tx, engine::Vec2 pos, int cnt, float rot, float spd1, float spd2,
                                         float frc, float scl_x, float scl_y, float grw_x, float grw_y,
                                         engine::Color c, float a, float dcy1, float dcy2, bool /*rsz*/) {
  const int n = Halved(cnt);
  // One direction serves the whole burst, so it is computed once outside the loop. The streaks
  // stay on a single line through pos, strung out by their speeds.
  const engine::Vec2 dir = QGlobal::AngleToVector(rot);
  for (int i = 0; i < n; i++) {
    const float spd = engine::Random::Range(spd1, spd2);
    const float dcy = engine::Random::Range(dcy1, dcy2);
    Single(tx, pos, dir, spd, frc, rot, 0, {scl_x, scl_y}, {grw_x, grw_y}, c, a, dcy, 0, 0);
  }
}

void ParticleManager::DirectionalStreaks2(int tx, engine::Vec2 pos, int cnt, float x_r, float y_r, float rot,
                                          float spd1, float spd2, float frc, float scl_x, float scl_y, float grw_x,
                                          float grw_y, engine::Color c1, engine::Color c2, float a, float dcy1,
                                          float dcy2, bool rsz) {
  const int n = Halved(cnt);
  const engine::Vec2 dir = QGlobal::AngleToVector(rot);
  for (int i = 0; i < n; i++) {
    const float ox = engine::Random::Range(-x_r, x_r);
    const float oy = engine::Random::Range(-y_r, y_r);
    const float spd = engine::Random::Range(spd1, spd2);
    const float dcy = engine::Random::Range(dcy1, dcy2);
    // One factor for both axes keeps the growth ratio: (1, 4) with gk = 0.9 becomes (0.9, 3.6).
    const float gk = engine::Random::Range(0.8f, 1.1f);
    Single2(tx, {pos.x + ox, pos.y + oy}, dir, spd, frc, rot, 0, {scl_x, scl_y}, {grw_x * gk, grw_y * gk}, c1, c2,
            a, dcy, rsz, 0, 0);
  }
}

void ParticleManager::DirectionalStreaks3(int tx, engine::Vec2 pos, int cnt, float range, float rot, float spd1,
                                          float spd2, float frc, float scl_x, float scl_y, float grw_x, float grw_y,
                                          engine::Color c1, engine::Color c2, float a, float dcy1, float dcy2,
                                          bool rsz) {
  const int n = Halved(cnt);
  const engine::Vec2 dir = QGlobal::AngleToVector(rot);
  for (int i = 0; i < n; i++) {
    const engine::Vec2 u = QGlobal::RandomUnitVector();
    // The distance is picked evenly along the radius, not over the area, so starting points are
    // denser near pos than at the rim.
    const float dist = engine::Random::Range(0.0f, range);
    const float spd = engine::Random::Range(spd1, spd2);
    const float dcy = engine::Random::Range(dcy1, dcy2);
    Single2(tx, pos + u * dist, dir, spd, frc, rot, 0, {scl_x, scl_y}, {grw_x, grw_y}, c1, c2, a, dcy, rsz, 0, 0);
  }
}

// The well family: streaks on a circle of radius sz around pos, each moving
// along a random unit vector u (toward pos, or outward for the inverted
// member), turned to point along its path. Per streak: u, speed, growth and
// the decay factor, in that order.
ParticleManager::WellPick ParticleManager::PickWell(float spd_min, float spd_max, float grw1, float grw2) {
  WellPick w;
  w.u = QGlobal::RandomUnitVector();
  w.spd = engine::Random::Range(spd_min, spd_max);
  w.grw = engine::Random::Range(grw1, grw2);
  // Scales the caller's decay so that streaks do not all vanish together: a decay of 2 becomes at
  // least 1.5 per second, which stretches a life of 0.5 s to about 0.67 s.
  w.dk = engine::Random::Range(0.75f, 1.0f);
  return w;
}

void ParticleManager::StreakWell(int tx, engine::Vec2 pos, int cnt, float sz, float spd_min, float spd_max,
                                 float scl_x, float scl_y, float grw1, float grw2, engine::Color c, float alpha,
                                 float dcy) {
  // The well emitters take the count as given, even while frames run slow.
  for (int i = 0; i < cnt; i++) {
    const WellPick w = PickWell(spd_min, spd_max, grw1, grw2);
    const engine::Vec2 u = w.u;
    // The half turn belongs to this angle helper. StreakWellInvert uses VectorToAngle and adds
    // nothing, so change the helper and the added term together.
    const float rot = QGlobal::VectorToAngleOld(u) + kPi;
    // Starts on the far side of pos and moves along u through it: with sz = 100 and speed 5 it
    // arrives after about 20 frames. A decay that ends it sooner keeps it from crossing the
    // centre. Growth acts on y only, so the streak changes length but not width.
    Single(tx, pos - u * sz, u, w.spd, kWellFriction, rot, 0, {scl_x, scl_y}, {0, w.grw}, c, alpha, dcy * w.dk, 0, 0);
  }
}

void ParticleManager::StreakWell2(int tx, engine::Vec2 pos, int cnt, float sz, float spd_min, float spd_max,
                                  float scl_x, float scl_y, float grw1, float grw2, engine::Color c1,
                                  engine::Color c2, float alpha, float dcy) {
  for (int i = 0; i < cnt; i++) {
    const WellPick w = PickWell(spd_min, spd_max, grw1, grw2);
    const engine::Vec2 u = w.u;
    const float rot = QGlobal::VectorToAngleOld(u) + kPi;
    Single2(tx, pos - u * sz, u, w.spd, kWellFriction, rot, 0, {scl_x, scl_y}, {0, w.grw}, c1, c2, alpha,
            dcy * w.dk, true, 0, 0);
  }
}

void ParticleManager::StreakWell3(int tx, engine::Vec2 pos, int cnt, float sz, float spd_min, float spd_max,
                                  float scl, float grw1, float grw2, engine::Color c1, engine::Color c2,
                                  float alpha, float dcy) {
  for (int i = 0; i < cnt; i++) {
    const WellPick w = PickWell(spd_min, spd_max, grw1, grw2);
    const engine::Vec2 u = w.u;
    const float rot = QGlobal::VectorToAngleOld(u) + kPi;
    // Unlike the other wells, one size and one growth value serve both axes, so these particles
    // stay square.
    Single2(tx, pos - u * sz, u, w.spd, kWellFriction, rot, 0, {scl, scl}, {w.grw, w.grw}, c1, c2, alpha,
            dcy * w.dk, true, 0, 0);
  }
}

void ParticleManager::StreakWellInvert(int tx, engine::Vec2 pos, int cnt, float sz, float spd_min, float spd_max,
                                       float scl_x, float scl_y, float grw1, float grw2, engine::Color c1,
                                       engine::Color c2, float alpha, float dcy) {
  for (int i = 0; i < cnt; i++) {
    const WellPick w = PickWell(spd_min, spd_max, grw1, grw2);
    const engine::Vec2 u = w.u;
    const float rot = QGlobal::VectorToAngle(u);
    // Starts on the circle on the side u points to and keeps going that way, so it moves away from
    // pos from the first frame.
    Single2(tx, pos + u * sz, u, w.spd, kWellFriction, rot, 0, {scl_x, scl_y}, {0, w.grw}, c1, c2, alpha,
            dcy * w.dk, true, 0, 0);
  }
}

// ==== The controller's reset of every effect pool ====

void QGame::ResetParticles() {
  // The pools are used without null checks, so they must exist before the first reset. The
  // multi-stage effects in `msp` are not stopped here: one that is still live can spawn into the
  // emptied rings on its next step.
  pm_front->DestroyAll();
  pm_back->DestroyAll();
  pm_add->DestroyAll();
  pm_ring->DestroyAll();
  pm_ring_add->DestroyAll();
}

}  // namespace didovi
