// sprites.cpp - drawing every sprite of the atlas from signed-distance shapes.
#include "sprites.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "atlas_layout.h"
#include "font_render.h"
#include "shapes.h"

namespace didovi::tools {

namespace {

constexpr double kPi = 3.141592653589793;

// Fills `img` from a distance field given in pixels of the picture.
void fill_pixels(AlphaImage& img, const std::function<double(V2)>& sd) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.at(x, y) = coverage(sd(V2{x + 0.5, y + 0.5}));
}

// Fills `img` from a distance field in icon units: the picture's centre is
// (0, 0) and its shorter half side is 1 (y downward).
void fill_icon(AlphaImage& img, const std::function<double(V2)>& sd) {
  double k = std::min(img.width, img.height) * 0.5;
  V2 c{img.width * 0.5, img.height * 0.5};
  fill_pixels(img, [&](V2 p) { return sd((p - c) * (1.0 / k)) * k; });
}

V2 centre(const AlphaImage& img) { return {img.width * 0.5, img.height * 0.5}; }

// ---------------------------------------------------------------------------
// Boxes and frames
// ---------------------------------------------------------------------------

void box(AlphaImage& img, double margin, double radius) {
  V2 c = centre(img);
  V2 h{c.x - margin, c.y - margin};
  fill_pixels(img, [&](V2 p) { return sd_round_rect(p, c, h, radius); });
}

void frame(AlphaImage& img, double line) {
  V2 c = centre(img);
  V2 h{c.x - 4, c.y - 4};
  fill_pixels(img, [&](V2 p) {
    double outer = sd_round_rect(p, c, h, 22);
    return sd_cut(outer, outer + line);
  });
}

// ---------------------------------------------------------------------------
// Gradients
// ---------------------------------------------------------------------------

void gradient(AlphaImage& img, int entry) {
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      double u = double(x) / (img.width - 1), v = double(y) / (img.height - 1);
      double a = 0;
      switch (entry) {
        case kGradientLeft: a = 1 - u; break;
        case kGradientRight: a = u; break;
        case kGradientUp: a = 1 - v; break;
        case kGradientLR: a = 1 - std::fabs(2 * u - 1); break;
        case kGradientUD: a = 1 - std::fabs(2 * v - 1); break;
      }
      img.at(x, y) = float(a);
    }
  }
}

// ---------------------------------------------------------------------------
// Icons (icon units: centre 0, half side 1, y down)
// ---------------------------------------------------------------------------

double icon_play(V2 q) {
  const V2 tri[3] = {{-0.50, -0.66}, {0.70, 0.0}, {-0.50, 0.66}};
  return sd_polygon(q, tri) - 0.08;
}

double icon_pause(V2 q) {
  return sd_union({sd_round_rect(q, {-0.30, 0}, {0.16, 0.62}, 0.07), sd_round_rect(q, {0.30, 0}, {0.16, 0.62}, 0.07)});
}

double icon_back(V2 q) {
  const double r = 0.12;
  return sd_union({sd_capsule(q, {0.62, 0}, {-0.55, 0}, r), sd_capsule(q, {-0.58, 0}, {-0.08, -0.50}, r),
                   sd_capsule(q, {-0.58, 0}, {-0.08, 0.50}, r)});
}

double icon_drop(V2 q) {
  const double r = 0.11;
  return sd_union({sd_capsule(q, {0, -0.72}, {0, 0.30}, r), sd_capsule(q, {0, 0.36}, {-0.42, -0.06}, r),
                   sd_capsule(q, {0, 0.36}, {0.42, -0.06}, r), sd_capsule(q, {-0.60, 0.74}, {0.60, 0.74}, 0.09)});
}

double icon_restore(V2 q) {
  // An arc turning back on itself with an arrow head at its upper-left end.
  V2 c{0.05, 0.08};
  double ring = sd_arc(q, c, 0.56, -0.60 * kPi, 0.92 * kPi, 0.11);
  double a = -0.60 * kPi;
  V2 tip = c + V2{std::cos(a) * 0.56, std::sin(a) * 0.56};
  V2 t{-std::sin(a), std::cos(a)};  // direction of travel along the arc (toward larger angles)
  V2 n{std::cos(a), std::sin(a)};   // outward
  V2 front = tip - t * 0.30;
  const V2 head[3] = {tip + n * 0.30, front, tip - n * 0.30};
  return sd_union({ring, sd_polygon(q, head) - 0.03});
}

