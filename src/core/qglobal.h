// qglobal.h - static helpers: angles and vectors, random choices, number text.
//
// Angles are radians; AngleToVector(a) = (sin a, -cos a), so in game space
// (y downward) angle 0 points up the screen and angles grow clockwise. Random
// helpers draw from the engine's shared random source.
//
// TriangularSum is computed in closed form in 64 bits, so it neither recurses
// nor overflows for any int: 0 for n <= 0, INT_MAX gives 2305843008139952128.
//
// Each helper has one implementation in namespace `helpers`; the QGlobal and
// QUtility names (and QGame's copies) forward to it. Where two families differ
// in behaviour (RandomBool, VectorToAngle, the negative text of
// ConvertFloatTo1Dec) each keeps its own rule.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>
#include "engine/random.h"
#include "engine/types.h"

namespace didovi {

namespace helpers {
// Gives callers angle and vector maths, random choices and number text as static calls that need
// no object. A call through either wrapper struct passes inline to the shared function, apart from
// a few one-line random rules written in place, and the angle constants are worked out from PI at
// compile time. The weighted picker is the one type here that holds state: its values have to be
// added before a draw, and each draw advances its own generator, not the engine's shared one.
constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 6.28318531f;
// Being constexpr, this can initialise the static constants of the structs below; Deg(180) is PI.
constexpr float Deg(float d) { return d * PI / 180.0f; }

// inc is a divisor and must not be zero; exact multiples come back unchanged.
float RoundUpToIncrement(float value, float inc);
// Each range is passed with its maximum first and the value sits between the two ranges:
// MapRange(10, 0, 5, 100, 0) is 50.
float MapRange(float r1max, float r1min, float v1, float r2max, float r2min);
// b_weight is the share of b: 0 returns a, 1 returns b, and 0.25 between 10 and 20 gives 12.5.
float WeightedAverage(float a, float b, float b_weight);
engine::Vec2 AngleToVector(float angle);
engine::Vec2 RandomUnitVector();
float VectorToAngle(engine::Vec2 v);     // atan2(x, -y): the inverse of AngleToVector
float VectorToAngleOld(engine::Vec2 v);  // atan2(-x, y)
engine::Vec2 RandomCardinalVector();
engine::Vec2 RandomVector(float x1, float x2, float y1, float y2);
engine::Vec2 RotateVector(engine::Vec2 v, float rotation);
float PointDistance(engine::Vec2 a, engine::Vec2 b);
float PointDirection(engine::Vec2 a, engine::Vec2 b);
// Brings an angle of any number of turns into -PI..PI.
float ClampAngle(float a1);
// The signed shortest turn from a1 to a2. For exactly opposite angles the sign depends on the
// order: 0 to PI gives -PI, PI to 0 gives PI.
float AngleDiff(float a1, float a2);
// amt is the fraction of the remaining turn, not an angle. The result isn't wrapped: 170 degrees
// all the way toward -170 gives 190.
float RotateTowards(float start_angle, float end_angle, float amt);
// Anything below 2, negatives included, gives 1.
int64_t Factorial(int n);
int64_t TriangularSum(int n);
// Only 1 and 2 are mapped, to 2 and 4; every other input gives 1.
int Pow2(int i);
int ConvertToInt(float f);
// Returns the number of true entries as text, "0" for an empty span.
std::string BoolCount(std::span<const bool> b);
std::string ToCaps(const std::string& s);
std::string ConvertToScore(int64_t i);
// Pads to three digits for use after a separator: 7 gives "007" and 0 gives "000". Meant for a
// group of 0..999.
std::string PadThousandString(int64_t i);
std::string TwoDigits(int i);
std::string FloatToPercent(float pct);
// Soft, so the result can still pass the bounds: with max 100, an input of 132 gives 116.
float SoftClamp(float input, float min, float max);
// steps counts the intervals, so steps + 1 values are compared, min included; inputs beyond either
// end give the nearest end.
float NearestStep(float cur_value, float min, float step_value, int steps);
std::string ConvertTenthsToTime(int tenths);
// For a negative f, neg chooses between a minus sign with the digits and the placeholder "-.--".
std::string ConvertFloatTo2Dec(float f, bool neg);
// negative_text is returned only for a negative f with neg false; with neg true the digits follow
// a minus sign.
std::string ConvertFloatTo1Dec(float f, bool neg, const char* negative_text);
// Takes hundredths and stays in integers, so no digit is lost to float error: 1205 gives "12.05".
std::string ConvertIntTo2Dec(int time);
// Takes hundredths too; any negative input gives "-.--".
std::string TransposeLongTo2Decimal(int64_t t);
// Writes minutes and seconds, with the tenth cut off: 75.46 gives "1:15.4" when show_tenths is
// set. Negative times give "0:00" without a tenth, even then.
std::string ConvertFloatToSeconds(float time, bool show_tenths);
// extension is the number of trailing characters to drop, dot included: "ui/icon.png" with 4 gives
// "icon". Only '/' counts as a folder separator.
std::string ExtractFileName(const std::string& file_name, int extension);
// Halves round away from zero, so with an increment of 1, 2.5 gives 3 and -2.5 gives -3. snap_inc
// must not be zero.
float SnapValue(float value, float snap_inc);
float SkewTowardsIncrement(float inc, float amt);
std::string HSBToString(const engine::Color& c);
bool StringStartsWith(const std::string& original, const std::string& start);
// Keeps digits, commas and points only, so a minus sign is lost: "-1,234.5 pts" gives "1,234.5".
std::string StringNumberOnly(const std::string& original);
}  // namespace helpers

struct QGlobal {
  // Despite the names these hold radians: DEGREES_180 equals PI, so they go straight into the
  // angle functions.
  static constexpr float DEGREES_360 = helpers::Deg(360), DEGREES_315 = helpers::Deg(315),
                         DEGREES_270 = helpers::Deg(270), DEGREES_225 = helpers::Deg(225),
                         DEGREES_180 = helpers::Deg(180), DEGREES_135 = helpers::Deg(135),
                         DEGREES_120 = helpers::Deg(120), DEGREES_90 = helpers::Deg(90),
                         DEGREES_60 = helpers::Deg(60), DEGREES_45 = helpers::Deg(45),
                         DEGREES_30 = helpers::Deg(30), DEGREES_22_5 = helpers::Deg(22.5f),
                         DEGREES_15 = helpers::Deg(15), DEGREES_5 = helpers::Deg(5), DEGREES_1 = helpers::Deg(1),
                         DEGREES_0 = 0;
  static constexpr float FADE_TIME = 0.25f;

