// glyph_fixed_rows.h - glyph records that are fixed in advance.
//
// A few records of each glyph table are fixed values that the drawing code and
// its tests rely on; the generator keeps each such record exactly and renders
// its glyph into exactly that box. Every other glyph is laid out by the
// generator around them. Values: code, x, y, width, height, xoffset, yoffset,
// xadvance, in pixels of the 550 x 550 glyph sheet.
#pragma once

namespace didovi::tools {

struct FixedGlyph {
  int code, x, y, width, height, xoffset, yoffset, xadvance;
};

constexpr int kFixedGlyphCount = 13;

// Table 1: DejaVu Sans (fonts 0 and 1).
constexpr FixedGlyph kFixedGlyphs1[kFixedGlyphCount] = {
    {32, 12, 87, 5, 3, -2, 118, 22},    {33, 529, 0, 15, 65, 7, 25, 29},
    {44, 131, 480, 18, 24, 1, 77, 23},  {46, 291, 458, 15, 14, 4, 76, 23},
    {48, 498, 72, 46, 68, 3, 23, 52},   {49, 225, 353, 29, 64, 6, 25, 52},
    {65, 295, 218, 65, 64, -1, 25, 63}, {77, 226, 220, 67, 64, 6, 25, 79},
    {87, 135, 221, 89, 64, -1, 25, 87}, {97, 90, 432, 41, 46, 2, 44, 48},
    {103, 383, 142, 47, 66, 3, 44, 55}, {106, 12, 0, 23, 85, -4, 25, 23},
    {126, 216, 469, 48, 16, 5, 53, 58},
};

// Table 2: DejaVu Sans Bold (font 2).
constexpr FixedGlyph kFixedGlyphs2[kFixedGlyphCount] = {
    {32, 542, 71, 5, 3, -2, 118, 22},   {33, 321, 219, 21, 65, 5, 25, 31},
    {44, 524, 409, 24, 27, 0, 73, 26},  {46, 525, 384, 22, 19, 2, 71, 26},
    {48, 433, 72, 53, 68, 2, 23, 57},   {49, 44, 433, 38, 64, 4, 25, 57},
    {65, 0, 301, 70, 64, -3, 25, 64},   {77, 440, 211, 74, 64, 5, 25, 84},
    {87, 344, 219, 94, 64, -2, 25, 90},  {97, 431, 417, 45, 48, 1, 42, 50},
    {103, 488, 71, 52, 68, 2, 42, 58},  {106, 18, 0, 28, 89, -5, 21, 26},
    {126, 389, 519, 49, 19, 5, 53, 58},
};

// Bounds every table keeps.
constexpr int kGlyphSheetSize = 550;
constexpr int kMinYOffset = 18, kMaxYOffset = 118;
constexpr int kMinAdvance1 = 20, kMaxAdvance1 = 87;
constexpr int kMinAdvance2 = 22, kMaxAdvance2 = 90;

// Digit advances: table 1 gives 3 and 4 a little more room than the others.
constexpr int digit_advance(int table, int digit) {
  if (table == 2) return 57;
  return (digit == 3 || digit == 4) ? 53 : 52;
}

}  // namespace didovi::tools
