// glyph_sheet.cpp - laying out and drawing one glyph sheet.
#include "glyph_sheet.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "font_render.h"

namespace didovi::tools {

namespace {

constexpr int kFixedPad = 2;   // transparent pixels inside a fixed box, each side
constexpr int kPad = 1;        // transparent pixels inside a packed box, each side
constexpr int kGap = 1;        // free pixels between two boxes: ink stays 3 or more pixels apart
constexpr int kBaseline = 87;  // baseline, pixels below the top line
constexpr int kStartPixelSize = 82;

struct Rect {
  int x, y, w, h;
};

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool contains(const Rect& a, const Rect& b) {
  return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

// ---------------------------------------------------------------------------
// Free-rectangle packer. Boxes are grown by the gap on their right and bottom
// and the bin by the same, so two boxes never touch and the sheet's last
// column and row may still be used.
// ---------------------------------------------------------------------------

enum class FitRule { kShortSide, kLongSide, kArea, kBottomLeft };

struct Packer {
  std::vector<Rect> free;

  explicit Packer(int size) { free.push_back({0, 0, size + kGap, size + kGap}); }

  void occupy(const Rect& used) {
    std::vector<Rect> next;
    for (const Rect& f : free) {
      if (!overlaps(f, used)) {
        next.push_back(f);
        continue;
      }
      if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
      if (used.x + used.w < f.x + f.w) next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
      if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
      if (used.y + used.h < f.y + f.h) next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
    }
    // Drop rectangles that lie inside another one (keep the first of equals).
    free.clear();
    for (size_t i = 0; i < next.size(); ++i) {
      bool inside = false;
      for (size_t j = 0; j < next.size() && !inside; ++j) {
        if (i == j || !contains(next[j], next[i])) continue;
        bool equal = next[i].x == next[j].x && next[i].y == next[j].y && next[i].w == next[j].w && next[i].h == next[j].h;
        inside = !equal || j < i;
      }
      if (!inside) free.push_back(next[i]);
    }
  }

  // Picks the free place by `rule`; ties go to the topmost, then leftmost place.
  bool place(int w, int h, FitRule rule, Rect& out) {
    int best_short = 1 << 30, best_long = 1 << 30;
    bool found = false;
    for (const Rect& f : free) {
      if (f.w < w || f.h < h) continue;
      int s = 0, l = 0;
      switch (rule) {
        case FitRule::kShortSide: s = std::min(f.w - w, f.h - h), l = std::max(f.w - w, f.h - h); break;
        case FitRule::kLongSide: s = std::max(f.w - w, f.h - h), l = std::min(f.w - w, f.h - h); break;
        case FitRule::kArea: s = f.w * f.h - w * h, l = std::min(f.w - w, f.h - h); break;
        case FitRule::kBottomLeft: s = f.y + h, l = f.x; break;
      }
      bool better = s < best_short || (s == best_short && l < best_long) ||
                    (s == best_short && l == best_long && (f.y < out.y || (f.y == out.y && f.x < out.x)));
      if (!found || better) {
        out = {f.x, f.y, w, h};
        best_short = s;
        best_long = l;
        found = true;
      }
    }
    if (found) occupy(out);
    return found;
  }
};

const FixedGlyph* fixed_row(int table, int code) {
  const FixedGlyph* rows = table == 1 ? kFixedGlyphs1 : kFixedGlyphs2;
  for (int i = 0; i < kFixedGlyphCount; ++i)
    if (rows[i].code == code) return &rows[i];
  return nullptr;
}

enum class Order { kHeight, kArea, kWidth, kMaxSide, kPerimeter };

// Lays out every glyph at one pixel size; false when they do not all fit.
bool layout(FontFace& font, int table, int pixel_size, FitRule rule, Order sort_by,
            GlyphRecord (&rows)[kGlyphRowCount]) {
  Packer packer(kGlyphSheetSize);
  for (int i = 0; i < kGlyphRowCount; ++i) {
    int code = 32 + i;
    if (const FixedGlyph* f = fixed_row(table, code)) {
      rows[i] = {f->code, f->x, f->y, f->width, f->height, f->xoffset, f->yoffset, f->xadvance};
      packer.occupy({f->x, f->y, f->width + kGap, f->height + kGap});
    }
  }
  std::vector<int> order;
  for (int i = 0; i < kGlyphRowCount; ++i) {
    int code = 32 + i;
    if (fixed_row(table, code)) continue;
    GlyphShape s;
    if (!font.load(code, pixel_size, s)) return false;
    int x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (!s.empty) {
      x0 = int(std::floor(s.x_min));
      x1 = int(std::ceil(s.x_max));
      y0 = int(std::floor(s.y_min));
      y1 = int(std::ceil(s.y_max));
    }
    GlyphRecord& r = rows[i];
    r.code = code;
    r.width = x1 - x0 + 2 * kPad;
    r.height = y1 - y0 + 2 * kPad;
    r.xoffset = x0 - kPad;
    r.yoffset = std::clamp(kBaseline - y1 - kPad, kMinYOffset, kMaxYOffset);
    int lo = table == 1 ? kMinAdvance1 : kMinAdvance2, hi = table == 1 ? kMaxAdvance1 : kMaxAdvance2;
    r.xadvance = std::clamp(int(std::lround(s.advance)), lo, hi);
    if (code >= '0' && code <= '9') r.xadvance = digit_advance(table, code - '0');
    order.push_back(i);
  }
  // Largest first by the chosen measure, then by code: a fixed order for a fixed result.
  auto key = [&](int i) {
    const GlyphRecord& r = rows[i];
    switch (sort_by) {
      case Order::kHeight: return r.height * 1000 + r.width;
      case Order::kArea: return r.width * r.height;
      case Order::kWidth: return r.width * 1000 + r.height;
      case Order::kMaxSide: return std::max(r.width, r.height) * 1000 + std::min(r.width, r.height);
      case Order::kPerimeter: return r.width + r.height;
    }
    return 0;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) > key(b); });
  for (int i : order) {
    Rect r{0, 0, 0, 0};
    if (!packer.place(rows[i].width + kGap, rows[i].height + kGap, rule, r)) return false;
    rows[i].x = r.x;
    rows[i].y = r.y;
  }
  return true;
}

}  // namespace