  static float RoundUpToIncrement(float v, float inc) { return helpers::RoundUpToIncrement(v, inc); }
  static float MapRange(float a, float b, float c, float d, float e) { return helpers::MapRange(a, b, c, d, e); }
  static float WeightedAverage(float a, float b, float w) { return helpers::WeightedAverage(a, b, w); }
  // A draw equal to the chance counts as true, so a chance of 0 still succeeds on a draw of
  // exactly 0.
  static bool RandomBool(float chance_of_true) { return chance_of_true >= engine::Random::Value(); }
  static engine::Vec2 RandomUnitVector() { return helpers::RandomUnitVector(); }
  static engine::Vec2 AngleToVector(float a) { return helpers::AngleToVector(a); }
  static float VectorToAngle(engine::Vec2 v) { return helpers::VectorToAngle(v); }
  static float VectorToAngleOld(engine::Vec2 v) { return helpers::VectorToAngleOld(v); }
  static engine::Vec2 RandomCardinalVector() { return helpers::RandomCardinalVector(); }
  static engine::Vec2 RandomVector(float x1, float x2, float y1, float y2) { return helpers::RandomVector(x1, x2, y1, y2); }
  static engine::Vec2 RotateVector(engine::Vec2 v, float r) { return helpers::RotateVector(v, r); }
  static float PointDistance(engine::Vec2 a, engine::Vec2 b) { return helpers::PointDistance(a, b); }
  static float PointDirection(engine::Vec2 a, engine::Vec2 b) { return helpers::PointDirection(a, b); }
  static float ClampAngle(float a) { return helpers::ClampAngle(a); }
  static float AngleDiff(float a, float b) { return helpers::AngleDiff(a, b); }
  static float RotateTowards(float s, float e, float amt) { return helpers::RotateTowards(s, e, amt); }
  static int64_t Factorial(int n) { return helpers::Factorial(n); }
  static int64_t TriangularSum(int n) { return helpers::TriangularSum(n); }
  static int Pow2(int i) { return helpers::Pow2(i); }
  static int ConvertToInt(float f) { return helpers::ConvertToInt(f); }
  static std::string BoolCount(std::span<const bool> b) { return helpers::BoolCount(b); }
  static std::string ToCaps(const std::string& s) { return helpers::ToCaps(s); }
  static std::string ConvertToScore(int64_t i) { return helpers::ConvertToScore(i); }
  static std::string PadThousandString(int64_t i) { return helpers::PadThousandString(i); }
  static std::string FloatToPercent(float p) { return helpers::FloatToPercent(p); }
  static float SoftClamp(float i, float mn, float mx) { return helpers::SoftClamp(i, mn, mx); }
  static float NearestStep(float c, float mn, float s, int n) { return helpers::NearestStep(c, mn, s, n); }
  static std::string ConvertTenthsToTime(int t) { return helpers::ConvertTenthsToTime(t); }
  static std::string ConvertFloatTo2Dec(float t, bool neg) { return helpers::ConvertFloatTo2Dec(t, neg); }
  // The placeholder has two dashes after the point, while QUtility's version has one; screens that
  // line up such text depend on which is called.
  static std::string ConvertFloatTo1Dec(float t, bool neg) { return helpers::ConvertFloatTo1Dec(t, neg, "-.--"); }
  static std::string ConvertIntTo2Dec(int t) { return helpers::ConvertIntTo2Dec(t); }
  static std::string TransposeLongTo2Decimal(int64_t t) { return helpers::TransposeLongTo2Decimal(t); }
  static std::string ExtractFileName(const std::string& f, int ext) { return helpers::ExtractFileName(f, ext); }
  // "h, s, b" of the colour, each with two decimals (truncated).
  static std::string HSBToString(const engine::Color& c) { return helpers::HSBToString(c); }
};

struct QUtility {
  static constexpr float RAD_360 = helpers::Deg(360), RAD_270 = helpers::Deg(270), RAD_180 = helpers::Deg(180),
                         RAD_135 = helpers::Deg(135), RAD_120 = helpers::Deg(120), RAD_90 = helpers::Deg(90),
                         RAD_60 = helpers::Deg(60), RAD_45 = helpers::Deg(45), RAD_30 = helpers::Deg(30),
                         RAD_15 = helpers::Deg(15), RAD_1 = helpers::Deg(1), RAD_0 = 0;

