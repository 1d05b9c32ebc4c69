// color_util.h - colour helpers: hue-saturation-brightness, blends and easing.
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
#pragma once
#include "engine/types.h"

namespace didovi {

engine::Color HSBToRGB(float hue, float saturation, float brightness);

// Hue 0..1 (0 for greys), saturation and brightness 0..1 of the colour's rgb.
void RGBToHSB(const engine::Color& c, float& hue, float& saturation, float& brightness);

engine::Color BlendColor(const engine::Color& a, const engine::Color& b, float t);

// start + (end - start) * (1 - cos(pi * t)) / 2; t is not clamped.
float EaseInOutSine(float start, float end, float t);

}  // namespace didovi
