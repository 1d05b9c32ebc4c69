/*
 * Keeps the default generator, the last seed and the pointer that Random draws through. Replacing
 * the source leaves the default generator's state alone, so it later continues where it stopped
 * unless reseeded.
 */
#include "engine/random.h"

namespace engine {

namespace {
// Advances x in place, so successive calls give successive words.
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t g_seed = 0;
}  // namespace

namespace detail {
Xoshiro128 random_default(0);
RandomSource* random_source = &random_default;
}  // namespace detail

using detail::random_default;
using detail::random_source;

void Xoshiro128::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would yield zeros forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

// Does not switch sources: a scripted one stays in use.
void Random::Seed(uint64_t seed) {
  g_seed = seed;
  random_default.Seed(seed);
}
uint64_t Random::CurrentSeed() { return g_seed; }
void Random::SetSource(RandomSource* source) { random_source = source ? source : &random_default; }
void Random::Reset() {
  random_source = &random_default;
  random_default.Seed(g_seed);
}

}  // namespace engine