double icon_sfx(V2 q) {
  const V2 cone[4] = {{-0.42, -0.24}, {-0.05, -0.58}, {-0.05, 0.58}, {-0.42, 0.24}};
  double body = sd_round_rect(q, {-0.55, 0}, {0.16, 0.24}, 0.05);
  double w1 = sd_arc(q, {-0.05, 0}, 0.38, -0.28 * kPi, 0.28 * kPi, 0.075);
  double w2 = sd_arc(q, {-0.05, 0}, 0.66, -0.28 * kPi, 0.28 * kPi, 0.075);
  return sd_union({body, sd_polygon(q, cone) - 0.03, w1, w2});
}

double icon_music(V2 q) {
  double h1 = sd_ellipse(q, {-0.42, 0.52}, 0.24, 0.17, -0.35);
  double h2 = sd_ellipse(q, {0.42, 0.38}, 0.24, 0.17, -0.35);
  double s1 = sd_round_rect(q, {-0.22, -0.05}, {0.055, 0.55}, 0.02);
  double s2 = sd_round_rect(q, {0.62, -0.19}, {0.055, 0.55}, 0.02);
  const V2 beam[4] = {{-0.275, -0.60}, {0.675, -0.74}, {0.675, -0.52}, {-0.275, -0.38}};
  return sd_union({h1, h2, s1, s2, sd_polygon(q, beam)});
}

double icon_watch(V2 q) {
  // A screen with a play mark: a video to watch.
  double outer = sd_round_rect(q, {0, 0}, {0.80, 0.60}, 0.16);
  double screen = sd_cut(outer, outer + 0.11);
  const V2 tri[3] = {{-0.18, -0.28}, {0.30, 0.0}, {-0.18, 0.28}};
  return sd_union({screen, sd_polygon(q, tri) - 0.04});
}

double icon_hint(V2 q) {
  // A light bulb with two rings on its base.
  double bulb = sd_circle(q, {0, -0.22}, 0.46);
  const V2 neck[4] = {{-0.27, 0.06}, {0.27, 0.06}, {0.19, 0.40}, {-0.19, 0.40}};
  double glass = sd_union({bulb, sd_polygon(q, neck)});
  double r1 = sd_capsule(q, {-0.18, 0.54}, {0.18, 0.54}, 0.07);
  double r2 = sd_capsule(q, {-0.12, 0.72}, {0.12, 0.72}, 0.07);
  // A highlight cut into the glass.
  double shine = sd_arc(q, {0, -0.22}, 0.30, 0.95 * kPi, 1.35 * kPi, 0.05);
  return sd_union({sd_cut(glass, shine), r1, r2});
}

// The pointing hand, index finger up, in icon units.
double hand_shape(V2 q) {
  return sd_union({
      sd_capsule(q, {-0.16, -0.74}, {-0.16, 0.05}, 0.14),   // index finger
      sd_capsule(q, {0.11, -0.16}, {0.11, 0.20}, 0.13),     // middle finger
      sd_capsule(q, {0.36, -0.08}, {0.36, 0.24}, 0.12),     // ring finger
      sd_capsule(q, {0.58, 0.04}, {0.58, 0.28}, 0.10),      // little finger
      sd_capsule(q, {-0.34, 0.36}, {-0.56, 0.02}, 0.12),    // thumb
      sd_round_rect(q, {0.16, 0.42}, {0.44, 0.30}, 0.20),   // palm
      sd_round_rect(q, {0.18, 0.74}, {0.34, 0.10}, 0.04),   // cuff
  });
}

// ---------------------------------------------------------------------------
// Logo
// ---------------------------------------------------------------------------

// Colours of the logo (r, g, b): a dark slate title, and blocks in the two
// block colours of the starting palette, each with a darker frame.
struct Rgb {
  float r, g, b;
};
constexpr Rgb kTitle{0.16f, 0.20f, 0.28f};
constexpr Rgb kBlockFrame[2] = {{0.18f, 0.60f, 0.42f}, {0.80f, 0.27f, 0.43f}};
constexpr Rgb kBlockFace[2] = {{0.33f, 0.78f, 0.56f}, {0.94f, 0.45f, 0.58f}};

