// random.h - the engine's one shared random source.
//
// Every random draw of the game goes through Random. The generator is
// xoshiro128** seeded through splitmix64, and the mapping to ranges is our
// own (no std distributions), so a seed gives the same numbers everywhere:
//   Range(float lo, float hi)  uniform in [lo, hi], both ends included
//   Range(int lo, int hi)      uniform in [lo, hi), upper end excluded;
//                              hi <= lo returns lo
//   Value()                    uniform in [0, 1], both ends included
// Tests can put a scripted source in place of the generator (SetSource);
// Reset() puts the default generator back, seeded with the last seed.
#pragma once
#include <cstdint>

namespace engine {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual float Range(float lo, float hi) = 0;
  virtual int Range(int lo, int hi) = 0;
  virtual float Value() = 0;
};

// The default generator, usable on its own (for example a private stream).
// Its draws are inline: particles take one for every live particle every
// frame.
class Xoshiro128 final : public RandomSource {
 public:
  explicit Xoshiro128(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t Next() {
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
  // v is below twice the modulus, so one subtraction takes v mod 2^24 + 1.
  float Value() override {
    constexpr uint32_t kSteps = (1u << 24) + 1u;
    const uint32_t v = Next() >> 7;                 // 0 .. 2^25-1
    const uint32_t k = v >= kSteps ? v - kSteps : v;  // 0 .. 2^24
    return static_cast<float>(k) * (1.0f / 16777216.0f);
  }
  float Range(float lo, float hi) override {
    const float t = Value();
    float r = lo + (hi - lo) * t;
    if (t >= 1.0f) r = hi;
    return r;
  }
  // Rejection sampling for an unbiased pick. The span of two ints always fits
  // in 32 bits, and 2^32 mod span is (2^32 - span) mod span.
  int Range(int lo, int hi) override {
    if (hi <= lo) return lo;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
    const uint32_t cut = (0u - span) % span;  // the last `cut` values are rejected
    uint32_t v;
    do {
      v = Next();
    } while (v > 0xFFFFFFFFu - cut);
    return static_cast<int>(lo + static_cast<int64_t>(v % span));
  }

 private:
  static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  uint32_t s_[4];
};

namespace detail {
extern Xoshiro128 random_default;
extern RandomSource* random_source;
}  // namespace detail

class Random {
 public:
  static float Range(float lo, float hi) {
    return detail::random_source == &detail::random_default ? detail::random_default.Range(lo, hi)
                                                            : detail::random_source->Range(lo, hi);
  }
  static int Range(int lo, int hi) {
    return detail::random_source == &detail::random_default ? detail::random_default.Range(lo, hi)
                                                            : detail::random_source->Range(lo, hi);
  }
  static float Value() {
    return detail::random_source == &detail::random_default ? detail::random_default.Value()
                                                            : detail::random_source->Value();
  }

  // The default generator while it is the source in use, else nullptr
  // (a scripted source is in place). A hot loop may draw from a copy of it
  // and store the copy back afterwards: the same numbers in the same order.
  static Xoshiro128* DefaultInUse() {
    return detail::random_source == &detail::random_default ? &detail::random_default : nullptr;
  }

  static void Seed(uint64_t seed);
  static uint64_t CurrentSeed();
  // Replaces the generator (not owned); nullptr restores the default one.
  static void SetSource(RandomSource* source);
  // Default generator, reseeded with the current seed; scripted source removed.
  static void Reset();
};

}  // namespace engine
