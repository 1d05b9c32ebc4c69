// font.cpp - glyph records to texture coordinates and text units.
#include "draw/font.h"

namespace didovi {

// Has to run before InitTextUVs, which reads the records and char_base set here. If a code occurs
// twice, the later row wins.
void FontInfo::LoadGlyphTable(const GlyphRow* rows, int count) {
  char_res_w = 550;
  char_res_h = 550;
  char_height = 120;
  char_base = 88;
  char_infos.fill(CharacterInfo{});
  has_record.fill(false);
  for (int i = 0; i < count; ++i) {
    const GlyphRow& r = rows[i];
    if (r.code < 0 || r.code >= NUM_TEXT_CHARS) continue;
    char_infos[r.code] = {r.x, r.y, r.width, r.height, r.xoffset, r.yoffset, r.xadvance};
    has_record[r.code] = true;
  }
}

void FontInfo::InitTextUVs(const GameAtlas& atl, int tex_index) {
  float L = 0, T = 0;
  if (tex_index >= 0 && tex_index < static_cast<int>(atl.coordinates.size())) {
    // Uses the raw rectangle and not left_top, which is inset for sheets other than entry 0 and
    // would shift those glyphs by a pixel.
    L = static_cast<float>(atl.coordinates[tex_index].left);
    T = static_cast<float>(atl.coordinates[tex_index].top);
  }
  const float aw = atl.width > 0 ? static_cast<float>(atl.width) : 1.0f;
  const float ah = atl.height > 0 ? static_cast<float>(atl.height) : 1.0f;
  // Keeps the divisions below valid when no glyph table has been loaded.
  const float base = char_base != 0 ? static_cast<float>(char_base) : 88.0f;
  for (int i = 0; i < NUM_TEXT_CHARS; ++i) {
    const CharacterInfo& ci = char_infos[i];
    const float x = static_cast<float>(ci.x), y = static_cast<float>(ci.y);
    const float w = static_cast<float>(ci.width), h = static_cast<float>(ci.height);
    text_left_top[i] = {(L + x) / aw, 1.0f - (T + y) / ah};
    text_right_bottom[i] = {(L + x + w) / aw, 1.0f - (T + y + h) / ah};
    text_width_height[i] = {w * 2.0f / base, h * 2.0f / base};
    text_offset[i] = {static_cast<float>(ci.xoffset) * 2.0f / base, static_cast<float>(ci.yoffset) * 2.0f / base};
    // With base 88, an advance of 44 pixels is 44 * 2 / 88 = 1 text unit. Codes without a record
    // hold zeros, so they get no size and no advance.
    text_advance[i] = static_cast<float>(ci.xadvance) * 2.0f / base;
  }
}

}  // namespace didovi
