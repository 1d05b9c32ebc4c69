// The interface's steady frames allocate nothing: operator new is replaced
// by a counting version, and the pool's update and the overlay drawing of a
// play frame (HUD with the danger banner, score, praise, combo and minor
// popups, a tutorial box, all hit-tested) and of the settings, high-score
// and game-over menus must count zero once their screens are built.
// (Built as test_ui_alloc; .cc keeps it out of test_ui.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/qgame.h"
#include "engine/random.h"
#include "host/engine_render_layer.h"
#include "support/alloc_counter.h"


namespace {

using namespace didovi;

TEST(UiAlloc, SteadyInterfaceFramesAllocateNothing) {
  QGame::ResetStatics();
  engine::Random::Seed(5);
  auto game = std::make_unique<QGame>(nullptr);
  QGame& g = *game;
  EngineRenderLayer overlay;
  overlay.InitRenderLayer(3, 1);
  BuildAtlas0(g.atlas[0]);
  g.cur_atlas = &g.atlas[0];
  GlyphRow rows[95];
  for (int c = 32; c <= 126; ++c) rows[c - 32] = {c, (c % 10) * 50, (c / 10) * 50, 40, 60, 1, 25, 48};
  for (int f = 0; f < QGame::NUM_FONTS; ++f) {
    g.font[f].LoadGlyphTable(rows, 95);
    g.font[f].InitTextUVs(g.atlas[0], GAMEFONT2_0);
  }
  QGame::FRAMETIME_ACTUAL = 1.0f / 60.0f;
  g.tutorial_state = TutorialState::DONE;
  g.game_state = GameState::GS_GAMEPLAY;
  g.game_score = 123456789;
  g.display_level = 57;
  g.danger_fade = 1;
  g.touch_frames = 2;
  g.mouse_position = {QGame::UI_RIGHT - 80, QGame::UI_TOP + 35};
  g.high_scores[0] = {98765, 26, 12, 2026};

  UIManager& ui = *g.ui_front;
  const UIElementType screens[] = {UIElementType::OPTIONS_MENU, UIElementType::HIGH_SCORE_MENU,
                                   UIElementType::GAME_OVER_MENU, UIElementType::SHARE_MENU};
  for (UIElementType s : screens) ui.CreateUIElement({0, 0}, 4000, s);
  ui.CreateUIElement({0, 0}, 4000, UIElementType::HUD);
  g.CreateScorePopup("+1,250", -1);
  g.CreateAwesomePopup(400);
  g.CreateComboPopup(3, 100);
  g.CreatePopup("LEVEL UP!", "DIFFICULTY LEVEL 12", -1, QGame::POPUP_OFFSET, false);
  g.CreateTutPopup("TOWER DIDOVI", "CLEAR ANY PART AND", "ALL THREE ROWS ARE CLEARED", -1);
  auto frame = [&] {
    ui.Update();
    g.StartDrawing(&overlay);
    ui.Draw();
    g.mouse_menu_selection = -1;
  };
  frame();  // first drawing: the one-time texts (the version line) are made here

  g_allocs = 0;
  g_counting = true;
  for (int i = 0; i < 120; i++) frame();
  g_counting = false;
  EXPECT_EQ(g_allocs.load(), 0);
  EXPECT_GT(g.quadIndex, 100);
}

}  // namespace
