// color_util.cpp - hue-saturation-brightness conversion, blends and easing.
#include "draw/color_util.h"

#include <algorithm>
#include <cmath>

namespace didovi {

// NaN clamps to 0.
static float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

engine::Color HSBToRGB(float hue, float saturation, float brightness) {
  // Fold once: palettes blend the short way round and may pass a hue just
  // above 1 or just below 0.
  if (hue >= 1.0f)
    hue -= 1.0f;
  else if (hue < 0.0f)
    hue += 1.0f;
  const float s = Clamp01(saturation);
  const float b = Clamp01(brightness);
  // Without saturation the hue has no effect, so greys leave before it is looked at.
  if (s == 0.0f) return {b, b, b, 1.0f};
  // Converting a NaN or infinite value to int below would be undefined, so such a hue counts as 0,
  // red.
  if (!std::isfinite(hue)) hue = 0.0f;

  const float h = hue * 360.0f / 60.0f;  // 0..6
  int sector = static_cast<int>(std::floor(h));
  const float f = h - static_cast<float>(sector);
  if (sector < 0) sector = 0;
  // Catches what the single fold leaves over. A tiny negative hue plus 1 can round to exactly 1,
  // giving sector 6, which must become 0; a hue of 2.5 folds to 1.5, sector 9, and becomes 3.
  sector %= 6;
  const float p = b * (1.0f - s);
  const float q = b * (1.0f - s * f);
  const float t = b * (1.0f - s * (1.0f - f));
  float r = 0, g = 0, bl = 0;
  // p is the lowest channel, q falls and t rises across a sector. Hue 0.25 at full saturation and
  // brightness gives h = 1.5, sector 1, f = 0.5, q = 0.5 and so (0.5, 1, 0).
  switch (sector) {
    case 0: r = b; g = t; bl = p; break;
    case 1: r = q; g = b; bl = p; break;
    case 2: r = p; g = b; bl = t; break;
    case 3: r = p; g = q; bl = b; break;
    case 4: r = t; g = p; bl = b; break;
    default: r = b; g = p; bl = q; break;
  }
  return {Clamp01(r), Clamp01(g), Clamp01(bl), 1.0f};
}

void RGBToHSB(const engine::Color& c, float& hue, float& saturation, float& brightness) {
  const float mx = std::max({c.r, c.g, c.b});
  const float mn = std::min({c.r, c.g, c.b});
  const float d = mx - mn;
  brightness = mx;
  saturation = mx > 0.0f ? d / mx : 0.0f;
  if (d <= 0.0f) {
    hue = 0.0f;
    return;
  }
  float h;
  if (mx == c.r)
    h = (c.g - c.b) / d;
  else if (mx == c.g)
    h = 2.0f + (c.b - c.r) / d;
  else
    h = 4.0f + (c.r - c.g) / d;
  h /= 6.0f;
  // Reds with more blue than green come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083,
  // stored as 0.917.
  if (h < 0.0f) h += 1.0f;
  hue = h;
}

float EaseInOutSine(float start, float end, float t) {
  constexpr float kPi = 3.14159265f;
  // At t = 0.25 about 15 percent of the way is covered, at 0.5 exactly half; beyond 1 the value
  // swings back towards start.
  return start + (end - start) * 0.5f * (1.0f - cosf(kPi * t));
}

}  // namespace didovi
