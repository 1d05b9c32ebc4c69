// font_render.h - drawing TrueType outlines into coverage pictures.
//
// FontFace wraps one FreeType face. Glyphs are loaded unhinted as outlines at
// a pixel size, so their box (`ink`) and advance are exact fractions of a
// pixel; an outline can then be scaled and moved freely before it is
// rendered anti-aliased into a rectangle of a picture.
#pragma once

#include <string>

#include "image_io.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace didovi::tools {

struct GlyphShape {
  bool empty = true;                   // no outline (space)
  double x_min = 0, y_min = 0;         // ink box in pixels, y up from the baseline
  double x_max = 0, y_max = 0;
  double advance = 0;                  // pen advance in pixels
};

class FontFace {
 public:
  FontFace() = default;
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool open(const std::string& path);
  // Loads `code` at `pixel_size` pixels per em; the outline stays loaded for render().
  bool load(int code, int pixel_size, GlyphShape& shape);
  // Renders the loaded outline, scaled by (sx, sy) about the baseline origin and
  // then moved by (tx, ty) pixels (y up), into the box of `img` whose upper-left
  // corner is (bx, by) and size w x h; the box's lower-left corner is outline
  // point (0, 0). Coverage is combined with what is there by max.
  void render(AlphaImage& img, int bx, int by, int w, int h, double sx, double sy, double tx, double ty);

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

// Draws `text` with its baseline at y = baseline and its pen starting at x,
// at `pixel_size`; returns the pen position after the last character.
double draw_text(FontFace& font, const std::string& text, int pixel_size, AlphaImage& img, double x, double baseline);
double text_width(FontFace& font, const std::string& text, int pixel_size);

}  // namespace didovi::tools
