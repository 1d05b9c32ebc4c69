// contact_sheet.cpp - a picture of every sprite of the atlas, for people.
//
//   didovi_contact_sheet ATLAS_PNG FONT_TTF OUT_PNG
//
// Lays the sprites of the atlas out in rows on a dark ground, each at its
// pixel size inside a thin frame showing its rectangle, with its name under
// it. The glyph sheets are sprites too, so every glyph shows.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "atlas_layout.h"
#include "font_render.h"
#include "image_io.h"

using namespace didovi::tools;

namespace {

constexpr int kSheetWidth = 2400;
constexpr int kMargin = 24;
constexpr int kLabelHeight = 48;

struct Rgb {
  int r, g, b;
};

void fill_rect(RgbaImage& img, int x, int y, int w, int h, Rgb c) {
  for (int yy = std::max(0, y); yy < std::min(img.height, y + h); ++yy)
    for (int xx = std::max(0, x); xx < std::min(img.width, x + w); ++xx) {
      uint8_t* p = &img.px[(size_t(yy) * size_t(img.width) + size_t(xx)) * 4];
      p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
    }
}

// Blends colour c over the sheet with coverage a.
void blend(RgbaImage& img, int x, int y, float a, Rgb c) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height || a <= 0) return;
  uint8_t* p = &img.px[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
  p[0] = uint8_t(p[0] + (c.r - p[0]) * a + 0.5f);
  p[1] = uint8_t(p[1] + (c.g - p[1]) * a + 0.5f);
  p[2] = uint8_t(p[2] + (c.b - p[2]) * a + 0.5f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ATLAS_PNG FONT_TTF OUT_PNG\n", argv[0]);
    return 2;
  }
  RgbaImage atlas;
  if (!read_rgba_png(argv[1], atlas)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  FontFace font;
  if (!font.open(argv[2])) return 1;

  // Flow layout: place sprites left to right, wrapping rows.
  struct Slot {
    int entry, x, y;
  };
  std::vector<Slot> slots;
  int x = kMargin, y = kMargin, row_h = 0;
  for (int i = 0; i < kAtlasSpriteCount; ++i) {
    const AtlasRect& r = kAtlasLayout[i];
    int w = std::max(r.width, 200), h = r.height + kLabelHeight;
    if (x + w + kMargin > kSheetWidth) {
      x = kMargin;
      y += row_h + kMargin;
      row_h = 0;
    }
    slots.push_back({i, x, y});
    x += w + kMargin;
    row_h = std::max(row_h, h);
  }
  RgbaImage sheet;
  sheet.width = kSheetWidth;
  sheet.height = y + row_h + kMargin;
  sheet.px.assign(size_t(sheet.width) * size_t(sheet.height) * 4, 255);
  fill_rect(sheet, 0, 0, sheet.width, sheet.height, {32, 36, 42});

  AlphaImage labels(sheet.width, sheet.height);
  for (const Slot& s : slots) {
    const AtlasRect& r = kAtlasLayout[s.entry];
    // Frame one pixel outside the rectangle.
    fill_rect(sheet, s.x - 1, s.y - 1, r.width + 2, r.height + 2, {70, 78, 90});
    fill_rect(sheet, s.x, s.y, r.width, r.height, {20, 22, 26});
    for (int yy = 0; yy < r.height; ++yy)
      for (int xx = 0; xx < r.width; ++xx) {
        const uint8_t* p = &atlas.px[(size_t(r.top + yy) * size_t(atlas.width) + size_t(r.left + xx)) * 4];
        blend(sheet, s.x + xx, s.y + yy, p[3] / 255.0f, {p[0], p[1], p[2]});
      }
    std::string size = std::to_string(r.left) + "," + std::to_string(r.top) + "  " + std::to_string(r.width) + "x" +
                       std::to_string(r.height);
    draw_text(font, std::to_string(s.entry) + " " + r.name, 17, labels, s.x, s.y + r.height + 20);
    draw_text(font, size, 15, labels, s.x, s.y + r.height + 40);
  }
  for (int yy = 0; yy < sheet.height; ++yy)
    for (int xx = 0; xx < sheet.width; ++xx) blend(sheet, xx, yy, labels.at(xx, yy), {250, 214, 120});
  return write_rgba_png(argv[3], sheet) ? 0 : 1;
}
