// glyph_tables.h - the two glyph tables of the atlas fonts.
//
// The tables are generated at build time together with the glyph sheets they
// describe (tools/), so the metrics always match the pictures. Each holds the
// 95 printable codes 32..126 in order; all other codes have no record.
// Values are pixels of the 550 x 550 glyph sheet: the box's upper-left corner
// (x, y), its size, where it is drawn relative to the pen and the top line,
// and how far the pen moves.
#pragma once

namespace didovi {

struct GlyphRow {
  int code, x, y, width, height, xoffset, yoffset, xadvance;
};

constexpr int kGlyphFirstCode = 32;
constexpr int kGlyphCount = 95;  // codes 32..126

extern const GlyphRow kGlyphTable1[kGlyphCount];
extern const GlyphRow kGlyphTable2[kGlyphCount];

}  // namespace didovi
