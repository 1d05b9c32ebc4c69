// qgame_palette.cpp - colour palettes: base colours, derived shades and the blend between palettes.
//
// A palette is two base colours, a (red blocks) and b (blue blocks), each as
// hue, saturation and brightness. UpdateColors derives every C_ shade from
// the current base values; a palette change blends the base values from the
// old palette to the new one (hues the short way round the colour circle)
// and derives again every frame of the blend. Six palettes are built in;
// palette 6 is the custom one of the colour editor.
#include "core/qgame.h"
#include "draw/color_util.h"
#include "engine/random.h"

namespace didovi {

using engine::Color;

namespace {

struct Palette {
  float hue_a, sat_a, bri_a, hue_b, sat_b, bri_b;
};

// The built-in palettes 0..5.
constexpr Palette kPalettes[6] = {
    {0.403f, 0.67f, 0.85f, 0.95f, 0.67f, 0.99f}, {0.13f, 0.83f, 1.0f, 0.983f, 0.72f, 0.99f},
    {0.447f, 0.96f, 0.99f, 0.783f, 0.7f, 1.0f},  {0.0f, 0.68f, 0.96f, 0.636f, 0.64f, 0.68f},
    {0.483f, 0.97f, 0.69f, 0.144f, 0.79f, 0.99f}, {0.747f, 0.63f, 0.96f, 0.058f, 0.72f, 0.99f},
};

}  // namespace

// ============================================================================
// Palette values and derived colours
// ============================================================================

void QGame::SetCPValues(int cp) {
  if (cp == -1) cp = cp_active;
  Palette p;
  if (cp == 6)
    p = {HUE_A, SAT_A, BRI_A, HUE_B, SAT_B, BRI_B};
  else if (cp >= 0 && cp < 6)
    p = kPalettes[cp];
  else
    p = kPalettes[1];  // any other number
  hue_a = p.hue_a;
  sat_a = p.sat_a;
  bri_a = p.bri_a;
  hue_b = p.hue_b;
  sat_b = p.sat_b;
  bri_b = p.bri_b;
}

// The eight shades of one base colour: 0..5 darker to lighter and less
// saturated, 6 and 7 glow multiples of shade 5.
static void DeriveShades(float h, float s, float b, Color* out) {
  out[0] = HSBToRGB(h, s, b * 0.75f);
  out[1] = HSBToRGB(h, s * 0.95f, b * 0.8f);
  out[2] = HSBToRGB(h, s * 0.9f, b * 0.85f);
  out[3] = HSBToRGB(h, s * 0.85f, b * 0.9f);
  out[4] = HSBToRGB(h, s * 0.8f, b * 0.95f);
  out[5] = HSBToRGB(h, s * 0.75f, b);
  out[6] = out[5] * 1.12f;
  out[7] = out[5] * 1.25f;
}

// Five shades around a base colour: 1 darker and more saturated .. 5 lighter.
static void DeriveFive(float h, float s, float b, Color* out, bool dark_first) {
  const float sat[5] = {1.1f, 1.05f, 1.0f, 0.95f, 0.9f};
  const float bri[5] = {0.9f, 0.95f, 1.0f, 1.05f, 1.1f};
  for (int i = 0; i < 5; ++i) {
    const int j = dark_first ? i : 4 - i;
    out[i] = HSBToRGB(h, s * sat[j], b * bri[j]);
  }
}

void QGame::UpdateColors() {
  Color a[8], b[8];
  DeriveShades(hue_a, sat_a, bri_a, a);
  DeriveShades(hue_b, sat_b, bri_b, b);
  C_a0 = a[0], C_a1 = a[1], C_a2 = a[2], C_a3 = a[3], C_a4 = a[4], C_a5 = a[5], C_a6 = a[6], C_a7 = a[7];
  C_b0 = b[0], C_b1 = b[1], C_b2 = b[2], C_b3 = b[3], C_b4 = b[4], C_b5 = b[5], C_b6 = b[6], C_b7 = b[7];
  C_bg = C_b0;

  Color c[5], hi[5], ha[5];
  DeriveFive(hue_c, sat_c, bri_c, c, true);     // C_c1 darkest
  DeriveFive(hue_hi, sat_hi, bri_hi, hi, false);  // C_hi1 lightest
  DeriveFive(hue_ha, sat_ha, bri_ha, ha, false);
  C_c1 = c[0], C_c2 = c[1], C_c3 = c[2], C_c4 = c[3], C_c5 = c[4];
  C_hi1 = hi[0], C_hi2 = hi[1], C_hi3 = hi[2], C_hi4 = hi[3], C_hi5 = hi[4];
  C_ha1 = ha[0], C_ha2 = ha[1], C_ha3 = ha[2], C_ha4 = ha[3], C_ha5 = ha[4];

  C_tut1 = HSBToRGB(0.35f, 0.55f, 0.9f);
  C_tut2 = HSBToRGB(0.35f, 0.6f, 0.8f);
  C_tut3 = HSBToRGB(0.35f, 0.65f, 0.7f);
  C_danger1 = HSBToRGB(0.005f, 0.7f, 0.9f);
  C_danger2 = HSBToRGB(0.005f, 0.8f, 0.7f);
}

// ============================================================================
// Changing palettes
// ============================================================================

void QGame::UpdateColorAnim(float amt) {
  SetCPValues(cp_prev);
  float old_v[6] = {hue_a, sat_a, bri_a, hue_b, sat_b, bri_b};
  SetCPValues(cp_active);
  float new_v[6] = {hue_a, sat_a, bri_a, hue_b, sat_b, bri_b};
  // The short way round the colour circle; the conversion folds a hue of 1 or more back.
  for (int i : {0, 3}) {
    if (new_v[i] - old_v[i] > 0.5f)
      old_v[i] += 1.0f;
    else if (old_v[i] - new_v[i] > 0.5f)
      new_v[i] += 1.0f;
  }
  float v[6];
  for (int i = 0; i < 6; ++i) v[i] = new_v[i] + (old_v[i] - new_v[i]) * amt;
  hue_a = v[0], sat_a = v[1], bri_a = v[2], hue_b = v[3], sat_b = v[4], bri_b = v[5];
  UpdateColors();
}

void QGame::GetColors(int cp, Color& c1, Color& c2) {
  SetCPValues(cp);
  c1 = HSBToRGB(hue_a, sat_a * 0.9f, bri_a * 0.9f);
  c2 = HSBToRGB(hue_b, sat_b * 0.9f, bri_b * 0.9f);
}

void QGame::RandomizeColors(int /*starting*/) {
  if (cp_active == 6) return;  // the custom palette stays
  int candidates[6];
  int n = 0;
  for (int p = 0; p < 6; ++p)
    if (p != cp_active && p != random_prev_color1 && p != random_prev_color2) candidates[n++] = p;
  random_prev_color2 = random_prev_color1;
  random_prev_color1 = cp_active;
  if (n == 0) return;  // cannot happen: at most three of six are left out
  const float roll = engine::Random::Value();
  const int choice = roll < 0.5f && n >= 2 ? candidates[1] : candidates[0];
  cp_prev = cp_active;
  cp_anim = 1.0f;
  cp_active = choice;
  if (camera) camera->PlayShake(CameraShakeType::STANDARD_DROP, 1.0f, false);
}

void QGame::SetColorInstant(int cp) {
  cp_active = cp;
  SetCPValues(cp);
  UpdateColors();
}

void QGame::StartColorAnim(int next_cp) {
  cp_prev = cp_active;
  cp_anim = 1.0f;
  cp_active = next_cp;
}

// ============================================================================
// Block shades
// ============================================================================

engine::Color Block::GetColor(int idx) const {
  const QGame* g = grid != nullptr ? grid->game : nullptr;
  if (g == nullptr || idx < 0 || idx > 4) return g != nullptr ? g->C_red : Color{1, 0, 0, 1};
  switch (color) {
    case BlockColor::RED: {
      const Color* shades[5] = {&g->C_a0, &g->C_a1, &g->C_a3, &g->C_a5, &g->C_a7};
      return *shades[idx];
    }
    case BlockColor::BLUE: {
      const Color* shades[5] = {&g->C_b0, &g->C_b1, &g->C_b3, &g->C_b5, &g->C_b7};
      return *shades[idx];
    }
    default: {
      const Color* shades[5] = {&g->C_c1, &g->C_c2, &g->C_c3, &g->C_c4, &g->C_c5};
      return *shades[idx];
    }
  }
}

const char* QGame::GetColorName(int idx) {
  switch (idx) {
    case 1: return "JUICY";
    case 2: return "CRIMSON";
    case 3: return "HALCYON";
    case 4: return "JUNGLE";
    default: return "ROYAL";
  }
}

}  // namespace didovi
