// scripted_random.h - the tests' one random source: a strict script.
//
// Each draw takes the next scripted value of its kind: `ints` answer
// Range(int, int) and must lie in [lo, hi); `floats` answer Range(float, float)
// and Value() as fractions 0..1 of the range. A draw with nothing left, an int
// outside its range, or a value still scripted when the source goes away fails
// the running test, so a test notices every draw it did not expect and every
// expected draw the code no longer makes. The failing draw returns lo (or 0)
// so the code under test runs on without undefined results.
//
// `log` lists every draw in order ("i lo hi" or "f lo hi"), for tests that
// check which ranges the code asks for.
//
// Install with RandomGuard (or engine::Random::SetSource) after building the
// objects under test: their constructors draw from the shared source too.
#pragma once
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/random.h"

namespace didovi::test {

class ScriptedRandom : public engine::RandomSource {
 public:
  ScriptedRandom() = default;
  // Only float draws scripted.
  ScriptedRandom(std::initializer_list<float> fractions) : floats(fractions) {}
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;
  ~ScriptedRandom() override {
    if (!ints.empty() || !floats.empty())
      ADD_FAILURE() << "scripted random: " << ints.size() << " int and " << floats.size()
                    << " float draws scripted but never made";
  }

  std::deque<int> ints;
  std::deque<float> floats;
  std::vector<std::string> log;
  int int_calls = 0, float_calls = 0;

  // Appends n float draws of the same fraction.
  void RepeatFloat(float fraction, int n) { floats.insert(floats.end(), n, fraction); }
  int used() const { return int_calls + float_calls; }

  int Range(int lo, int hi) override {
    int_calls++;
    log.push_back("i " + std::to_string(lo) + " " + std::to_string(hi));
    if (ints.empty()) {
      ADD_FAILURE() << "scripted random: unexpected int draw " << int_calls << " in [" << lo << ", " << hi << ")";
      return lo;
    }
    const int v = ints.front();
    ints.pop_front();
    if (hi <= lo) return lo;
    if (v < lo || v >= hi) {
      ADD_FAILURE() << "scripted random: int draw " << int_calls << " scripted " << v << " outside [" << lo << ", "
                    << hi << ")";
      return lo;
    }
    return v;
  }
  float Range(float lo, float hi) override { return lo + (hi - lo) * NextFraction(lo, hi); }
  float Value() override { return NextFraction(0, 1); }

 private:
  float NextFraction(float lo, float hi) {
    float_calls++;
    log.push_back("f " + std::to_string(lo) + " " + std::to_string(hi));
    if (floats.empty()) {
      ADD_FAILURE() << "scripted random: unexpected float draw " << float_calls << " in [" << lo << ", " << hi << "]";
      return 0;
    }
    const float f = floats.front();
    floats.pop_front();
    return f;
  }
};

// Installs a source for the life of the guard, then puts the default one back.
struct RandomGuard {
  explicit RandomGuard(engine::RandomSource* s) { engine::Random::SetSource(s); }
  ~RandomGuard() { engine::Random::SetSource(nullptr); }
  RandomGuard(const RandomGuard&) = delete;
  RandomGuard& operator=(const RandomGuard&) = delete;
};

}  // namespace didovi::test
