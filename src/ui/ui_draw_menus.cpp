// ui_draw_menus.cpp - the drawings of the menu screens and dialogs.
//
// Every screen is one element at the screen centre; its items slide in with
// the element's alpha: x = base + k * A (Appear: in from one side, out to the
// other) or base + k * R (AppearRev: in from and out to the same side).
// Panels are nine-slice frames: a filled panel (corners c, inner w x h) in
// white, framed by one or two empty frames. Drawings that sit over the board
// request the interface backdrop (`ui_bg`, and `ui_bg_dark` for its darker
// tint), which the scene drawing fades in over the following frames.
// Labels are in font 2 unless drawn in font 1; font 2 is restored after.
//
// The ids each screen reports are acted on by its update (ui/qgame_menus.cpp;
// the game-over menu's by the gameplay flow).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/qgame.h"
#include "core/qglobal.h"
#include "engine/device.h"
#include "host/engine_camera.h"
#include "ui/ui_element.h"

namespace didovi {

using engine::Color;
using engine::Vec2;

namespace {
constexpr StringOffset L = StringOffset::LEFT, C = StringOffset::CENTER, R_ = StringOffset::RIGHT;
}

// ============================================================================
// Main menu and title
// ============================================================================

void UIElement::DrawMainMenu() {
  QGame& g = *game;
  const float A = Appear(), R = AppearRev();
  g.ui_bg = true;
  ignore_input = g.game_state == GameState::GS_LEAVE_GAME;  // under the quit dialog
  SelectAndDrawLargeItem(g.grid_save_main.is_valid ? "CONTINUE" : "PLAY NOW", {500 * A, 300}, 0, false);
  if (g.high_scores[0].score > 0) SelectAndDrawItem("HIGH SCORES", {400 * A, 456}, 5, false);
  SetFont(1);
  DrawStringSmall("CORVIX STUDIOS", {300 * A, QGame::UI_BOTTOM}, 0.5f, C, g.C_gray5, 1);
  SetFont(2);
  if (SHOW_RESET)
    SelectAndDrawIconItem(ICON_RESTORE1, {QGame::UI_RIGHT - 80 + 200 * R, QGame::UI_BOTTOM}, 8, false, false, false);
  ignore_input = false;
}

void UIElement::DrawGameTitle() {
  QGame& g = *game;
  const float A = Appear();
  const Vec2 veil = g.BackdropHalfSize(1000, 1000);
  g.DrawQuadUI(position, veil.x, veil.y, g.C_gray9, 0.8f * alpha, BOX_SOLID0);
  // The logo reports taps even while the title fades out.
  const Vec2 logo{150 * A, QGame::UI_TOP + 400};
  ignore_input = g.game_state == GameState::GS_LEAVE_GAME;  // under the quit dialog
  TestMouseInRect(logo, 40, 40, 7);
  ignore_input = false;
  g.DrawSpriteUI(logo, 0.27f, 0.27f, g.C_white, alpha * alpha, DIDOVI_LOGO1);
  const int best = g.high_scores[0].score;
  if (best > 0) {
    DrawStringSmall(QUtility::ConvertToScore(best), {300 * A, QGame::UI_TOP + 250}, 1, C, g.C_gray5, 1);
    SetFont(1);
    DrawStringSmall("TOP SCORE", {350 * A, QGame::UI_TOP + 215}, 0.5f, C, g.C_gray5, 1);
    SetFont(2);
  }
}

// ============================================================================
// Dialogs: quit, enjoy-the-game, notifications
// ============================================================================

// The three dialogs: a white panel in two frames, a title and two buttons,
// the affirmative one (0) above "no" (9).
static void DrawDialog(UIElement& e, float w, float frame_w, Vec2 title_at, StringOffset title_align,
                       std::string_view title, const Color& title_color, std::string_view yes, std::string_view no,
                       float no_y) {
  QGame& g = *e.game;
  const float x = 400 * e.AppearRev();
  e.DrawPanel({x, 0}, 25, w, 500);
  e.DrawFrame({x, 0}, 26, w, 500, g.C_gray8);
  e.DrawFrame({x, 0}, 32, frame_w, 420, g.C_gray9);
  e.SetFont(1);
  e.DrawStringSmall(title, {x + title_at.x, title_at.y}, 0.8f, title_align, title_color, 1);
  e.SetFont(2);
  e.SelectAndDrawItem(yes, {x, 0}, 0, false);
  e.SelectAndDrawItem(no, {x, no_y}, 9, false);
}

void UIElement::DrawLeaveMenu() {
  QGame& g = *game;
  const Vec2 veil = g.BackdropHalfSize(1000, 2000);
  g.DrawQuadUI(position, veil.x, veil.y, g.C_gray9, 0.9f * alpha, BOX_SOLID0);  // a veil, no backdrop request
  DrawDialog(*this, 520, 440, {0, -144}, C, "EXIT DIDOVI?", g.C_ha3, "YES", "NO", 135);
}

void UIElement::DrawEnjoyMenu() {
  QGame& g = *game;
  g.ui_bg = true;
  g.ui_bg_dark = true;
  DrawDialog(*this, 520, 440, {0, -144}, C, "ENJOYING THE GAME?", g.C_ha3, "IT'S AWESOME", "NOT YET", 135);
}

void UIElement::DrawNotificationMenu() {
  QGame& g = *game;
  g.ui_bg = true;
  g.ui_bg_dark = true;
  DrawDialog(*this, 480, 400, {-210, -180}, L, "ALLOW DIDOVI TO NOTIFY YOU?", g.C_hi3, "SURE", "NO", 180);
}

// ============================================================================
// Settings, high scores, save replay
// ============================================================================

// The tall panel screens (settings, high scores, save replay): the backdrop
// with its dark tint, a white panel 480 x h in an outer frame and an inner
// one, the title at the top left and the close button (9) at the top right.
// Returns the panel's x.
static float DrawPanelScreen(UIElement& e, std::string_view title, float h, float outer_corner, const Color& outer,
                             float inner_h, float top) {
  QGame& g = *e.game;
  const float x = 400 * e.AppearRev();
  g.ui_bg = true;
  g.ui_bg_dark = true;
  e.DrawPanel({x, 0}, 25, 480, h);
  e.DrawFrame({x, 0}, outer_corner, 480, h, outer);
  e.DrawFrame({x, 50}, 32, 400, inner_h, g.C_gray9);
  e.SetFont(1);
  e.DrawStringSmall(title, {x - 210, top}, 0.8f, L, g.C_hi3, 1);
  e.SetFont(2);
  e.SelectAndDrawXItem({x + 200, top}, 9, false);
  return x;
}

void UIElement::DrawOptionsMenu() {
  QGame& g = *game;
  const float x = DrawPanelScreen(*this, "SETTINGS", 800, 26, g.C_gray8, 620, -360);
  SelectAndDrawScaleOptionItem("SOUND", {x, -180}, 0, g.option_volume_sfx);
  const bool can_share = g.tutorial_state >= TutorialState::DONE && g.ReplayCanShare();
  SelectAndDrawItem("SAVE REPLAY", {x, 0}, 2, !can_share);
  SelectAndDrawItem("HIGH SCORES", {x, 180}, 3, false);
  SetFont(1);
  static const std::string version = std::string(QGame::GAME_NAME) + " v" + engine::Device::AppVersion();
  DrawStringSmall(version, {x, 360}, 0.6f, C, g.C_gray8, 1);
  SetFont(2);
}

void UIElement::DrawHighScoreMenu() {
  QGame& g = *game;
  const float x = DrawPanelScreen(*this, "HIGH SCORES", 800, 25, g.C_gray7, 620, -360);
  SetFont(1);
  if (g.high_scores[0].score <= 0) {
    DrawTitleSmallBright({x, 40}, "NO SCORES YET");
  } else {
    for (int i = 0; i < 10; i++) {
      const QScore& s = g.high_scores[i];
      if (s.score <= 0) continue;
      const float y = -240.5f + 69 * i;
      DrawWideBox({x, y}, 190, 25, g.C_gray9, alpha, BOX_SOLID0);
      g.DrawQuadUI({x - 190, y}, 22, 22, g.C_ha3, alpha, BOX_SOLID1);
      SetFont(1);
      DrawStringLarge(std::to_string(i + 1), {x - 190, y}, 0.3f, C, g.C_white, 1);
      SetFont(2);
      DrawStringLarge(QUtility::ConvertToScore(s.score), {x - 150, y}, 0.4f, L, g.C_gray3, 1);
      SetFont(1);
      const std::string date =
          std::to_string(s.year) + "/" + QUtility::TwoDigits(s.month) + "/" + QUtility::TwoDigits(s.day);
      DrawStringLarge(date, {x + 205, y}, 0.3f, R_, g.C_gray5, 1);
    }
  }
  SetFont(2);
}

void UIElement::DrawShareMenu() {
  QGame& g = *game;
  const float x = DrawPanelScreen(*this, "SAVE REPLAY", 880, 26, g.C_gray7, 700, -400);
  // The scene drawing shows the recorded preview from these two.
  g.gif_fade = alpha * alpha;
  g.gif_x_pos = x;
  const Color& f = g.C_gray8;
  g.DrawFrameFullCenter({x, -10}, 15, 15, EngineCamera::ui_ratio * GIF_SIZE - 20, 500, {f.r, f.g, f.b, alpha},
                        BOX_OUTLINE3);
  SelectAndDrawItem("EXPORT GIF", {x, 325}, 1, g.gif_export_started);
  if (g.ReplayExportComplete()) {
    DrawTitleSmallProgress({x, 385}, "EXPORT COMPLETE!", 1);
  } else {
    const int p = g.ReplayProgress();
    char text[40];
    std::snprintf(text, sizeof text, "EXPORT PROGRESS: %d%%", p);
    DrawTitleSmallProgress({x, 385}, text, std::clamp(p * 0.01f, 0.0f, 1.0f));
  }
}

// ============================================================================
// Game over
// ============================================================================

void UIElement::DrawGameOverMenu() {
  QGame& g = *game;
  const float x = 400 * AppearRev();
  g.ui_bg = true;
  g.ui_bg_dark = true;
  const bool offer = g.ContinueOffered();
  DrawPanel({x, 0}, 25, 520, 800);
  DrawFrame({x, 0}, 26, 520, 800, g.C_gray8);
  if (offer) DrawFrame({x, 70}, 35, 440, 420, g.C_gray9);
  DrawStringLarge("GAME OVER", {x, -360}, 0.6f, C, g.C_hi3, 1);
  SetFont(1);
  DrawStringSmall("SCORE", {x - 230, -280}, 0.9f, L, g.C_gray3, 1);
  SetFont(2);
  DrawStringSmall(QUtility::ConvertToScore(g.game_score), {x + 230, -280}, 0.9f, R_, g.C_gray3, 1);
  SetFont(1);
  float best_y = -225;
  if (!offer) {
    DrawStringSmall("DIDOVI CLEARED", {x - 230, -220}, 0.6f, L, g.C_gray5, 1);
    DrawStringSmall(std::to_string(g.grid->total_didovi_destroyed), {x + 230, -220}, 0.6f, R_, g.C_gray5, 1);
    best_y = -170;
  }
  if (g.new_best_score) {
    SetFont(2);
    DrawStringSmall("NEW BEST SCORE!", {x, best_y}, 0.6f, C, g.C_gray3, 1);
  } else {
    SetFont(1);
    DrawStringSmall("BEST SCORE", {x - 230, best_y}, 0.6f, L, g.C_gray5, 1);
    DrawStringSmall(QUtility::ConvertToScore(g.best_score_normal), {x + 230, best_y}, 0.6f, R_, g.C_gray5, 1);
  }
  SetFont(2);
  if (!offer) {
    DrawFrame({x, -30}, 35, 440, 110, g.C_gray9);
    SelectAndDrawLargeItem("PLAY AGAIN", {x, -30}, 2, false);
    SelectAndDrawBlankItem("SAVE REPLAY", {x, 170}, 1, !g.ReplayCanShare());
    SelectAndDrawBlankItem("BACK", {x, 310}, 9, false);
    return;
  }
  SetFont(1);
  DrawStringSmall("CONTINUE?", {x, -120}, 1, C, g.C_ha3, 1);
  SetFont(2);
  const Vec2 dial{x, 40};
  const float t = g.game_over_timer;
  if (t > 0) {
    const float full = static_cast<float>(std::max(1, QGame::SV_GAME_OVER_TIMER));
    g.DrawQuadUI(dial, 95, 95, g.C_ha3, alpha, CIRCLE1);
    g.DrawQuadUI(dial, 90, 90, g.C_white, alpha, CIRCLE1);
    const Color& h = g.C_ha3;
    g.DrawArc(dial, 46, 0, 2 * 3.14159265f * t / full, 46, {h.r, h.g, h.b, alpha * alpha}, BOX_SOLID0);
    g.DrawQuadUI(dial, 80, 80, g.C_ha3, alpha, CIRCLE1);
    g.DrawQuadUI(dial, 75, 75, g.C_white, alpha, CIRCLE1);
    const int secs = std::clamp(static_cast<int>(t + 0.5f), 0, 10);
    DrawStringLarge(std::to_string(secs), dial, 1, C, g.C_ha3, 1);
  } else {
    g.DrawQuadUI(dial, 95, 95, g.C_gray8, alpha, CIRCLE1);
    g.DrawQuadUI(dial, 90, 90, g.C_white, alpha, CIRCLE1);
    g.DrawQuadUI(dial, 65, 65, g.C_gray8, alpha, CIRCLE1);
    DrawStringLarge("0", dial, 1, C, g.C_white, 1);
  }
  SelectAndDrawLargeItem("YES", {x, 230}, 0, t < 0);
  DrawWideBox({x + 150, 230}, 15, 20, g.C_white, alpha, CIRCLE1);
  DrawStringSmall("Ad", {x + 150, 230}, 0.5f, C, t < 0 ? g.C_gray8 : g.C_hi3, 1);
  SelectAndDrawBlankItem("No Thanks", {x, 367}, 9, t > 7);
}

// ============================================================================
// Screens nothing opens: credits, starting difficulty, colour editor
// ============================================================================

void UIElement::DrawMoreInfoMenu() {
  QGame& g = *game;
  const float R = AppearRev();
  if (g.paused) g.ui_bg = true;
  DrawTitleMedium({600 * R, -190}, "QUORVANE", "ORIGINAL DESIGN BY ARVO TELLAND", 0.8f);
  DrawTitleMedium({600 * R, -100}, "CORVIX STUDIOS", "PRODUCTION AND PUBLISHING", 0.8f);
  const float x = 400 * R;
  DrawWideBox({x, -50}, SCREEN_W, 1, g.C_gray5, alpha, BOX_SOLID1);
  DrawWideBox({x, 260}, SCREEN_W, 1, g.C_gray5, alpha, BOX_SOLID1);
  SelectAndDrawItem("REPLAY TUTORIAL", {x, 0}, 0, false);
  DrawTitleSmall({x, 50}, "IN-PROGRESS GAME WILL BE LOST", g.menu_selection == 0);
  if (g.low_power_mode) DrawWideBox({x + 35, 120}, 105, 25, g.C_hi2, alpha, BOX_OUTLINE1);
  SelectAndDrawItem("BACK", {-400 * R, QGame::UI_BOTTOM - 80}, 9, false);
}

void UIElement::DrawScoreAdvanceMenu() {
  QGame& g = *game;
  const float R = AppearRev();
  const float x = 600 * R;
  DrawTitleMedium({x, -315}, "STARTING DIFFICULTY", g.speed_mode ? "SPEED MODE" : "NORMAL MODE", 0.8f);
  static constexpr int kSpeedRows[] = {0, 2, 4};
  static constexpr int kNormalRows[] = {0, 1, 3, 5};
  const int* rows = g.speed_mode ? kSpeedRows : kNormalRows;
  const int n = g.speed_mode ? 3 : 4;
  const float y0 = g.speed_mode ? -120.0f : -180.0f;
  for (int i = 0; i < n; i++) {
    const float y = y0 + 120 * i;
    const int idx = rows[i];
    DrawWideBox({x, y - 60}, SCREEN_W, 1, g.C_gray5, alpha, BOX_SOLID1);
    DrawWideBox({x, y + 60}, SCREEN_W, 1, g.C_gray5, alpha, BOX_SOLID1);
    const Color& c = idx == g.menu_selection ? g.C_hi2 : g.C_gray5;
    DrawStringSmall("STARTING SCORE", {x + 250, y - 15}, 0.4f, R_, c, 1);
    DrawStringSmall(QUtility::ConvertToScore(g.advance_start_score[idx]), {x + 245, y + 10}, 0.6f, R_, c, 1);
  }
  SelectAndDrawItem("BACK", {-600 * R, QGame::UI_BOTTOM - 80}, 9, false);
}

void UIElement::DrawCustomMenu() {
  QGame& g = *game;
  const float R = AppearRev();
  if (g.paused) g.ui_bg = true;
  static constexpr const char* kLabels[6] = {"COLOR 1 HUE: ", "COLOR 1 SAT: ", "COLOR 1 BRI: ",
                                             "COLOR 2 HUE: ", "COLOR 2 SAT: ", "COLOR 2 BRI: "};
  const float values[6] = {QGame::HUE_A, QGame::SAT_A, QGame::BRI_A, QGame::HUE_B, QGame::SAT_B, QGame::BRI_B};
  for (int i = 0; i < 6; i++) {
    const float y = -300.0f + 120 * i;
    DrawTitleSmallBright({0, y - 55}, std::string(kLabels[i]) + QUtility::ConvertFloatTo2Dec(values[i], true));
    DrawColorAdjuster({0, y}, 4 * i);
  }
  Color c1, c2;
  g.GetColors(6, c1, c2);
  DrawColorItem({0, 420}, c1, c2, false, false, false);
  SelectAndDrawItem("BACK", {-400 * R, QGame::UI_BOTTOM - 80}, 50, false);
}

}  // namespace didovi
