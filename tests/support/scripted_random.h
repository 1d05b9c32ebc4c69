// scripted_random.h - a random source that returns a fixed script.
//
// Each call takes the next scripted value of its kind (ints, floats in ranges,
// Value()); a call with nothing left throws, so a test notices every draw it
// did not expect. Install with engine::Random::SetSource(&scripted).
#pragma once
#include <deque>
#include <stdexcept>
#include <string>
#include "engine/random.h"

namespace didovi::test {

class ScriptedRandom : public engine::RandomSource {
 public:
  std::deque<int> ints;      // results of Range(int, int), must lie in [lo, hi)
  std::deque<float> floats;  // results of Range(float, float) and Value(), as fractions 0..1 of the range
  int int_calls = 0, float_calls = 0;

  int Range(int lo, int hi) override {
    if (ints.empty()) throw std::runtime_error("scripted random: no int left for [" + std::to_string(lo) + ", " +
                                               std::to_string(hi) + ")");
    const int v = ints.front();
    ints.pop_front();
    int_calls++;
    if (hi <= lo) return lo;
    if (v < lo || v >= hi)
      throw std::runtime_error("scripted random: " + std::to_string(v) + " outside [" + std::to_string(lo) + ", " +
                               std::to_string(hi) + ")");
    return v;
  }
  float Range(float lo, float hi) override { return lo + (hi - lo) * NextFraction(); }
  float Value() override { return NextFraction(); }

 private:
  float NextFraction() {
    if (floats.empty()) throw std::runtime_error("scripted random: no float left");
    const float f = floats.front();
    floats.pop_front();
    float_calls++;
    return f;
  }
};

// Ints scripted, every float draw answered with `fraction` (for tests that
// care about the integer draws only). Still throws when the ints run out.
class ScriptedInts : public engine::RandomSource {
 public:
  std::deque<int> ints;
  float fraction = 0.5f;
  int Range(int lo, int hi) override {
    if (ints.empty()) throw std::runtime_error("scripted random: no int left for [" + std::to_string(lo) + ", " +
                                               std::to_string(hi) + ")");
    const int v = ints.front();
    ints.pop_front();
    if (hi <= lo) return lo;
    if (v < lo || v >= hi)
      throw std::runtime_error("scripted random: " + std::to_string(v) + " outside [" + std::to_string(lo) + ", " +
                               std::to_string(hi) + ")");
    return v;
  }
  float Range(float lo, float hi) override { return lo + (hi - lo) * fraction; }
  float Value() override { return fraction; }
};

}  // namespace didovi::test
