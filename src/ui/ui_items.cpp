// ui_items.cpp - the hit test and the item widgets.
//
// Items are not objects: a SelectAndDraw routine hit-tests its rectangle
// against the pointer and then draws the item, highlighted when its id is the
// controller's current `menu_selection`. A hit writes the id into
// `mouse_menu_selection`, so of overlapping items the one drawn last wins.
// A touch picks an item up only in its first three frames; afterwards it only
// keeps the item it already has, so sliding off cancels and sliding onto
// another item selects nothing. Greyed items and the items of an element that
// is fading out to die never report.
//
// Looks: every box is a wide bar (DrawWideBox); an item has a drop shadow
// (its box in black at 0.1, offset by SHADOW_OFFSET), a highlight ring (its
// box 2 units taller in C_hi4) under the box while selected, the box in C_hi3
// (C_hi5 selected, C_gray9 greyed) and white text or icon (C_gray7 at half
// alpha greyed). Every alpha is multiplied by the element's alpha.
#include <cmath>

#include "core/qgame.h"
#include "ui/ui_element.h"

namespace didovi {

using engine::Color;
using engine::Vec2;

// ============================================================================
// Hit test
// ============================================================================

void UIElement::TestMouseInRect(Vec2 pos, float half_w, float half_h, int id) {
  QGame& g = *game;
  if (ignore_input || g.mouse_highlighting) return;
  const float w = half_w + QGame::UI_TOUCH_BUFFER, h = half_h + QGame::UI_TOUCH_BUFFER;
  const Vec2 m = g.mouse_position;
  const bool inside = m.x >= pos.x - w && m.x < pos.x + w && m.y >= pos.y - h && m.y < pos.y + h;
  if (inside && (g.touch_frames < 4 || id == g.menu_selection)) g.mouse_menu_selection = id;
}

namespace {

struct ItemLook {
  Color box, text;
  float text_alpha;
};

ItemLook LookOf(const QGame& g, bool selected, bool greyed) {
  if (greyed) return {g.C_gray9, g.C_gray7, 0.5f};
  return {selected ? g.C_hi5 : g.C_hi3, g.C_white, 1};
}

}  // namespace

// Shadow, ring when selected, then the box itself.
static void ItemBox(UIElement& e, Vec2 pos, float w, float h, bool selected, const Color& box, int sprite) {
  QGame& g = *e.game;
  e.DrawWideBox(pos + UIElement::SHADOW_OFFSET, w, h, g.C_black, 0.1f * e.alpha, sprite);
  if (selected) e.DrawWideBox(pos, w, h + 2, g.C_hi4, e.alpha, sprite);
  e.DrawWideBox(pos, w, h, box, e.alpha, sprite);
}

// ============================================================================
// Selectable widgets
// ============================================================================

void UIElement::SelectAndDrawItem(std::string_view s, Vec2 pos, int id, bool greyed, bool left_align) {
  if (!greyed && !fade_die) TestMouseInRect(pos, 175, 40, id);
  DrawSmallItem(s, pos, id == game->menu_selection, greyed, left_align);
}

void UIElement::SelectAndDrawLargeItem(std::string_view s, Vec2 pos, int id, bool greyed) {
  if (!greyed && !fade_die) TestMouseInRect(pos, 215, 50, id);
  DrawLargeItem(s, pos, id == game->menu_selection, greyed);
}

void UIElement::SelectAndDrawBlankItem(std::string_view s, Vec2 pos, int id, bool greyed) {
  if (!greyed && !fade_die) TestMouseInRect(pos, 95, 40, id);
  DrawBlankItem(s, pos, id == game->menu_selection, greyed);
}

void UIElement::SelectAndDrawIconItem(int sprite, Vec2 pos, int id, bool greyed, bool large, bool fat) {
  const float a = large ? 40.0f : 30.0f;
  if (!greyed && !fade_die) TestMouseInRect(pos, a + (fat ? 50.0f : 20.0f), a, id);
  DrawIconItem(sprite, pos, id == game->menu_selection, greyed, large, fat);
}

void UIElement::SelectAndDrawXItem(Vec2 pos, int id, bool greyed) {
  if (!greyed && !fade_die) TestMouseInRect(pos, 28, 30, id);
  DrawXItem(pos, id == game->menu_selection, greyed);
}

void UIElement::SelectAndDrawMiniItem(std::string_view s, Vec2 pos, int id, bool greyed, bool large, bool fat) {
  if (!greyed && !fade_die) TestMouseInRect(pos, fat ? 65.0f : 45.0f, 30, id);
  DrawMiniItem(s, pos, id == game->menu_selection, greyed, large, fat);
}

void UIElement::SelectAndDrawScaleOptionItem(std::string_view s, Vec2 pos, int id, int level) {
  QGame& g = *game;
  if (!fade_die) TestMouseInRect(pos, 175, 40, id);
  DrawSmallItem(s, pos, id == g.menu_selection, false, true);
  const bool on = level > 0;
  DrawWideBox({pos.x + 120, pos.y}, 15, 23, g.C_white, alpha, BOX_SOLID1);
  DrawWideBox({pos.x + 120, pos.y}, 15, 21, on ? g.C_ha3 : g.C_gray5, alpha, BOX_SOLID1);
  const Vec2 knob{pos.x + (on ? 135.0f : 105.0f), pos.y};
  g.DrawQuadUI(knob, 19, 19, on ? g.C_ha2 : g.C_gray8, alpha, BOX_SOLID1);
  g.DrawQuadUI(knob, 17, 17, g.C_white, alpha, BOX_SOLID1);
}

void UIElement::SelectAndDrawColorItem(Vec2 pos, int id, const Color& c1, const Color& c2, bool greyed, bool active) {
  if (!greyed && !fade_die) TestMouseInRect(pos, 28, 30, id);
  DrawColorItem(pos, c1, c2, id == game->menu_selection, greyed, active);
}

// ============================================================================
// Drawing halves
// ============================================================================

void UIElement::DrawSmallItem(std::string_view s, Vec2 pos, bool selected, bool greyed, bool left_align) {
  const ItemLook look = LookOf(*game, selected, greyed);
  ItemBox(*this, pos, 140, 37, selected, look.box, ROUNDED3);
  if (left_align) DrawStringSmall(s, {pos.x - 150, pos.y}, 0.8f, StringOffset::LEFT, look.text, look.text_alpha);
  else DrawStringSmall(s, pos, 0.8f, StringOffset::CENTER, look.text, look.text_alpha);
}

void UIElement::DrawLargeItem(std::string_view s, Vec2 pos, bool selected, bool greyed) {
  const ItemLook look = LookOf(*game, selected, greyed);
  ItemBox(*this, pos, 170, 47, selected, look.box, ROUNDED3);
  DrawStringSmall(s, pos, 1, StringOffset::CENTER, look.text, look.text_alpha);
}

void UIElement::DrawBlankItem(std::string_view s, Vec2 pos, bool selected, bool greyed) {
  QGame& g = *game;
  const Color& c = greyed ? g.C_gray8 : (selected ? g.C_hi3 : g.C_gray5);
  SetFont(1);
  DrawStringSmall(s, pos, 0.7f, StringOffset::CENTER, c, greyed ? 0.05f : 1.0f);
  SetFont(2);
  DrawWideBox(pos, 120, 35, c, alpha * (greyed ? 0.1f : 0.5f), BOX_OUTLINE1);
}

void UIElement::DrawIconItem(int sprite, Vec2 pos, bool selected, bool greyed, bool large, bool fat) {
  const ItemLook look = LookOf(*game, selected, greyed);
  ItemBox(*this, pos, fat ? 50.0f : 20.0f, large ? 41.0f : 27.0f, selected, look.box, large ? ROUNDED3 : ROUNDED4);
  const float q = large ? 33.0f : 23.0f;
  game->DrawQuadUI(pos, q, q, look.text, alpha * look.text_alpha, sprite);
}

void UIElement::DrawXItem(Vec2 pos, bool selected, bool greyed) {
  const ItemLook look = LookOf(*game, selected, greyed);
  ItemBox(*this, pos, 0, 27, selected, look.box, ROUNDED3);
  constexpr float kPi = 3.14159265f;
  game->DrawQuadUIRotatedInner(pos, 4, 25, kPi / 4, look.text, alpha * look.text_alpha, BOX_SOLID0, 0.9f);
  game->DrawQuadUIRotatedInner(pos, 4, 25, 3 * kPi / 4, look.text, alpha * look.text_alpha, BOX_SOLID0, 0.9f);
}

void UIElement::DrawMiniItem(std::string_view s, Vec2 pos, bool selected, bool greyed, bool large, bool fat) {
  const ItemLook look = LookOf(*game, selected, greyed);
  ItemBox(*this, pos, fat ? 40.0f : 20.0f, large ? 37.0f : 27.0f, selected, look.box, ROUNDED3);
  DrawStringSmall(s, pos, 0.6f, StringOffset::CENTER, look.text, look.text_alpha);
}

void UIElement::DrawColorItem(Vec2 pos, const Color& c1, const Color& c2, bool selected, bool greyed, bool active) {
  QGame& g = *game;
  DrawWideBox(pos, 0, 45, g.C_black, alpha * 0.2f, BOX_SOLID2);
  if (active) DrawWideBox(pos, 0, 33, g.C_hi1, alpha, BOX_OUTLINE1);
  DrawWideBox(pos, 0, 30, selected ? g.C_hi5 : g.C_hi3, alpha * (greyed ? 0.3f : 1.0f), BOX_OUTLINE1);
  DrawWideBox(pos, 0, 25, selected ? g.C_hi3 : g.C_gray9, alpha, BOX_SOLID0);
  const float sa = greyed ? 0.5f : 1.0f;
  const Vec2 left{pos.x - 7, pos.y}, right{pos.x + 7, pos.y};
  const Vec2 off{1, 1};
  g.DrawQuadUIInner(left + off, 6, 20, g.C_black, alpha * (greyed ? 0.1f : 0.3f), BOX_SOLID0, 0.9f);
  g.DrawQuadUIInner(left, 6, 20, c1, alpha * sa, BOX_SOLID0, 0.9f);
  g.DrawQuadUIInner(right + off, 6, 20, g.C_black, alpha * (greyed ? 0.1f : 0.3f), BOX_SOLID0, 0.9f);
  g.DrawQuadUIInner(right, 6, 20, c2, alpha * sa, BOX_SOLID0, 0.9f);
}

void UIElement::DrawColorAdjuster(Vec2 pos, int base_id) {
  SelectAndDrawMiniItem("--", {pos.x - 165, pos.y}, base_id + 3, false, false, false);
  SelectAndDrawMiniItem("-", {pos.x - 55, pos.y}, base_id + 2, false, false, false);
  SelectAndDrawMiniItem("+", {pos.x + 55, pos.y}, base_id + 1, false, false, false);
  SelectAndDrawMiniItem("++", {pos.x + 165, pos.y}, base_id, false, false, false);
}

}  // namespace didovi
