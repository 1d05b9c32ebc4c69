// ui_element.cpp - creation, fade and death timer of one interface element,
// the drawing dispatch by type, and the text, box and title routines every
// element drawing shares.
#include "ui/ui_element.h"

#include <algorithm>
#include <cmath>

#include "core/qgame.h"
#include "draw/color_util.h"

namespace didovi {

using engine::Color;
using engine::Vec2;

// Both statics are shared by all elements and are not touched by Create, so their values outlive
// any one screen. SHOW_RESET makes DrawMainMenu add the icon that reports id 8.
int UIElement::TITLE_TAPS = 0;
bool UIElement::SHOW_RESET = false;

void UIElement::ResetStatics() {
  TITLE_TAPS = 0;
  SHOW_RESET = false;
}

// ============================================================================
// Life
// ============================================================================

void UIElement::Create(Vec2 pos, int slot, int sort_key, UIElementType t) {
  // Sets up one life of the element: it starts alive but fully transparent, and Update then raises
  // alpha. Fields a popup needs beyond the position, slot, sort key and type must be filled in
  // after this call, because their old values are wiped here.
  position = pos;
  type = t;
  element_num = slot;
  sort = sort_key;
  anim_state4 = 0;
  alive = true;
  alpha = 0;
  fade_in = true;
  fade_die = false;
  // StepAppearFlash sets this on the first full-alpha drawing, so clearing it here allows one
  // flash, and for the praise banner one round of sounds, per life.
  done_appearing = false;
  // Alpha gained or lost per unit of frame time: at 2 a complete fade takes 0.5.
  fade_speed = 2;
  // DrawAwesomePopup and DrawPopupCombo read this as a size factor. Left at 0, the praise text has
  // size 0.
  rotation = 0;
  // Has to be -1 rather than 0 to mean no timer for every type, since a score popup treats 0 as
  // already expired.
  death_timer = -1;
  // Full-width bars reach both edges of a landscape window too.
  SCREEN_W = game != nullptr ? game->BackdropHalfSize(1000, 0).x : 1000;
  display_string.clear();
  display_string2.clear();
  display_string3.clear();
  display_string4.clear();
}

// Moves alpha one step, then the death timer. An element that is fading out without fade_die stays
// alive at alpha 0 and can be shown again by setting fade_in.
void UIElement::Update() {
  const float dt = QGame::FRAMETIME_ACTUAL;
  if (fade_in) {
    if (alpha < 1) alpha = std::min(1.0f, alpha + fade_speed * dt);
  } else if (alpha > 0) {
    alpha = std::max(0.0f, alpha - fade_speed * dt);
  } else if (fade_die && alive) {
    // Reached only in an Update that starts with alpha already 0, so the element dies one Update
    // after it becomes invisible.
    alive = false;
    // The replay preview goes with the save-replay panel that shows it.
    if (type == UIElementType::SHARE_MENU && game != nullptr) game->gif_fade = 0;
  }
  // A score popup fades at a timer of 0; any other type reads 0 as "none".
  const bool counts = type == UIElementType::SCORE_POPUP ? death_timer > -1 : death_timer > 0;
  // The timer also runs during the fade in. With a fade speed of 2, a timer of 0.25 turns the
  // element round at an alpha of about 0.5, so it never reaches full alpha.
  if (counts) {
    death_timer = std::max(0.0f, death_timer - dt);
    // The clamp above lands on exactly 0, which makes the equality test reliable. Alpha was
    // already stepped in this call, so the fade out starts with the next one.
    if (death_timer == 0) {
      fade_in = false;
      fade_die = true;
    }
  }
}

// Must run after Create, which sets the type tested here and resets fade_speed to 2. At 4 the
// combo bar fades in 0.25 instead of 0.5.
void UIElement::PostInitialize() {
  if (type == UIElementType::COMBO_POPUP) fade_speed = 4;
}

// Only sets the flags: Update lowers alpha from wherever it stands and later clears alive. Calling
// it again during the fade changes nothing.
void UIElement::FadeAndDie() {
  fade_in = false;
  fade_die = true;
}

namespace {
// Distance still to slide, from 1 at alpha 0 down to 0 at alpha 1. At alpha 0.5, c is 1 - 0.707 =
// 0.293 and the result 0.086, so an item with an offset of 400 is about 34 from its place.
float Ease(float alpha) {
  const float k = std::clamp(1 - alpha, 0.0f, 1.0f);
  const float c = 1 - cosf(k * 3.14159265f / 2);
  return c * c;
}
}  // namespace

// The sign follows fade_in, so 300 * Appear() runs from 300 to 0 and then on to -300. The two
// halves meet without a jump only at alpha 1, where both are 0.
float UIElement::Appear() const { return fade_in ? Ease(alpha) : -Ease(alpha); }
float UIElement::AppearRev() const { return Ease(alpha); }

void UIElement::Draw() {
  // The drawings also test their buttons and request the backdrop, so an invisible element neither
  // reports taps nor asks for a backdrop.
  if (alpha <= 0) return;
  switch (type) {
    case UIElementType::BASIC_TEXT: DrawBasicText(); break;
    case UIElementType::GAME_OVER_POPUP: DrawGameOverPopup(); break;
    case UIElementType::MINOR_POPUP: DrawMinorPopup(); break;
    case UIElementType::GAME_TITLE: DrawGameTitle(); break;
    case UIElementType::MAIN_MENU: DrawMainMenu(); break;
    case UIElementType::OPTIONS_MENU: DrawOptionsMenu(); break;
    case UIElementType::GAME_OVER_MENU: DrawGameOverMenu(); break;
    case UIElementType::MORE_INFO_MENU: DrawMoreInfoMenu(); break;
    case UIElementType::SCORE_ADVANCE_MENU: DrawScoreAdvanceMenu(); break;
    case UIElementType::HIGH_SCORE_MENU: DrawHighScoreMenu(); break;
    case UIElementType::SHARE_MENU: DrawShareMenu(); break;
    case UIElementType::HUD: DrawHUD(); break;
    case UIElementType::SCORE_POPUP: DrawScorePopup(); break;
    case UIElementType::COMBO_POPUP: DrawPopupCombo(); break;
    case UIElementType::TUTORIAL_POPUP: DrawTutorialPopup(); break;
    case UIElementType::AWESOME_POPUP: DrawAwesomePopup(); break;
    case UIElementType::CUSTOM_MENU: DrawCustomMenu(); break;
    case UIElementType::ENJOY_MENU: DrawEnjoyMenu(); break;
    case UIElementType::LEAVE_MENU: DrawLeaveMenu(); break;
    case UIElementType::NOTIFICATION_MENU: DrawNotificationMenu(); break;
    default: break;
  }
}

// ============================================================================
// Text
// ============================================================================

void UIElement::SetFont(int n) {
  // The current font belongs to the game, not to the element, so it stays set for whatever is
  // drawn next. A number out of range keeps the font as it is.
  if (n >= 0 && n < QGame::NUM_FONTS) game->cur_font = &game->font[n];
}

namespace {
void AlignedString(QGame& g, std::string_view s, Vec2 p, float size, StringOffset align, const Color& c) {
  switch (align) {
    case StringOffset::LEFT: g.DrawStringAlignLeft(s, p, size, c); break;
    case StringOffset::CENTER: g.DrawStringAlignCenter(s, p, size, c); break;
    case StringOffset::RIGHT: g.DrawStringAlignRight(s, p, size, c); break;
  }
}
}  // namespace

void UIElement::DrawStringSmall(std::string_view s, Vec2 pos, float scale, StringOffset align, const Color& c,
                                float alpha_mod) {
  // The offset grows with the scale, so it keeps its proportion to the text. The alpha of c is
  // ignored in favour of the element's alpha times alpha_mod.
  const Vec2 p{pos.x + STRING_OFFSETX * scale, pos.y + STRING_OFFSETY * scale};
  AlignedString(*game, s, p, SMALL_STRING * scale, align, {c.r, c.g, c.b, alpha * alpha_mod});
}

void UIElement::DrawStringLarge(std::string_view s, Vec2 pos, float scale, StringOffset align, const Color& c,
                                float alpha_mod) {
  const Vec2 p{pos.x + 2 * STRING_OFFSETX * scale, pos.y + 2 * STRING_OFFSETY * scale};
  AlignedString(*game, s, p, LARGE_STRING * scale, align, {c.r, c.g, c.b, alpha * alpha_mod});
}

void UIElement::DrawStringSmallShadow(std::string_view s, Vec2 pos, float scale, StringOffset align,
                                      const Color& c, float alpha_mod) {
  const Color& k = game->C_black;
  const Vec2 p{pos.x + STRING_OFFSETX * scale + scale, pos.y + STRING_OFFSETY * scale + scale};
  // Drawn before the text so that it lies underneath. Alpha enters twice: at 0.5 the shadow has a
  // quarter of its full strength while the text has half, so it trails the text when fading in.
  AlignedString(*game, s, p, SMALL_STRING * scale, align, {k.r, k.g, k.b, alpha * (alpha * alpha_mod) * SHADOW_ALPHA});
  DrawStringSmall(s, pos, scale, align, c, alpha_mod);
}

void UIElement::DrawStringLargeShadow(std::string_view s, Vec2 pos, float scale, StringOffset align,
                                      const Color& c, float alpha_mod) {
  const Color& k = game->C_black;
  const Vec2 p{pos.x + 2 * STRING_OFFSETX * scale + SHADOW_OFF_LARGE.x * scale,
               pos.y + 2 * STRING_OFFSETY * scale + SHADOW_OFF_LARGE.y * scale};
  AlignedString(*game, s, p, LARGE_STRING * scale, align, {k.r, k.g, k.b, alpha * (alpha * alpha_mod) * SHADOW_ALPHA});
  DrawStringLarge(s, pos, scale, align, c, alpha_mod);
}

// ============================================================================
// Boxes, panels and title strips
// ============================================================================

void UIElement::DrawWideBox(Vec2 pos, float w, float h, const Color& c, float a, int sprite) {
  // w is doubled for the bar's middle part, so 190 gives 380. Unlike the text routines, this uses
  // a as given, and callers must multiply in the element's alpha themselves.
  game->DrawQuadBarHorizontal(pos, h, h, 2 * w, {c.r, c.g, c.b, a}, sprite);
}

void UIElement::DrawOutlineBackdrop(Vec2 pos, float h, float middle, const Color& c, int thickness) {
  // The thickness picks the sprite by number, so this depends on the order of the sprite
  // constants: thickness 1 gives sprite 3. The middle is not doubled here, unlike in DrawWideBox.
  game->DrawQuadBarHorizontal(pos, h, h, middle, {c.r, c.g, c.b, alpha}, thickness + 2);
}

void UIElement::DrawSimpleBackdrop(Vec2 pos, float h, float middle, const Color& c) {
  // Drawn 5 smaller than h, so that the outline DrawBackdrop adds at the full h surrounds the
  // fill.
  game->DrawQuadBarHorizontal(pos, h - 5, h - 5, middle, {c.r, c.g, c.b, alpha * 0.8f}, BOX_SOLID1);
}

void UIElement::DrawBackdrop(Vec2 pos, float h, float middle, const Color& c, const Color& c2) {
  DrawSimpleBackdrop(pos, h, middle, c);
  game->DrawQuadBarHorizontal(pos, h, h, middle, {c2.r, c2.g, c2.b, alpha}, BOX_OUTLINE2);
}

void UIElement::DrawPanel(Vec2 pos, float c, float w, float h) {
  const Color& wh = game->C_white;
  // The centre is filled, so a panel has to be drawn before its frames and contents or it would
  // cover them.
  game->DrawFrameFullCenter(pos, c, c, w, h, {wh.r, wh.g, wh.b, alpha}, BOX_SOLID2);
}

void UIElement::DrawFrame(Vec2 pos, float c, float w, float h, const Color& clr) {
  game->DrawFrameEmptyCenter(pos, c, c, w, h, {clr.r, clr.g, clr.b, alpha}, BOX_OUTLINE2);
}

void UIElement::DrawTitleSmall(Vec2 pos, std::string_view s, bool highlight) {
  DrawWideBox(pos, 157.5f, 20, game->C_hi5, alpha, BOX_SOLID1);
  // DrawStringSmall multiplies by alpha again, so the label fades with alpha squared: 0.25 when
  // the box is at 0.5.
  DrawStringSmall(s, pos, 0.5f, StringOffset::CENTER, highlight ? game->C_hi2 : game->C_gray5, alpha);
}

void UIElement::DrawTitleSmall2(Vec2 pos, std::string_view s, bool highlight) {
  DrawWideBox(pos, SCREEN_W, 13, game->C_gray8, alpha, BOX_SOLID2);
  DrawStringSmall(s, pos, 0.5f, StringOffset::CENTER, highlight ? game->C_hi2 : game->C_white, alpha);
}

void UIElement::DrawTitleMedium(Vec2 pos, std::string_view s1, std::string_view s2, float scale) {
  DrawWideBox(pos, SCREEN_W, 20, game->C_gray9, alpha * 0.8f, BOX_SOLID0);
  DrawWideBox(pos, SCREEN_W, 20, game->C_gray7, alpha * 0.9f, BOX_OUTLINE2);
  DrawStringSmall(s1, pos, scale, StringOffset::CENTER, game->C_hi3, 1);
  if (!s2.empty()) DrawTitleSmall2({pos.x, pos.y - 37}, s2, false);
}

void UIElement::DrawMinorHeader(Vec2 pos, std::string_view s) {
  DrawWideBox({pos.x, pos.y - 16}, SCREEN_W, 1, game->C_gray7, alpha, BOX_SOLID1);
  DrawWideBox(pos, SCREEN_W, 13, game->C_gray5, alpha, BOX_SOLID2);
  DrawWideBox({pos.x, pos.y + 16}, SCREEN_W, 1, game->C_gray7, alpha, BOX_SOLID1);
  DrawStringSmall(s, pos, 0.5f, StringOffset::CENTER, game->C_gray9, alpha);
}

void UIElement::DrawTitleLarge(Vec2 pos, std::string_view s1, std::string_view s2, float scale) {
  DrawWideBox(pos, SCREEN_W, 30, game->C_gray9, alpha * 0.8f, BOX_SOLID0);
  DrawWideBox(pos, SCREEN_W, 30, game->C_gray7, alpha * 0.9f, BOX_OUTLINE2);
  // A single title is centred; with two, they are aligned to the outer ends, 230 to each side of
  // the centre.
  if (s2.empty()) {
    DrawStringLargeShadow(s1, pos, scale, StringOffset::CENTER, game->C_hi3, 1);
    return;
  }
  DrawStringLargeShadow(s1, {pos.x - 230, pos.y}, scale, StringOffset::LEFT, game->C_hi3, 1);
  DrawStringLargeShadow(s2, {pos.x + 230, pos.y}, scale, StringOffset::RIGHT, game->C_hi3, 1);
}

void UIElement::DrawTitleSmallBright(Vec2 pos, std::string_view s) {
  DrawWideBox(pos, 190, 20, game->C_ha3, alpha, BOX_SOLID1);
  SetFont(1);
  DrawStringSmall(s, pos, 0.6f, StringOffset::CENTER, game->C_white, alpha);
  // Restores font 2 whatever was set before, so a caller working in another font must select it
  // again.
  SetFont(2);
}

void UIElement::DrawTitleSmallProgress(Vec2 pos, std::string_view s, float progress) {
  DrawWideBox(pos, 152.5f, 19, game->C_hi5, alpha, BOX_SOLID1);
  // The bar grows from the centre and its opacity ramps up over the first tenth: at 0.05 it is 7.6
  // wide by w and half as opaque as the strip. The width is not clamped, so progress should be
  // within 0 to 1, as DrawShareMenu ensures.
  DrawWideBox(pos, progress * 152.5f, 16, game->C_white, alpha * std::clamp(progress * 10, 0.0f, 1.0f), BOX_SOLID1);
  DrawStringSmall(s, pos, 0.5f, StringOffset::CENTER, game->C_hi3, alpha);
}

}  // namespace didovi