bool build_glyph_sheet(const std::string& font_path, int table, GlyphSheet& out, std::string& error) {
  FontFace font;
  if (!font.open(font_path)) {
    error = "cannot open " + font_path;
    return false;
  }
  // Try each packing rule and order; shrink the packed glyphs a pixel at a
  // time until one of them fits everything.
  const FitRule rules[] = {FitRule::kShortSide, FitRule::kLongSide, FitRule::kBottomLeft, FitRule::kArea};
  const Order orders[] = {Order::kHeight, Order::kArea, Order::kWidth, Order::kMaxSide, Order::kPerimeter};
  int size = kStartPixelSize;
  for (bool fits = false; size > 40 && !fits;) {
    for (FitRule rule : rules)
      for (Order o : orders)
        if (!fits) fits = layout(font, table, size, rule, o, out.rows);
    if (!fits) --size;
  }
  if (size <= 40) {
    error = "glyphs do not fit the sheet";
    return false;
  }
  out.pixel_size = size;
  out.sheet = AlphaImage(kGlyphSheetSize, kGlyphSheetSize);
  for (const GlyphRecord& r : out.rows) {
    GlyphShape s;
    if (!font.load(r.code, size, s) || s.empty) continue;
    bool fixed = fixed_row(table, r.code) != nullptr;
    int pad = fixed ? kFixedPad : kPad;
    int iw = r.width - 2 * pad, ih = r.height - 2 * pad;
    if (iw < 1 || ih < 1) continue;
    double sx, sy, tx, ty;
    if (fixed) {
      // Stretch the ink to the fixed box less its padding.
      sx = iw / std::max(1e-6, s.x_max - s.x_min);
      sy = ih / std::max(1e-6, s.y_max - s.y_min);
      tx = pad - s.x_min * sx;
      ty = pad - s.y_min * sy;
    } else {
      // Natural size: the box's lower-left corner is (x0 - pad, y0 - pad) from the pen.
      sx = sy = 1.0;
      tx = kPad - std::floor(s.x_min);
      ty = kPad - std::floor(s.y_min);
    }
    font.render(out.sheet, r.x, r.y, r.width, r.height, sx, sy, tx, ty);
  }
  return true;
}

}  // namespace didovi::tools
