// qgame_draw_text.cpp - one line of text in the current bitmap font, aligned left, right or centred.
//
// The pen starts at position.x + STRING_OFFSETX·scale (moved left by the
// whole advance for right alignment, by half of it for centring) and the
// glyph boxes hang from the top line position.y − STRING_OFFSETY·scale, so a
// capital sits roughly centred on position.y. Every character with a glyph
// record moves the pen by its advance; every visible one (not a space) is
// one quad when the batch has a free quad, so a full batch drops single
// characters and nothing after them is misplaced.
//
// Codes are read unsigned. Only the printable codes have records; any other
// code (control characters, 127 and up, each byte of a UTF-8 sequence, and
// 256 and above in 16-bit text) draws nothing and leaves the pen where it is.
#include "core/qgame.h"

namespace didovi {

using engine::Color;
using engine::Vec2;

namespace {

enum class Align { Left, Right, Center };

inline unsigned CodeOf(char ch) { return static_cast<unsigned char>(ch); }
inline unsigned CodeOf(char16_t ch) { return static_cast<unsigned>(ch); }

inline bool HasGlyph(const FontInfo& f, unsigned k) { return k < NUM_TEXT_CHARS && f.has_record[k]; }

template <class Str>
float Advance(const FontInfo& f, const Str& s, float scale) {
  float total = 0.0f;
  for (auto ch : s) {
    const unsigned k = CodeOf(ch);
    if (HasGlyph(f, k)) total += f.text_advance[k] * scale;
  }
  return total;
}

template <class Str>
void DrawLine(QGame& g, const Str& s, Vec2 position, float scale, const Color& c, Align align) {
  const FontInfo* f = g.cur_font;
  if (f == nullptr || s.empty()) return;
  float pen = position.x + QGame::STRING_OFFSETX * scale;
  if (align != Align::Left) {
    const float total = Advance(*f, s, scale);
    pen -= align == Align::Right ? total : 0.5f * total;
  }
  const float top = position.y - QGame::STRING_OFFSETY * scale;
  for (auto ch : s) {
    const unsigned k = CodeOf(ch);
    if (!HasGlyph(*f, k)) continue;
    if (k != 32 && g.FreeQuads() >= 1) {
      const float x0 = pen + f->text_offset[k].x * scale;
      const float x1 = x0 + f->text_width_height[k].x * scale;
      const float y0 = top + f->text_offset[k].y * scale;
      const float y1 = y0 + f->text_width_height[k].y * scale;
      const Vec2 lt = f->text_left_top[k], rb = f->text_right_bottom[k];
      g.PutRect(x0, y0, x1, y1, lt.x, lt.y, rb.x, rb.y, c);
    }
    pen += f->text_advance[k] * scale;
  }
}

}  // namespace

float QGame::StringAdvance(std::string_view s, float scale) const {
  return cur_font != nullptr ? Advance(*cur_font, s, scale) : 0.0f;
}

void QGame::DrawStringAlignLeft(std::string_view s, Vec2 position, float scale, const Color& c) {
  DrawLine(*this, s, position, scale, c, Align::Left);
}
void QGame::DrawStringAlignRight(std::string_view s, Vec2 position, float scale, const Color& c) {
  DrawLine(*this, s, position, scale, c, Align::Right);
}
void QGame::DrawStringAlignCenter(std::string_view s, Vec2 position, float scale, const Color& c) {
  DrawLine(*this, s, position, scale, c, Align::Center);
}
void QGame::DrawStringAlignLeft(std::u16string_view s, Vec2 position, float scale, const Color& c) {
  DrawLine(*this, s, position, scale, c, Align::Left);
}
void QGame::DrawStringAlignRight(std::u16string_view s, Vec2 position, float scale, const Color& c) {
  DrawLine(*this, s, position, scale, c, Align::Right);
}
void QGame::DrawStringAlignCenter(std::u16string_view s, Vec2 position, float scale, const Color& c) {
  DrawLine(*this, s, position, scale, c, Align::Center);
}

}  // namespace didovi
