// glyph_sheet.h - one bitmap font: its 550 x 550 glyph sheet and glyph table.
//
// The fixed records (glyph_fixed_rows.h) keep their boxes and metrics and
// their glyphs are stretched to fill those boxes less the padding. Every other
// printable glyph gets a box from its outline at the font's pixel size plus
// the padding, and is packed into the free space of the sheet (over the free
// rectangles, trying a few fit rules and orders, then a pixel smaller em size
// until everything fits) with a gap to every other box, so mipmapping never
// mixes two glyphs. Metrics follow the fixed records: the
// top line is 87 pixels above the baseline, advances and offsets are rounded
// pixels, digits advance by the table's digit widths.
#pragma once

#include <string>

#include "glyph_fixed_rows.h"
#include "image_io.h"

namespace didovi::tools {

constexpr int kGlyphRowCount = 95;  // codes 32..126

struct GlyphRecord {
  int code, x, y, width, height, xoffset, yoffset, xadvance;
};

struct GlyphSheet {
  AlphaImage sheet;
  GlyphRecord rows[kGlyphRowCount];
  int pixel_size = 0;  // em size the packed glyphs were drawn at
};

// table: 1 (regular face) or 2 (bold face). Returns false with a message on failure.
bool build_glyph_sheet(const std::string& font_path, int table, GlyphSheet& out, std::string& error);

}  // namespace didovi::tools
