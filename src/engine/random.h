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

class Random {
 public:
  static float Range(float lo, float hi);
  static int Range(int lo, int hi);
  static float Value();

  static void Seed(uint64_t seed);
  static uint64_t CurrentSeed();
  // Replaces the generator (not owned); nullptr restores the default one.
  static void SetSource(RandomSource* source);
  // Default generator, reseeded with the current seed; scripted source removed.
  static void Reset();
};

// The default generator, usable on its own (for example a private stream).
class Xoshiro128 : public RandomSource {
 public:
  explicit Xoshiro128(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t Next();
  float Range(float lo, float hi) override;
  int Range(int lo, int hi) override;
  float Value() override;

 private:
  uint32_t s_[4];
};

}  // namespace engine