// Draws the logo's coverage into `img` and, when `color` is given, its colour
// planes (r, g, b) at the same size.
void logo(AlphaImage& img, const std::string& font_path, AlphaImage* color) {
  // A row of blocks along the bottom: a board row of 1-, 2- and 3-cell blocks.
  const int cells[] = {2, 1, 3, 1, 2, 1};
  int n_cells = 0;
  for (int c : cells) n_cells += c;
  double row_w = img.width - 120.0, cell = row_w / n_cells, row_h = 92;
  double row_top = img.height - 30 - row_h, x = 60;
  AlphaImage blocks(img.width, img.height);
  // Per pixel of the block row: which block, and whether it lies on the frame.
  std::vector<int> block_of(img.a.size(), 0);
  std::vector<bool> on_frame(img.a.size(), false);
  for (int py = 0; py < img.height; ++py)
    for (int px = 0; px < img.width; ++px) {
      V2 p{px + 0.5, py + 0.5};
      double d = 1e30, bx = x;
      int k = 0;
      for (int c : cells) {
        double w = c * cell;
        V2 bc{bx + w * 0.5, row_top + row_h * 0.5};
        double outer = sd_round_rect(p, bc, {w * 0.5 - 7, row_h * 0.5 - 7}, 16);
        // Each block has a framed face, as the board draws them.
        double inner = sd_round_rect(p, bc, {w * 0.5 - 22, row_h * 0.5 - 22}, 6);
        double ring = sd_cut(outer, outer + 9);
        double mine = sd_union({ring, inner});
        if (mine < d) {
          d = mine;
          block_of[size_t(py) * size_t(img.width) + size_t(px)] = k;
          on_frame[size_t(py) * size_t(img.width) + size_t(px)] = ring < inner;
        }
        bx += w;
        k++;
      }
      blocks.at(px, py) = coverage(d);
    }
  AlphaImage title(img.width, img.height);
  FontFace font;
  if (font.open(font_path)) {
    // The title fills the space above the blocks.
    const std::string text = "DIDOVI";
    int size = 300;
    double tw = text_width(font, text, size);
    double scale = std::min((img.width - 80.0) / tw, 1.25);
    size = int(size * scale);
    tw = text_width(font, text, size);
    double cap = size * 0.729;  // capital height of the typeface
    double space = row_top - 20;
    double baseline = 20 + (space + cap) * 0.5;
    draw_text(font, text, size, title, (img.width - tw) * 0.5, baseline);
  }
  for (size_t i = 0; i < img.a.size(); ++i) {
    img.a[i] = std::max(title.a[i], blocks.a[i]);
    if (!color) continue;
    const Rgb c = title.a[i] >= blocks.a[i] ? kTitle
                  : on_frame[i]             ? kBlockFrame[block_of[i] % 2]
                                            : kBlockFace[block_of[i] % 2];
    color[0].a[i] = c.r;
    color[1].a[i] = c.g;
    color[2].a[i] = c.b;
  }
}

}  // namespace

bool paint_sprite(int entry, int w, int h, const std::string& bold_font_path, AlphaImage& out) {
  out = AlphaImage(w, h);
  switch (entry) {
    case kBoxSolid0: box(out, 1.5, 5); break;
    case kBoxSolid1: box(out, 2, 16); break;
    case kBoxSolid2: box(out, 2, 40); break;
    case kBoxOutline1: frame(out, 7); break;
    case kBoxOutline2: frame(out, 12); break;
    case kBoxOutline3: frame(out, 19); break;
    case kGradientLeft:
    case kGradientLR:
    case kGradientRight:
    case kGradientUD:
    case kGradientUp: gradient(out, entry); break;
    case kCircle: {
      V2 c = centre(out);
      fill_pixels(out, [&](V2 p) { return sd_circle(p, c, c.x - 2); });
      break;
    }
    case kRounded3: box(out, 2, 44); break;
    case kRounded4: box(out, 2, 28); break;
    case kIconPlay: fill_icon(out, icon_play); break;
    case kIconPause: fill_icon(out, icon_pause); break;
    case kIconBack: fill_icon(out, icon_back); break;
    case kIconDrop: fill_icon(out, icon_drop); break;
    case kIconRestore: fill_icon(out, icon_restore); break;
    case kIconSfx: fill_icon(out, icon_sfx); break;
    case kIconMusic: fill_icon(out, icon_music); break;
    case kIconWatch: fill_icon(out, icon_watch); break;
    case kIconHint: fill_icon(out, icon_hint); break;
    case kIconHand2: fill_icon(out, [](V2 q) { return hand_shape(q) - 0.07; }); break;
    case kIconHand1: fill_icon(out, hand_shape); break;
    case kLogo: logo(out, bold_font_path, nullptr); break;
    default: return false;
  }
  return true;
}

bool paint_sprite_color(int entry, int w, int h, const std::string& bold_font_path, AlphaImage& r, AlphaImage& g,
                        AlphaImage& b) {
  if (entry != kLogo) return false;
  AlphaImage coverage_only(w, h);
  AlphaImage planes[3] = {AlphaImage(w, h), AlphaImage(w, h), AlphaImage(w, h)};
  logo(coverage_only, bold_font_path, planes);
  r = std::move(planes[0]);
  g = std::move(planes[1]);
  b = std::move(planes[2]);
  return true;
}

}  // namespace didovi::tools
