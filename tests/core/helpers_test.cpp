// Static helpers: number text and angles.
#include <gtest/gtest.h>

#include <limits>

#include "core/qgame.h"
#include "core/qglobal.h"
#include "draw/color_util.h"
#include "support/scripted_random.h"

namespace didovi {
namespace {

// The float texts cut extra digits instead of rounding. 3.05f is stored slightly below 3.05, so it
// reads "3.04", and 59.99 seconds stay "0:59". In ConvertFloatTo2Dec the flag decides whether a
// negative value is written out ("-1.50") or replaced by dashes; in ConvertFloatToSeconds it adds
// the tenths.
TEST(Helpers, NumberText) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {QUtility::ConvertToScore(999), "999"},
      {QUtility::ConvertToScore(1000), "1,000"},
      {QUtility::ConvertToScore(10005), "10,005"},
      {QUtility::ConvertToScore(1234567), "1,234,567"},
      {QUtility::ConvertToScore(1000000000), "1,000,000,000"},
      {QUtility::ConvertToScore(-5), "-5"},
      {QGlobal::ConvertToScore(20050), "20,050"},
      {QGame::ConvertToScore2(7000001), "7,000,001"},
      {QUtility::TwoDigits(5), "05"},
      {QUtility::TwoDigits(12), "12"},
      {QUtility::TwoDigits(-3), "0-3"},
      {QUtility::ConvertFloatTo2Dec(3.14159f, false), "3.14"},
      {QUtility::ConvertFloatTo2Dec(3.05f, false), "3.04"},
      {QUtility::ConvertFloatTo2Dec(-1.5f, true), "-1.50"},
      {QUtility::ConvertFloatTo2Dec(-1.5f, false), "-.--"},
      {QUtility::ConvertFloatToSeconds(-3, false), "0:00"},
      {QUtility::ConvertFloatToSeconds(59.99f, false), "0:59"},
      {QUtility::ConvertFloatToSeconds(65.25f, true), "1:05.2"},
      {QGlobal::ConvertFloatTo1Dec(-2, false), "-.--"},
      {QUtility::ConvertFloatTo1Dec(-2, false), "-.-"},
      {QGlobal::ConvertIntTo2Dec(1205), "12.05"},
      {QGlobal::ConvertTenthsToTime(754), "1:15.4"},
      {QGlobal::FloatToPercent(0.25f), "25%"},
      {QGlobal::PadThousandString(7), "007"},
      {QGlobal::ExtractFileName("a/b/file.png", 4), "file"},
      {QUtility::StringNumberOnly("1,2a.3x"), "1,2.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Helpers, AnglesAndVectors) {
  // The difference is second minus first, taken the short way round: 6.2 - 0.1 = 6.1, less a full
  // turn of 6.2832, gives -0.1832.
  EXPECT_NEAR(QGlobal::AngleDiff(0.1f, 6.2f), -0.1832f, 1e-3f);
  const engine::Vec2 up = QGlobal::AngleToVector(0);
  EXPECT_NEAR(up.x, 0, 1e-6f);
  EXPECT_NEAR(up.y, -1, 1e-6f);
  const float a = 1.2f;
  EXPECT_NEAR(QGlobal::VectorToAngle(QGlobal::AngleToVector(a)), a, 1e-5f);
  EXPECT_NEAR(QGlobal::ClampAngle(7.0f), 7.0f - 6.2831853f, 1e-5f);
  EXPECT_EQ(QGlobal::Factorial(-2), 1);
  EXPECT_EQ(QGlobal::Factorial(5), 120);
  EXPECT_EQ(QGlobal::TriangularSum(4), 10);
  EXPECT_FLOAT_EQ(QGlobal::RoundUpToIncrement(2.1f, 0.5f), 2.5f);
  EXPECT_FLOAT_EQ(QGlobal::NearestStep(0.5f, 0, 1, 3), 0) << "a tie takes the lower step";
  // A half rounds away from zero, so -2.5 goes to -3 and not to -2.
  EXPECT_FLOAT_EQ(QUtility::SnapValue(-2.5f, 1), -3);
  // The weight belongs to the second value: 2 + (4 - 2) * 0.25 = 2.5. With the arguments swapped
  // it would be 3.5.
  EXPECT_FLOAT_EQ(QGame::WeightedAverage(2, 4, 0.25f), 2.5f);
}

// With n(n + 1) / 2, the product for 46341 is 2147534622, too big for a 32-bit int although its
// half fits, so the widening has to come before the multiplication. For INT32_MAX even n + 1
// overflows an int. Negative input gives 0.
TEST(Helpers, TriangularSumHoldsForEveryInt) {
  const struct {
    int n;
    int64_t want;
  } cases[] = {
      {INT32_MIN, 0}, {-1, 0}, {0, 0}, {1, 1}, {2, 3}, {4, 10},
      {46341, 1073767311},  // past the largest sum an int holds
      {INT32_MAX, 2305843008139952128},
  };
  for (const auto& c : cases) EXPECT_EQ(QGlobal::TriangularSum(c.n), c.want) << c.n;
}

// t is the distance to the nearest multiple divided by half the increment. 1.125 with increment
// 0.5 lies 0.125 from 1, so t is again 0.5 and the remaining offset is 0.0047575, half of that for
// 2.25 with increment 1.
TEST(Helpers, SkewTowardsIncrementPullsTowardTheNearestMultiple) {
  const struct {
    float inc, amt, want;
  } cases[] = {
      {1, 2, 2},              // on a multiple
      {1, 2.5f, 2.5f},        // half-way: itself (snapped to 3, eased all the way back)
      {1, 2.25f, 2.009515f},  // a quarter: t = 0.5, eased at 0.125
      {1, -2.25f, -2.009515f},
      {0.5f, 1.125f, 1.0047575f},
      {1, 2.75f, 2.990485f},
  };
  for (const auto& c : cases) EXPECT_NEAR(QUtility::SkewTowardsIncrement(c.inc, c.amt), c.want, 2e-6f) << c.amt;
}

TEST(Helpers, HSBToStringShowsHueSaturationBrightness) {
  EXPECT_EQ(QGlobal::HSBToString({1, 0, 0, 1}), "0.00, 1.00, 1.00");
  EXPECT_EQ(QGlobal::HSBToString({0.5f, 1, 0, 1}), "0.25, 1.00, 1.00");
  // Blue has hue 240/360 = 0.666..., shown cut as 0.66. The alpha of 0.2 does not enter the text.
  EXPECT_EQ(QGlobal::HSBToString({0, 0, 0.5f, 0.2f}), "0.66, 1.00, 0.50");
  // A gray has no hue of its own; it is written as 0.
  EXPECT_EQ(QGlobal::HSBToString({0.5f, 0.5f, 0.5f, 1}), "0.00, 0.00, 0.50");
}

TEST(Helpers, AdjustBrightnessOnlyDarkens) {
  const Color32 c{200, 101, 50, 128};
  const struct {
    float brightness;
    Color32 want;
  } cases[] = {
      {0.5f, {100, 50, 25, 128}},  // truncated, alpha kept
      {0.333f, {66, 33, 16, 128}},
      {0, {0, 0, 0, 128}},
      {-2, {0, 0, 0, 128}},  // below 0 counts as 0
      {1, c},
      {3, c},
      {std::numeric_limits<float>::quiet_NaN(), c},
  };
  // NaN fails every ordered comparison, so it must end up with the unchanged colour before any
  // channel is scaled: converting NaN to an integer is undefined.
  for (const auto& k : cases) {
    const Color32 got = QGame::AdjustBrightness(c, k.brightness);
    EXPECT_EQ(got, k.want) << k.brightness << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b) << " "
                           << int(got.a);
  }
}

TEST(Helpers, RandomByteRangeAsksForMinToMaxExcluded) {
  test::ScriptedRandom script;
  script.ints = {7, 254};
  // Declared after the script, so it is destroyed first and the script outlives it.
  test::RandomGuard guard(&script);
  EXPECT_EQ(QGame::RandomByteRange(5, 10), 7);
  EXPECT_EQ(QGame::RandomByteRange(0, 255), 254);
  // The scripted results would come back whatever bounds were asked for; only the log shows that
  // min and max are passed on unchanged.
  EXPECT_EQ(script.log, (std::vector<std::string>{"i 5 10", "i 0 255"}));
}

}  // namespace
}  // namespace didovi
