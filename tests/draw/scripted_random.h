// scripted_random.h - a random source that hands out given values in turn.
#pragma once
#include <initializer_list>
#include <vector>

#include "engine/random.h"

namespace didovi::testing {

// Value() returns the script in order, then `rest`; Range(lo, hi) maps the
// next value to lo + (hi - lo) * value.
class ScriptedRandom : public engine::RandomSource {
 public:
  ScriptedRandom(std::initializer_list<float> v, float rest = 0.0f) : values_(v), rest_(rest) {}
  float Range(float lo, float hi) override { return lo + (hi - lo) * Value(); }
  int Range(int lo, int hi) override { return lo; }
  float Value() override { return next_ < values_.size() ? values_[next_++] : (++extra_, rest_); }
  size_t used() const { return next_ + extra_; }

 private:
  std::vector<float> values_;
  float rest_;
  size_t next_ = 0, extra_ = 0;
};

// Installs a source for the life of the guard.
struct RandomGuard {
  explicit RandomGuard(engine::RandomSource* s) { engine::Random::SetSource(s); }
  ~RandomGuard() { engine::Random::SetSource(nullptr); }
};

}  // namespace didovi::testing