  static float RoundUpToIncrement(float v, float inc) { return helpers::RoundUpToIncrement(v, inc); }
  static float MapRange(float a, float b, float c, float d, float e) { return helpers::MapRange(a, b, c, d, e); }
  static float WeightedAverage(float a, float b, float w) { return helpers::WeightedAverage(a, b, w); }
  static bool RandomBool() { return engine::Random::Value() < 0.5f; }
  // The strict comparison makes a draw equal to the chance false, the opposite of QGlobal's rule.
  static bool RandomBool(float chance_of_true) { return engine::Random::Value() < chance_of_true; }
  // A draw of exactly 0.5 falls on the negative side; zero is never returned.
  static float RandomSign() { return engine::Random::Value() > 0.5f ? 1.0f : -1.0f; }
  static engine::Vec2 RandomUnitVector() { return helpers::RandomUnitVector(); }
  static engine::Vec2 AngleToVector(float a) { return helpers::AngleToVector(a); }
  // Forwards to the variant with zero pointing down, so the same name in QGlobal gives an angle
  // half a turn away.
  static float VectorToAngle(engine::Vec2 v) { return helpers::VectorToAngleOld(v); }
  static float PointDistance(engine::Vec2 a, engine::Vec2 b) { return helpers::PointDistance(a, b); }
  static float PointDirection(engine::Vec2 a, engine::Vec2 b) { return helpers::PointDirection(a, b); }
  static float ClampAngle(float a) { return helpers::ClampAngle(a); }
  static float AngleDiff(float a, float b) { return helpers::AngleDiff(a, b); }
  static std::string ConvertToScore(int64_t i) { return helpers::ConvertToScore(i); }
  static std::string PadThousandString(int64_t i) { return helpers::PadThousandString(i); }
  static std::string TwoDigits(int i) { return helpers::TwoDigits(i); }
  static std::string FloatToPercent(float p) { return helpers::FloatToPercent(p); }
  static float NearestStep(float c, float mn, float s, int n) { return helpers::NearestStep(c, mn, s, n); }
  static std::string ConvertFloatTo2Dec(float f, bool neg) { return helpers::ConvertFloatTo2Dec(f, neg); }
  static std::string ConvertFloatTo1Dec(float f, bool neg) { return helpers::ConvertFloatTo1Dec(f, neg, "-.-"); }
  static std::string ConvertFloatToSeconds(float t, bool tenths) { return helpers::ConvertFloatToSeconds(t, tenths); }
  static float SnapValue(float v, float inc) { return helpers::SnapValue(v, inc); }
  // Snaps each axis on its own: (7, 13) with an increment of 5 gives (5, 15).
  static engine::Vec2 SnapValue(engine::Vec2 v, float inc) {
    return {helpers::SnapValue(v.x, inc), helpers::SnapValue(v.y, inc)};
  }
  // Pulls amt toward its nearest multiple of inc: at the multiple it is the
  // multiple, half-way between two it is amt itself, and in between a
  // sinusoidal ease from the multiple to amt at t^3, with t the distance from
  // the multiple over half the increment.
  static float SkewTowardsIncrement(float inc, float amt) { return helpers::SkewTowardsIncrement(inc, amt); }
  static bool StringStartsWith(const std::string& o, const std::string& s) { return helpers::StringStartsWith(o, s); }
  static std::string StringNumberOnly(const std::string& o) { return helpers::StringNumberOnly(o); }
};

// A weighted random picker with its own seeded source; nothing in the game uses it.
template <typename T>
class WeightedRandom {
 public:
  struct WeightedValue {
    double Weight = 0;
    // Value-initialised, as is the fallback of GetRandomValue, so T needs a default constructor.
    T Value{};
  };
  // The same seed with the same values and calls repeats the same picks.
  explicit WeightedRandom(uint64_t seed) : source_(seed) {}
  void AddWeightedValue(double weight, T value) { values_.push_back({weight, value}); }
  T GetRandomValue() {
    // Dividing by 2^32 scales a 32-bit draw to 0 up to, but not including, 1.
    double r = source_.Next() / 4294967296.0;
    double total = 0;
    // Summed anew at each draw, so weights need not add up to 1 and values may be added between
    // draws.
    for (const auto& v : values_) total += v.Weight;
    for (const auto& v : values_) {
      // Each share is taken off r until one exceeds the rest. With weights 1 and 3 and r = 0.6,
      // the share 0.25 is too small, r drops to 0.35, and 0.75 picks the second value.
      if (v.Weight / total > r) return v.Value;
      r -= v.Weight / total;
    }
    // Reached with an empty list, or when the weights total zero, because the comparison with NaN
    // is then false.
    return T{};
  }

 private:
  engine::Xoshiro128 source_;
  std::vector<WeightedValue> values_;
};

// The three calls ignore their arguments and return -1, so calling them has no side effect.
struct Signpost {
  static int Put(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return -1; }
  static int Start(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return -1; }
  static int End(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return -1; }
};

struct UtilsEnum {
  template <typename E>
  static bool HasFlag(E mask, E flags) {
    // Scoped enums have no & operator, so both sides are converted to integers first.
    const auto m = static_cast<int64_t>(mask), f = static_cast<int64_t>(flags);
    // True only if all bits of flags are set in mask: mask 6 has flag 2, but mask 4 does not have
    // 6. A flags value of 0 is always contained.
    return (m & f) == f;
  }
};

}  // namespace didovi
