// The manual clock behind engine time, and the random source's ranges and seeds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/random.h"
#include "engine/time.h"
#include "engine_fixture.h"

using namespace engine;

namespace {
// Draws of seed 42: Range(0, 1000) twice, Range(0f, 10f), Value().
constexpr int kGoldenA = 114;
// Each value belongs to its place in the sequence, because a draw moves the generator on.
constexpr int kGoldenB = 688;
constexpr float kGoldenC = 0.0796794891f;
constexpr float kGoldenD = 0.0790746212f;
}  // namespace

TEST(Time, ManualClockDrivesDeltaRealtimeAndDates) {
  ManualClock clock;
  clock.seconds = 100;
  clock.utc.ticks = 17356896000000000;  // 2025-01-01T00:00:00Z
  clock.offset_minutes = 120;
  Time::SetClock(&clock);
  // Zero switches the fixed step off, so that deltaTime follows the clock.
  Time::SetFixedDelta(0);
  // Takes the clock's 100 s as the starting point, which is why the time since startup reads 0.25
  // below and not 100.25.
  Time::Start();
  Time::BeginFrame();
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  // Advance moves the seconds and the UTC date together, so the same quarter second shows up in
  // NowUtc.
  clock.Advance(0.25);
  EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 0.25);  // read live, not per frame
  Time::BeginFrame();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
  EXPECT_EQ(Time::NowUtc().ToIso8601(), "2025-01-01T00:00:00.2500000Z");
  EXPECT_EQ(Time::NowLocal().ToIso8601(), "2025-01-01T02:00:00.2500000+02:00");
  EXPECT_EQ(Time::NowLocal().Hour(), 2);
  // With a fixed step set, the 3 s that pass on the clock must not reach deltaTime.
  Time::SetFixedDelta(1.0f / 60);
  clock.Advance(3);
  Time::BeginFrame();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
  Time::SetFixedDelta(0);
  // The clock is a local variable, so Time must let go of it before the test returns.
  Time::SetClock(nullptr);
}

// The last tick of a leap day. At -05:00 it is still the 29th, day 31 + 29 = 60 of the year.
TEST(Time, DateFieldsAcrossLeapDayAndNegativeOffset) {
  DateTime t{(int64_t{1709251199} * 10000000) + 9999999, -300};  // 2024-02-29T23:59:59.9999999Z
  EXPECT_EQ(t.ToIso8601(), "2024-02-29T18:59:59.9999999-05:00");
  EXPECT_EQ(t.DayOfYear(), 60);
  DateTime u{t.ticks, 0};
  EXPECT_EQ(u.Day(), 29);
  EXPECT_EQ(u.Month(), 2);
  EXPECT_EQ(u.FractionTicks(), 9999999);
}

TEST(Random, RangesHoldTheirEnds) {
  Xoshiro128 g(12345);
  // Whole numbers leave the upper end out, so 3 is the largest draw from (-3, 4). Floats may reach
  // theirs. With seven possible values, 20000 draws are plenty to meet both ends.
  bool saw_lo = false, saw_hi_minus_1 = false;
  for (int i = 0; i < 20000; ++i) {
    const int v = g.Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    saw_lo |= v == -3;
    saw_hi_minus_1 |= v == 3;
    const float f = g.Range(2.0f, 5.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 5.0f);
    const float u = g.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_TRUE(saw_lo);
  EXPECT_TRUE(saw_hi_minus_1);
  // An empty or reversed range gives its lower end instead of dividing by a span of zero.
  EXPECT_EQ(g.Range(5, 5), 5);
  EXPECT_EQ(g.Range(5, 2), 5);
  EXPECT_EQ(g.Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, SeedGivesTheSameSequenceEverywhere) {
  Random::Seed(42);
  // Makes the built-in generator the source again, whatever was set before. The golden values
  // expect seed 42 still to hold afterwards.
  Random::Reset();
  const int a = Random::Range(0, 1000);
  const int b = Random::Range(0, 1000);
  const float c = Random::Range(0.0f, 10.0f);
  const float d = Random::Value();
  // Golden values: these change only if the generator or the mapping changes,
  // which would change every seeded run of the game.
  EXPECT_EQ(a, kGoldenA);
  EXPECT_EQ(b, kGoldenB);
  EXPECT_FLOAT_EQ(c, kGoldenC);
  EXPECT_FLOAT_EQ(d, kGoldenD);
  Random::Seed(42);
  EXPECT_EQ(Random::Range(0, 1000), a);
  Random::Seed(43);
  const int other = Random::Range(0, 1000);
  Random::Seed(43);
  EXPECT_EQ(Random::Range(0, 1000), other);
}

TEST(Random, ScriptedSourceReplacesTheGenerator) {
  // Each override gives a result that is easy to recognise; the whole-number one returns the last
  // value allowed, so (3, 9) gives 8.
  struct Fixed : RandomSource {
    float Range(float lo, float) override { return lo; }
    int Range(int, int hi) override { return hi - 1; }
    float Value() override { return 0.5f; }
  } fixed;
  Random::SetSource(&fixed);
  EXPECT_EQ(Random::Range(3, 9), 8);
  EXPECT_EQ(Random::Value(), 0.5f);
  // Drops the pointer to the local source, and the golden value then shows that the generator is
  // back in use.
  Random::Reset();
  Random::Seed(42);
  EXPECT_EQ(Random::Range(0, 1000), kGoldenA);
}

// The integer pick in 32-bit arithmetic gives what the plain 64-bit rejection
// sampling gives, draw for draw, for small, odd and the widest spans.
TEST(Random, IntegerPicksMatchPlainRejectionSampling) {
  auto plain = [](engine::Xoshiro128& x, int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // The largest multiple of span within 2^32. For span 6 the remainder is 4, so the top four
    // draws are thrown away; kept, they would make 0 to 3 slightly more likely than 4 and 5.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t v;
    do {
      v = x.Next();
    } while (v >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(v % span));
  };
  // A span of 2 rejects nothing, 2^30 + 1 rejects about a quarter of the draws and 2^31 + 1 nearly
  // half. The widest, 2^32 - 1, does not fit in an int, hence the 64-bit subtraction above.
  const int spans[][2] = {{0, 2}, {20, 26}, {-5, 7}, {0, 1000003}, {0, 0x7fffffff}, {-0x7fffffff - 1, 0x7fffffff},
                          {-0x7fffffff - 1, 1}, {0, (1 << 30) + 1}};
  for (const auto& s : spans) {
    // Both start from the same seed, so one draw too many or too few on either side would also
    // upset the comparisons after it.
    engine::Xoshiro128 a(42), b(42);
    for (int i = 0; i < 20000; i++) ASSERT_EQ(a.Range(s[0], s[1]), plain(b, s[0], s[1])) << s[0] << ".." << s[1];
  }
}
