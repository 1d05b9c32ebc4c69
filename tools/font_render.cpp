// font_render.cpp - FreeType outline loading and rendering for the generators.
#include "font_render.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace didovi::tools {

// Turns the characters of a font into anti-aliased coverage in an AlphaImage. A face must be open
// first; load then leaves one outline in the face's single glyph slot, and render scales, moves
// and rasterises that same outline in place, so each render needs a fresh load before it.
// draw_text runs this pair for each visible character, while text_width only loads and sums the
// advances.
FontFace::~FontFace() {
  // The face goes before its library, because FT_Done_FreeType also destroys faces still open and
  // the face would then be freed twice.
  if (face_) FT_Done_Face(face_);
  if (lib_) FT_Done_FreeType(lib_);
}

bool FontFace::open(const std::string& path) {
  if (FT_Init_FreeType(&lib_) != 0) return false;
  if (FT_New_Face(lib_, path.c_str(), 0, &face_) != 0) {
    std::fprintf(stderr, "cannot open font %s\n", path.c_str());
    face_ = nullptr;
    return false;
  }
  return true;
}

bool FontFace::load(int code, int pixel_size, GlyphShape& shape) {
  if (!face_ || FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixel_size)) != 0) return false;
  if (FT_Load_Char(face_, FT_ULong(code), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot g = face_->glyph;
  shape = GlyphShape{};
  // linearHoriAdvance is 16.16 fixed point, so the advance keeps its fraction: 1540096 / 65536 =
  // 23.5 pixels.
  shape.advance = double(g->linearHoriAdvance) / 65536.0;
  // A space ends here with success: empty stays true, but its advance is already set for the pen.
  if (g->format != FT_GLYPH_FORMAT_OUTLINE || g->outline.n_points == 0) return true;
  FT_BBox box;
  FT_Outline_Get_BBox(&g->outline, &box);
  shape.empty = false;
  // Outline coordinates are 26.6 fixed point, 64 units to the pixel: -96 becomes -1.5.
  shape.x_min = box.xMin / 64.0;
  shape.y_min = box.yMin / 64.0;
  shape.x_max = box.xMax / 64.0;
  shape.y_max = box.yMax / 64.0;
  return true;
}

void FontFace::render(AlphaImage& img, int bx, int by, int w, int h, double sx, double sy, double tx, double ty) {
  if (!face_ || w <= 0 || h <= 0) return;
  FT_Outline* outline = &face_->glyph->outline;
  if (outline->n_points == 0) return;
  FT_Matrix m;
  m.xx = FT_Fixed(std::lround(sx * 65536.0));
  m.xy = 0;
  m.yx = 0;
  m.yy = FT_Fixed(std::lround(sy * 65536.0));
  FT_Outline_Transform(outline, &m);
  // Moving after scaling keeps tx and ty in final pixels; the other order would scale them too.
  FT_Outline_Translate(outline, FT_Pos(std::lround(tx * 64.0)), FT_Pos(std::lround(ty * 64.0)));

  std::vector<unsigned char> buf(size_t(w) * size_t(h), 0);
  FT_Bitmap bm;
  std::memset(&bm, 0, sizeof bm);
  bm.rows = unsigned(h);
  bm.width = unsigned(w);
  // A positive pitch puts the top row first in the buffer, so the y-up outline lands upright in
  // the picture's downward rows.
  bm.pitch = w;
  bm.buffer = buf.data();
  bm.num_grays = 256;
  bm.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Outline_Get_Bitmap(lib_, outline, &bm);
  for (int y = 0; y < h; ++y) {
    int iy = by + y;
    if (iy < 0 || iy >= img.height) continue;
    for (int x = 0; x < w; ++x) {
      int ix = bx + x;
      if (ix < 0 || ix >= img.width) continue;
      float c = buf[size_t(y) * size_t(w) + size_t(x)] / 255.0f;
      img.at(ix, iy) = std::max(img.at(ix, iy), c);
    }
  }
}

double draw_text(FontFace& font, const std::string& text, int pixel_size, AlphaImage& img, double x, double baseline) {
  for (unsigned char ch : text) {
    GlyphShape s;
    // A character that fails to load is skipped and leaves the pen where it is.
    if (!font.load(ch, pixel_size, s)) continue;
    if (!s.empty) {
      int x0 = int(std::floor(x + s.x_min)) - 1, x1 = int(std::ceil(x + s.x_max)) + 1;
      // Rounding outward plus one pixel leaves room for soft edges. With baseline 100, y_max 12.3
      // and y_min -3.2 the box runs from 86 to 105, and render moves the outline up by 105 - 100 =
      // 5.
      int y_top = int(std::floor(baseline - s.y_max)) - 1, y_bot = int(std::ceil(baseline - s.y_min)) + 1;
      // Box lower-left corner (x0, y_bot) is outline point (0, 0).
      font.render(img, x0, y_top, x1 - x0, y_bot - y_top, 1.0, 1.0, x - x0, y_bot - baseline);
    }
    x += s.advance;
  }
  return x;
}

double text_width(FontFace& font, const std::string& text, int pixel_size) {
  double w = 0;
  for (unsigned char ch : text) {
    GlyphShape s;
    if (font.load(ch, pixel_size, s)) w += s.advance;
  }
  return w;
}

}  // namespace didovi::tools
