// Static helpers: number text and angles.
#include <gtest/gtest.h>

#include "core/qgame.h"
#include "core/qglobal.h"

namespace didovi {
namespace {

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
  EXPECT_FLOAT_EQ(QUtility::SnapValue(-2.5f, 1), -3);
  EXPECT_FLOAT_EQ(QGame::WeightedAverage(2, 4, 0.25f), 2.5f);
}

}  // namespace
}  // namespace didovi
