// ui_draw_hud.cpp - the drawings of the in-game HUD and of the popups.
//
// The HUD shows the score and level header, the danger banner and six
// buttons: back 9, drop 3, undo 5, hint 4, skip tutorial 6 and pause 0 (what
// they do is the gameplay flow's HUD update). Under the pause, enjoy and quit
// dialogs it is drawn but reports nothing (`ignore_input` for the frame).
//
// Popups: the score gain, the praise banner (size factor `rotation`), the
// combo bar, two-line minor banners, three-line tutorial boxes, the
// "SAVING..." notice. The appear flash `anim_state4` is set to 1 on the first
// drawn frame at full alpha and decays with the drawing, not the logic.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/qgame.h"
#include "core/qglobal.h"
#include "draw/color_util.h"
#include "engine/random.h"
#include "ui/ui_element.h"

namespace didovi {

using engine::Color;
using engine::Vec2;

namespace {
constexpr StringOffset C = StringOffset::CENTER, R_ = StringOffset::RIGHT;
}

// ============================================================================
// HUD
// ============================================================================

void UIElement::DrawHUD() {
  QGame& g = *game;
  const float A = Appear(), R = AppearRev();
  const bool tutorial = g.tutorial_state < TutorialState::DONE;

  // 1. Under dialogs the buttons are drawn but report nothing.
  ignore_input = g.paused || g.game_state == GameState::GS_ENJOY || g.game_state == GameState::GS_LEAVE_GAME;

  // 2. Header.
  const float hx = 300 * A;
  if (tutorial) {
    SetFont(1);
    DrawStringSmall("HOW TO PLAY", {hx, QGame::UI_TOP + 40}, 0.8f, C, g.C_gray5, 1);
    DrawStringSmall(QGame::GAME_NAME, {hx, QGame::UI_TOP + 10}, 0.4f, C, g.C_gray5, 1);
  } else {
    const float f = g.score_flash > 1 ? sqrtf(g.score_flash) : g.score_flash;
    DrawStringSmall(QUtility::ConvertToScore(g.game_score), {hx, QGame::UI_TOP + 40}, 0.8f + 0.2f * f, C, g.C_gray5,
                    1);
    SetFont(1);
    char level[40];  // drawn every frame of play: no heap string
    std::snprintf(level, sizeof level, "DIFFICULTY LEVEL %d", std::min(g.display_level, 50));
    DrawStringSmall(level, {hx, QGame::UI_TOP + 10}, 0.5f, C, g.C_gray5, 1);
  }
  SetFont(2);

  // 3. Danger banner at the height of the top row.
  if (g.danger_fade > 0) {
    const float t = engine::Random::Range(0.0f, 0.5f);
    const Color c = BlendColor(g.C_danger1, g.C_danger2, t);
    const Vec2 p{300 * R, -483};
    DrawWideBox(p, 241.5f, 36.57f, c, alpha * g.danger_fade * (0.7f + 0.3f * g.pulse_out2), BOX_OUTLINE1);
    DrawStringSmallShadow("!!!", p, 1.1f + 0.05f * g.pulse_out2, C, c, g.danger_fade);
  }

  // 4. Back, drop, undo and hint with their badges.
  const Vec2 back{QGame::UI_LEFT + 80 + 200 * A, QGame::UI_TOP + 35};
  const Vec2 drop{200 * A, QGame::UI_BOTTOM - 20};
  const Vec2 undo{QGame::UI_RIGHT - 130 + 200 * A, QGame::UI_BOTTOM - 20};
  const Vec2 hint{QGame::UI_LEFT + 130 + 200 * A, QGame::UI_BOTTOM - 20};
  SelectAndDrawIconItem(ICON_BACK2, back, 9, tutorial, false, false);
  SelectAndDrawIconItem(ICON_DROP1, drop, 3, tutorial, true, false);
  const bool undo_grey = !g.grid_save_undo.is_valid || g.tutorial_state < TutorialState::CLEARED_2_LINES;
  SelectAndDrawIconItem(ICON_RESTORE1, undo, 5, undo_grey, true, true);
  DrawCounterIcon(undo, g.undo_counter < 1 ? -1 : g.undo_counter, g.menu_selection == 5, undo_grey);
  const bool hint_grey = g.tutorial_state < TutorialState::COLOR_LINE;
  SelectAndDrawIconItem(ICON_HINT2, hint, 4, hint_grey, true, true);
  DrawCounterIcon(hint, g.hint_counter < 1 ? -1 : g.hint_counter, g.menu_selection == 4, hint_grey);

  // 5. The tutorial hand points at the hint button in the colour-line step.
  if (g.tutorial_state == TutorialState::COLOR_LINE && g.grid->state == GridState::READY && QGame::HINT_COL == -1) {
    g.tutorial_cycle = fmodf(g.tutorial_cycle + 0.09f, 2 * 3.14159265f);
    g.DrawTutorialHand(hint, alpha, false, 0);
  }

  // 6. Skip tutorial, then pause.
  const float f = g.skip_tut_fade;
  if (f > 0 && QGame::SV_TUT_SHOW_SKIP >= 1) {
    const float k = 1 - f;
    SelectAndDrawItem("SKIP TUTORIAL", {0, QGame::UI_TOP - 250 + 285 * (1 - k * k)}, 6, false);
  }
  SelectAndDrawIconItem(ICON_PAUSE1, {QGame::UI_RIGHT - 80 + 200 * A, QGame::UI_TOP + 35}, 0, false, false, false);

  // 7.
  ignore_input = false;

  // 8. White veil while a rewarded video for a refill is awaited.
  if (g.menu_state > 5) ad_transition = std::min(1.0f, ad_transition + 2 * QGame::FRAMETIME_ACTUAL);
  else ad_transition = std::max(0.0f, ad_transition - QGame::FRAMETIME_ACTUAL);
  DrawAdTransition();
}

void UIElement::DrawCounterIcon(Vec2 pos, int count, bool selected, bool greyed) {
  QGame& g = *game;
  const Vec2 c{pos.x + 85, pos.y - 35};
  const Color& rim = selected ? g.C_ha2 : g.C_white;
  const Color& fill = greyed ? g.C_gray8 : (selected ? g.C_white : g.C_ha2);
  g.DrawQuadUI(c, 20, 20, rim, alpha, CIRCLE1);
  g.DrawQuadUI(c, 17, 17, fill, alpha, CIRCLE1);
  if (count == -1) g.DrawQuadUI(c, 14, 14, rim, alpha, ICON_WATCH1);
  else DrawStringSmall(std::to_string(count), c, 0.6f, C, rim, 1);
}

void UIElement::DrawAdTransition() {
  if (ad_transition <= 0) return;
  const engine::Vec2 veil = game->BackdropHalfSize(1000, 1000);
  game->DrawQuadUI(position, veil.x, veil.y, game->C_white, ad_transition * 0.95f * alpha, BOX_SOLID0);
}

// ============================================================================
// Popups
// ============================================================================

void UIElement::StepAppearFlash(float decay) {
  if (fade_in && alpha >= 1 && !done_appearing) {
    anim_state4 = 1;
    done_appearing = true;
  } else {
    anim_state4 = std::max(0.0f, anim_state4 - decay * QGame::FRAMETIME_ACTUAL);
  }
}

void UIElement::DrawScorePopup() {
  StepAppearFlash(2);
  SetFont(1);
  DrawStringSmall(display_string, {position.x + 195, position.y + 30}, 0.5f, R_, game->C_ha3, 1);
  SetFont(2);
}

void UIElement::DrawAwesomePopup() {
  QGame& g = *game;
  const float s = rotation;
  const bool was_done = done_appearing;
  StepAppearFlash(2);
  if (done_appearing && !was_done) {
    g.PlayCue(SoundEffect::_goodjob, 0.5f * s, 0.2f * s);
    g.PlayCue(SoundEffect::_goodjob, 0.7f * s - 1, 0.2f * s + 0.25f);
    if (s > 1.195f) g.PlayCue(SoundEffect::_goodjob, 0.7f * s - 1, 0.2f * s - 0.25f);
  }
  const float a2 = alpha * alpha;
  const float h = fade_in ? 63 * (1 + (s - 1) * (1 - a2)) : 63.0f;
  const Color c = BlendColor(g.C_hi4, g.C_hi2, anim_state4);
  g.DrawQuadUI(position, SCREEN_W, h, c, alpha, BOX_SOLID0);
  const float k = fade_in ? 1.5f - 0.5f * a2 : 1.0f;
  DrawStringSmall(display_string, position, 1.1f * s * k, C, g.C_white, 1);
}

void UIElement::DrawMinorPopup() {
  QGame& g = *game;
  StepAppearFlash(2);
  const float A = Appear();
  g.DrawQuadUI(position, SCREEN_W, 32, BlendColor(g.C_hi3, g.C_hi5, anim_state4), alpha, BOX_SOLID0);
  DrawStringSmall(display_string, {position.x + 600 * A, position.y}, 0.8f, C, g.C_white, 1);
  if (!display_string2.empty()) {
    const Vec2 p{position.x + 400 * A, position.y - 50};
    // A second line longer than the box widens it, so it never runs out
    // white onto a white panel behind the banner.
    const float half = std::max(142.5f, 0.5f * g.StringAdvance(display_string2, SMALL_STRING * 0.6f) + 4);
    DrawWideBox(p, half, 15, g.C_gray7, alpha, BOX_SOLID1);
    DrawStringSmall(display_string2, p, 0.6f, C, g.C_white, 1);
  }
}

void UIElement::DrawPopupCombo() {
  QGame& g = *game;
  StepAppearFlash(2.5f);
  const float s = rotation;
  g.DrawQuadUI(position, SCREEN_W, 12 * s + 16, BlendColor(g.C_hi4, g.C_hi2, anim_state4), alpha, GRADIENT_LR);
  DrawStringSmall(display_string, {position.x + 800 * Appear(), position.y}, s + 0.6f + 0.05f * anim_state4, C,
                  g.C_white, 1);
}

void UIElement::DrawTutorialPopup() {
  QGame& g = *game;
  const float x = 200 * Appear(), y = position.y;
  DrawWideBox({x + 5, y + 5}, 179.2f, 80, g.C_black, alpha * 0.15f, BOX_SOLID0);
  DrawWideBox({x, y}, 179.2f, 80, g.C_tut2, alpha, BOX_SOLID0);
  DrawWideBox({x, y}, 179.2f, 81, g.C_tut3, alpha, BOX_OUTLINE1);
  if (display_string.empty()) {
    DrawStringSmall(display_string2, {x, y - 20}, 0.6f, C, g.C_white, 1);
    DrawStringSmall(display_string3, {x, y + 20}, 0.6f, C, g.C_white, 1);
  } else {
    DrawStringSmall(display_string, {x, y - 40}, 0.6f, C, g.C_white, 1);
    DrawStringSmall(display_string2, {x, y}, 0.6f, C, g.C_white, 1);
    DrawStringSmall(display_string3, {x, y + 40}, 0.6f, C, g.C_white, 1);
  }
}

void UIElement::DrawBasicText() {
  DrawOutlineBackdrop(position, 15, 250, game->C_gray5, 1);
  DrawStringSmall(display_string, position, 0.5f, C, game->C_gray5, 1);
}

void UIElement::DrawGameOverPopup() {
  DrawWideBox(position, 200, 35, game->C_gray9, alpha, BOX_SOLID1);
  DrawStringLarge("GAME OVER", position, 0.6f, C, game->C_hi3, 1);
}

}  // namespace didovi
