#include "engine/random.h"

namespace engine {

namespace {
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t g_seed = 0;
Xoshiro128 g_default(0);
RandomSource* g_source = &g_default;
}  // namespace

void Xoshiro128::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Xoshiro128::Next() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

// 24 bits mapped onto 0..2^24 inclusive steps: 0 and 1 are both reachable.
float Xoshiro128::Value() {
  const uint32_t v = Next() >> 7;               // 0 .. 2^25-1
  const uint32_t k = v % ((1u << 24) + 1u);     // 0 .. 2^24
  return static_cast<float>(k) * (1.0f / 16777216.0f);
}

float Xoshiro128::Range(float lo, float hi) {
  const float t = Value();
  float r = lo + (hi - lo) * t;
  if (t >= 1.0f) r = hi;
  return r;
}

int Xoshiro128::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Rejection sampling for an unbiased pick.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t v;
  do {
    v = Next();
  } while (v >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(v % span));
}

float Random::Range(float lo, float hi) { return g_source->Range(lo, hi); }
int Random::Range(int lo, int hi) { return g_source->Range(lo, hi); }
float Random::Value() { return g_source->Value(); }

void Random::Seed(uint64_t seed) {
  g_seed = seed;
  g_default.Seed(seed);
}
uint64_t Random::CurrentSeed() { return g_seed; }
void Random::SetSource(RandomSource* source) { g_source = source ? source : &g_default; }
void Random::Reset() {
  g_source = &g_default;
  g_default.Seed(g_seed);
}

}  // namespace engine
