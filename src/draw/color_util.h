// color_util.h - colour helpers: hue-saturation-brightness, blends and easing,
// and the two curves the effect pools share.
//
// Colours are four floats (red, green, blue, alpha), normally 0..1; nothing
// here clamps except where stated, so a colour times a number may carry an
// alpha above 1 (the palette's glow shades do).
//
//   HSBToRGB        hue folded into 0..1 by one subtraction or addition of 1,
//                   saturation and brightness clamped to 0..1, six-sector
//                   conversion, result clamped to 0..1, alpha 1
//   RGBToHSB        the inverse, for showing a colour as numbers
//   BlendColor      a + (b - a) * t on all four channels, t clamped to 0..1
//   EaseInOutSine   the sinusoidal ease from start to end: slow, fast, slow
//   ShownAlpha      alpha shown for a particle's or ring's life value below 1:
//                   1 - (1 - life)^2, clamped to 0..1 (falls slowly, then fast)
//   Color32         a colour as four bytes (0..255 a channel)
//   WrapTurn        an angle modulo 2 pi, sign kept as fmod does; an angle
//                   within a turn is returned as it is
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/types.h"

namespace didovi {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color32&) const = default;
};

engine::Color HSBToRGB(float hue, float saturation, float brightness);

// Hue 0..1 (0 for greys), saturation and brightness 0..1 of the colour's rgb.
void RGBToHSB(const engine::Color& c, float& hue, float& saturation, float& brightness);

inline engine::Color BlendColor(const engine::Color& a, const engine::Color& b, float t) {
  t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;  // a weight that is not a number counts as 0
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline float ShownAlpha(float life) {
  const float k = 1 - life;
  return std::clamp(1 - k * k, 0.0f, 1.0f);
}

inline float WrapTurn(float a) {
  constexpr float two_pi = 6.28318531f;
  return std::fabs(a) < two_pi ? a : std::fmod(a, two_pi);
}

// start + (end - start) * (1 - cos(pi * t)) / 2; t is not clamped.
float EaseInOutSine(float start, float end, float t);

}  // namespace didovi
