// qglobal.cpp - the one implementation of each static helper.
#include "core/qglobal.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/qgame.h"
#include "draw/color_util.h"

namespace didovi::helpers {

// Turns angles, vectors and numbers into other values or into display text, keeping nothing
// between calls apart from the engine's random source. The angle functions build on each other:
// RotateTowards takes its signed step from AngleDiff, which first brings both angles within one
// turn through ClampAngle. Decimal text is cut to its last digit, not rounded. The QGame members
// at the end mostly forward here, so a change to a helper reaches them as well as the header's
// wrappers.
float RoundUpToIncrement(float value, float inc) {
  const float q = value / inc;
  int n = static_cast<int>(q);
  // The cast truncates toward zero, so only a positive remainder needs a step up: 7.5 by 2 gives
  // 3.75, then 4, then 8. For -3 by 2 the cast already moved up from -1.5 to -1, giving -2.
  if (q - n > 0) n += 1;
  return n * inc;
}

float MapRange(float r1max, float r1min, float v1, float r2max, float r2min) {
  // Nothing is clamped: with ranges 0..10 and 0..100, an input of 5 gives 50 and 12 gives 120. The
  // two ends of the first range must differ, as their difference is the divisor.
  return (v1 - r1min) / (r1max - r1min) * (r2max - r2min) + r2min;
}

float WeightedAverage(float a, float b, float b_weight) { return b * b_weight + (1 - b_weight) * a; }

engine::Vec2 AngleToVector(float angle) { return {std::sin(angle), -std::cos(angle)}; }

engine::Vec2 RandomUnitVector() {
  const float angle = engine::Random::Range(0.0f, TWO_PI);
  return AngleToVector(angle);
}

float VectorToAngle(engine::Vec2 v) { return std::atan2(v.x, -v.y); }
// Zero points down the screen here, half a turn from VectorToAngle: (0, 1) gives 0 and (1, 0)
// gives -PI/2.
float VectorToAngleOld(engine::Vec2 v) { return std::atan2(-v.x, v.y); }

engine::Vec2 RandomCardinalVector() {
  switch (engine::Random::Range(0, 4)) {
    case 0: return {0, 1};
    case 1: return {1, 0};
    case 2: return {0, -1};
    default: return {-1, 0};
  }
}

engine::Vec2 RandomVector(float x1, float x2, float y1, float y2) {
  // x is drawn before y; swapping the two lines would change the vector that a given state of the
  // random source produces.
  const float x = engine::Random::Range(x1, x2);
  const float y = engine::Random::Range(y1, y2);
  return {x, y};
}

engine::Vec2 RotateVector(engine::Vec2 v, float r) {
  // With y downward a positive r turns clockwise on screen: (0, -1) turned by PI/2 becomes (1, 0),
  // in step with AngleToVector.
  return {std::cos(r) * v.x - std::sin(r) * v.y, std::sin(r) * v.x + std::cos(r) * v.y};
}

float PointDistance(engine::Vec2 a, engine::Vec2 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Direction from b to a, measured from the +x axis with y flipped: a straight above b gives PI/2.
// AngleToVector counts from straight up instead, so the two conventions don't combine directly.
float PointDirection(engine::Vec2 a, engine::Vec2 b) { return std::atan2(-(a.y - b.y), a.x - b.x); }

float ClampAngle(float a1) {
  // fmod leaves a value strictly within one turn either side of zero, so a single correction is
  // enough to reach -PI..PI: 270 degrees becomes -90.
  float a = std::fmod(a1, TWO_PI);
  if (a > PI) a -= TWO_PI;
  else if (a < -PI) a += TWO_PI;
  return a;
}

float AngleDiff(float a1, float a2) {
  const float a = ClampAngle(a1), b = ClampAngle(a2);
  if (std::fabs(b - a) < PI) return b - a;
  // The direct difference is half a turn or more, so a is moved by a full turn to go the short way
  // round. From 170 to -170 degrees, a becomes -190 and the result is +20, not -340.
  return a > b ? b - (a - TWO_PI) : b - (a + TWO_PI);
}

float RotateTowards(float start_angle, float end_angle, float amt) {
  return start_angle + AngleDiff(start_angle, end_angle) * amt;
}

int64_t Factorial(int n) {
  if (n < 2) return 1;
  // Unsigned, because overflow then wraps with defined behaviour; 20! is the last value that fits
  // the signed result.
  uint64_t f = 1;
  for (int i = 2; i <= n; i++) f *= static_cast<uint64_t>(i);  // wraps like the 64-bit original
  return static_cast<int64_t>(f);
}

int64_t TriangularSum(int n) {
  if (n <= 0) return 0;
  // Widened before multiplying, since in 32 bits the product would already overflow at n = 46341.
  const int64_t m = n;
  return m * (m + 1) / 2;  // at most 2^62: fits
}

int Pow2(int i) { return i == 1 ? 2 : i == 2 ? 4 : 1; }

// The small offset lifts results that fell just short of a whole number: 2.9995 gives 3, while
// 2.99 still gives 2.
int ConvertToInt(float f) { return static_cast<int>(f + 0.001f); }

std::string BoolCount(std::span<const bool> b) {
  int n = 0;
  for (bool v : b) n += v ? 1 : 0;
  return std::to_string(n);
}

std::string ToCaps(const std::string& s) {
  std::string out = s;
  // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
  // the unsigned char cast.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string PadThousandString(int64_t i) {
  if (i < 10) return "00" + std::to_string(i);
  if (i < 100) return "0" + std::to_string(i);
  return std::to_string(i);
}

std::string ConvertToScore(int64_t i) {
  // Negative numbers also leave here, so they are written without separators.
  if (i < 1000) return std::to_string(i);
  // Groups of three from the right; the first unpadded.
  int64_t groups[8];
  int n = 0;
  // 1234567 stores 567, then 234, and leaves 1; reading the groups backwards gives "1,234,567".
  // The largest 64-bit value needs six groups, so the limit of seven cuts nothing off.
  while (i >= 1000 && n < 7) {
    groups[n++] = i % 1000;
    i /= 1000;
  }
  std::string out = std::to_string(i);
  while (n > 0) out += "," + PadThousandString(groups[--n]);
  return out;
}

std::string TwoDigits(int i) { return (i <= 9 ? "0" : "") + std::to_string(i); }

std::string FloatToPercent(float pct) { return std::to_string(static_cast<int>(pct * 100 + 0.001f)) + "%"; }

float SoftClamp(float input, float min, float max) {
  // The overshoot is compressed rather than cut off: 32 below min becomes 16 below, as 32^0.8 is
  // 16.
  if (input < min) return min - std::pow(min - input, 0.8f);
  if (input > max) return max + std::pow(input - max, 0.8f);
  return input;
}

float NearestStep(float cur_value, float min, float step_value, int steps) {
  float best = min, best_d = std::fabs(cur_value - min);
  for (int i = 1; i <= steps; i++) {
    const float v = min + i * step_value;
    const float d = std::fabs(cur_value - v);
    // The strict comparison keeps the earlier candidate on a tie: 12.5 between steps 10 and 15
    // gives 10.
    if (d < best_d) {
      best = v;
      best_d = d;
    }
  }
  return best;
}

std::string ConvertTenthsToTime(int tenths) {
  // 754 tenths are 75 whole seconds, so this is 15 and the text is "1:15.4". Minutes aren't
  // carried into hours.
  const int seconds = (tenths / 10) % 60;
  return std::to_string(tenths / 600) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds) + "." +
         std::to_string(tenths % 10);
}

std::string ConvertFloatTo2Dec(float f, bool neg) {
  // The recursive call gets a positive value, so it can't come back to this branch.
  if (f < 0) return neg ? "-" + ConvertFloatTo2Dec(-f, false) : "-.--";
  const int whole = static_cast<int>(f);
  const float frac = f - static_cast<float>(whole);
  // The cast truncates, so 3.999 gives "3.99" and never carries into the whole part.
  const int h = static_cast<int>(frac * 100.0f);
  return std::to_string(whole) + "." + (h < 10 ? "0" : "") + std::to_string(h);
}

std::string ConvertFloatTo1Dec(float f, bool neg, const char* negative_text) {
  if (f < 0) return neg ? "-" + ConvertFloatTo1Dec(-f, false, negative_text) : negative_text;
  const int whole = static_cast<int>(f);
  const float frac = f - static_cast<float>(whole);
  return std::to_string(whole) + "." + std::to_string(static_cast<int>(frac * 10.0f));
}

std::string ConvertIntTo2Dec(int time) {
  if (time < 0) return "-.--";
  const int rest = time % 100;
  return std::to_string(time / 100) + "." + (rest < 10 ? "0" : "") + std::to_string(rest);
}

// The added 0.0001 guards against that truncation: 305 * 0.01f lies just under 3.05 and would
// otherwise print as "3.04".
std::string TransposeLongTo2Decimal(int64_t t) { return ConvertFloatTo2Dec(t * 0.01f + 0.0001f, false); }

std::string ConvertFloatToSeconds(float time, bool show_tenths) {
  if (time < 0) return "0:00";
  const int total = static_cast<int>(time);
  const int m = total / 60, s = total % 60;
  std::string out = std::to_string(m) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
  if (show_tenths) out += "." + std::to_string(static_cast<int>((time - static_cast<float>(total)) * 10.0f));
  return out;
}

std::string ExtractFileName(const std::string& file_name, int extension) {
  std::string s = file_name;
  // The ending is cut before the folder is. A count as long as the whole string or longer leaves
  // it empty instead of wrapping the unsigned subtraction.
  if (extension > 0) s = s.substr(0, s.size() > static_cast<size_t>(extension) ? s.size() - extension : 0);
  const size_t slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

float SnapValue(float value, float snap_inc) { return std::round(value / snap_inc) * snap_inc; }

float SkewTowardsIncrement(float inc, float amt) {
  const float a = SnapValue(amt, inc);
  // Runs from 0 at a multiple to 1 half-way between two: inc 10 and amt 13 give a = 10 and t =
  // 0.6, cubed to 0.216, so the result stays close to 10.
  const float t = std::fabs(amt - a) / inc * 2;
  return EaseInOutSine(a, amt, t * t * t);
}

std::string HSBToString(const engine::Color& c) {
  float h = 0, s = 0, b = 0;
  RGBToHSB(c, h, s, b);
  return ConvertFloatTo2Dec(h, false) + ", " + ConvertFloatTo2Dec(s, false) + ", " + ConvertFloatTo2Dec(b, false);
}

bool StringStartsWith(const std::string& original, const std::string& start) {
  // Keeps the loop below within original; an empty start matches any string.
  if (start.size() > original.size()) return false;
  for (size_t i = 0; i < start.size(); i++)
    if (original[i] != start[i]) return false;
  return true;
}

std::string StringNumberOnly(const std::string& original) {
  std::string out;
  for (char c : original)
    if (c == ',' || c == '.' || (c >= '0' && c <= '9')) out += c;
  return out;
}

}  // namespace didovi::helpers

namespace didovi {

float QGame::MapRange(float a, float b, float c, float d, float e) { return helpers::MapRange(a, b, c, d, e); }
float QGame::WeightedAverage(float a, float b, float w) { return helpers::WeightedAverage(a, b, w); }
bool QGame::RandomBool() { return engine::Random::Value() < 0.5f; }
engine::Vec2 QGame::RandomUnitVector() { return helpers::RandomUnitVector(); }
engine::Vec2 QGame::AngleToVector(float a) { return helpers::AngleToVector(a); }
// Uses the variant with zero pointing down, so it does not undo QGame::AngleToVector.
float QGame::VectorToAngle(engine::Vec2 v) { return helpers::VectorToAngleOld(v); }
float QGame::PointDistance(engine::Vec2 a, engine::Vec2 b) { return helpers::PointDistance(a, b); }
float QGame::PointDirection(engine::Vec2 a, engine::Vec2 b) { return helpers::PointDirection(a, b); }
float QGame::ClampAngle(float a) { return helpers::ClampAngle(a); }
float QGame::AngleDiff(float a1, float a2) { return helpers::AngleDiff(a1, a2); }
std::string QGame::ConvertToScore2(long long i) { return helpers::ConvertToScore(i); }

Color32 QGame::AdjustBrightness(Color32 color, float brightness) {
  // Written as a negation so that NaN also returns the colour unchanged, as 1 and above do. Alpha
  // is left alone in every case.
  if (!(brightness < 1)) return color;
  const float k = std::max(0.0f, brightness);  // products stay within 0..255
  color.r = static_cast<uint8_t>(color.r * k);
  color.g = static_cast<uint8_t>(color.g * k);
  color.b = static_cast<uint8_t>(color.b * k);
  return color;
}

uint8_t QGame::RandomByteRange(uint8_t min, uint8_t max) {
  return static_cast<uint8_t>(engine::Random::Range(static_cast<int>(min), static_cast<int>(max)));
}

}  // namespace didovi
