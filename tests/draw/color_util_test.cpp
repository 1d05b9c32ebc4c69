// Hue-saturation-brightness conversion, blends and easing.
#include <gtest/gtest.h>

#include <cmath>

#include "draw/color_util.h"

using namespace didovi;
using engine::Color;

namespace {

// Checks the colour conversions in both directions, the blend and the sine ease against values
// worked out by hand. ExpectColor allows 1e-5 on each channel, alpha included, and serves the
// conversion table and the blend test. The functions are called with plain values and keep nothing
// between tests.
void ExpectColor(const Color& got, const Color& want) {
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
  EXPECT_NEAR(got.a, want.a, 1e-5f);
}

TEST(ColorUtil, HsbConversionTable) {
  struct Case {
    float h, s, b;
    Color want;
  } cases[] = {
      {0.0f, 1.0f, 1.0f, {1, 0, 0, 1}},
      {1.0f / 3.0f, 1.0f, 1.0f, {0, 1, 0, 1}},
      {2.0f / 3.0f, 1.0f, 1.0f, {0, 0, 1, 1}},
      {0.5f, 1.0f, 0.5f, {0, 0.5f, 0.5f, 1}},
      {0.0f, 0.0f, 0.35f, {0.35f, 0.35f, 0.35f, 1}},      // grey
      {1.25f, 1.0f, 1.0f, {0.5f, 1, 0, 1}},                // folded once: 0.25
      {-0.25f, 1.0f, 1.0f, {0.5f, 0, 1, 1}},               // folded once: 0.75
      {0.0f, 2.0f, 1.5f, {1, 0, 0, 1}},                    // saturation and brightness clamped
      {0.1f, -1.0f, 0.6f, {0.6f, 0.6f, 0.6f, 1}},          // negative saturation is grey
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.h << " " << c.s << " " << c.b);
    ExpectColor(HSBToRGB(c.h, c.s, c.b), c.want);
  }
}

// Only finiteness is required here; which colour comes out is left open.
TEST(ColorUtil, NonFiniteInputsGiveAColourNotNaN) {
  const Color c = HSBToRGB(NAN, NAN, INFINITY);
  EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b));
}

TEST(ColorUtil, RgbToHsbRoundTrips) {
  // Hue 0.95 is the telling case: red is largest and blue exceeds green, so the raw hue is
  // negative and has to be wrapped back into 0..1.
  for (float h : {0.0f, 0.13f, 0.403f, 0.636f, 0.95f}) {
    float hh, ss, bb;
    RGBToHSB(HSBToRGB(h, 0.67f, 0.85f), hh, ss, bb);
    EXPECT_NEAR(hh, h, 1e-5f);
    EXPECT_NEAR(ss, 0.67f, 1e-5f);
    EXPECT_NEAR(bb, 0.85f, 1e-5f);
  }
}

TEST(ColorUtil, BlendClampsWeightAndBlendsAlpha) {
  // Alpha 1.25 shows that the weight is clamped but the result is not: weight 2 returns b with its
  // alpha still above 1.
  const Color a{0, 0, 0, 0}, b{1, 0.5f, 0.25f, 1.25f};
  ExpectColor(BlendColor(a, b, 0.5f), {0.5f, 0.25f, 0.125f, 0.625f});
  ExpectColor(BlendColor(a, b, 2.0f), b);
  ExpectColor(BlendColor(a, b, -1.0f), a);
}

TEST(ColorUtil, SineEaseIsSlowAtBothEnds) {
  EXPECT_FLOAT_EQ(EaseInOutSine(2, 4, 0), 2);
  EXPECT_FLOAT_EQ(EaseInOutSine(2, 4, 0.5f), 3);
  EXPECT_NEAR(EaseInOutSine(2, 4, 1), 4, 1e-6f);
  // A straight ramp would stand at 0.1 here, so a smaller value proves the slow start.
  EXPECT_LT(EaseInOutSine(0, 1, 0.1f), 0.1f);
}

}  // namespace
