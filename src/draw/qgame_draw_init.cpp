// qgame_draw_init.cpp - the controller's drawing resources, built once at start-up.
//
// InitAtlasUVs builds atlas 0 (rectangles, texture coordinates, names) and
// then the three fonts: fonts 0 and 1 from glyph table 1 on sheet
// GAMEFONT1_0, font 2 from glyph table 2 on sheet GAMEFONT2_0. Font 2 is
// current afterwards.
#include "core/qgame.h"

#include "draw/glyph_tables.h"

namespace didovi {

// Bounds of the texture-quality choice: 0 low resolution, 1 high.
static constexpr int kTextureMin = 0;
static constexpr int kTextureMax = 1;
static constexpr int kTextureMaxUI = 1;

void QGame::InitAtlasUVs() {
  InitAtlas0(atlas[0]);
  atlas[0].InitAtlasInfo();
  FillAtlas0Names(atlas[0]);
  cur_atlas = &atlas[0];

  InitCharInfo1(font[0]);
  font[0].InitTextUVs(atlas[0], GAMEFONT1_0);
  InitCharInfo1(font[1]);
  font[1].InitTextUVs(atlas[0], GAMEFONT1_0);
  InitCharInfo2(font[2]);
  font[2].InitTextUVs(atlas[0], GAMEFONT2_0);
  cur_font = &font[2];
}

void QGame::InitAtlas0(GameAtlas& a) { FillAtlas0(a); }

void QGame::InitCharInfo1(FontInfo& font_info) { font_info.LoadGlyphTable(kGlyphTable1, kGlyphCount); }

void QGame::InitCharInfo2(FontInfo& font_info) { font_info.LoadGlyphTable(kGlyphTable2, kGlyphCount); }

int QGame::ConvertTexture0(std::string_view temp_name, int /*temp_idx*/) { return AtlasIndex0FromName(temp_name); }

int QGame::NextTexture(int i) { return i + 1 > kTextureMax ? kTextureMin : i + 1; }

int QGame::NextTextureUI(int i) { return i + 1 > kTextureMaxUI ? kTextureMin : i + 1; }

}  // namespace didovi
