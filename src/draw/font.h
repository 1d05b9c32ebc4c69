// font.h - bitmap fonts: glyph records and the per-code tables the text drawers read.
//
// A font is one glyph sheet (a 550 x 550 sprite of the atlas) plus a record per
// character code: the glyph's box in the sheet, where it is drawn relative to
// the pen and the top line, and how far the pen moves. Only the 95 printable
// codes 32..126 have records; every other code has none and draws nothing.
//
// At start-up `FontInfo::InitTextUVs` turns the pixel records into:
//   text_left_top / text_right_bottom  texture coordinates of the glyph box
//   text_width_height, text_offset     box size and offset in text units
//   text_advance                       pen advance in text units
// One text unit is char_base / 2 sheet pixels (44 for both typefaces), so text
// drawn at scale s is s game units per text unit.
//
// Fonts 0 and 1 use glyph table 1 on sheet GAMEFONT1_0; font 2 uses glyph
// table 2 on sheet GAMEFONT2_0.
#pragma once
#include <array>
#include <cstdint>

#include "draw/atlas.h"
#include "draw/glyph_tables.h"
#include "engine/types.h"

namespace didovi {

constexpr int NUM_TEXT_CHARS = 256;
constexpr int NUM_FONTS = 3;

// One glyph, in pixels of its sheet.
struct CharacterInfo {
  int32_t x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
};

struct FontInfo {
  std::array<CharacterInfo, NUM_TEXT_CHARS> char_infos{};
  // Codes that got a record from their glyph table; the rest draw nothing.
  std::array<bool, NUM_TEXT_CHARS> has_record{};
  int char_res_w = 0, char_res_h = 0;  // sheet size; kept, not used by the layout
  int char_height = 0;                 // line height in pixels; kept, not used by the layout
  int char_base = 0;                   // baseline in pixels; sets the text unit

  std::array<engine::Vec2, NUM_TEXT_CHARS> text_left_top{};
  std::array<engine::Vec2, NUM_TEXT_CHARS> text_right_bottom{};
  std::array<engine::Vec2, NUM_TEXT_CHARS> text_width_height{};
  std::array<engine::Vec2, NUM_TEXT_CHARS> text_offset{};
  std::array<float, NUM_TEXT_CHARS> text_advance{};

  // Header of both typefaces (550 x 550 sheet, line 120, base 88), all records
  // cleared, then the given rows set. Rows whose code is outside 0..255 are skipped.
  void LoadGlyphTable(const GlyphRow* rows, int count);

  // Derives the five per-code tables from the records and the raw pixel
  // rectangle (without inset) of sheet sprite tex_index of atlas atl.
  // An out-of-range tex_index leaves the sheet at the texture's origin.
  void InitTextUVs(const GameAtlas& atl, int tex_index);
};

}  // namespace didovi
