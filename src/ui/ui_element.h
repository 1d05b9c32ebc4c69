// ui_element.h - one pooled interface element.
//
// An element is a whole menu screen, a dialog, the HUD or a popup. It fades in
// and out at 2 alpha units per second; a destroyed element keeps fading and
// gives its pool slot back one update after its alpha reached 0. A death timer
// (seconds, -1 for none) starts the fade-out by itself.
#pragma once
#include <string>
#include "engine/types.h"

namespace didovi {

class QGame;

enum class UIElementType : int {
  BASIC_TEXT = 0, GAME_OVER_POPUP = 1, MINOR_POPUP = 2, GAME_TITLE = 3, MAIN_MENU = 4,
  OPTIONS_MENU = 5, GAME_OVER_MENU = 6, MORE_INFO_MENU = 7, SCORE_ADVANCE_MENU = 8,
  HIGH_SCORE_MENU = 9, SHARE_MENU = 10, HUD = 11, SCORE_POPUP = 12, COMBO_POPUP = 13,
  TUTORIAL_POPUP = 14, AWESOME_POPUP = 15, CUSTOM_MENU = 16, ENJOY_MENU = 17, LEAVE_MENU = 18,
  NOTIFICATION_MENU = 19, NUM_UIELEMENT_TYPES = 20
};

class UIElement {
 public:
  QGame* game = nullptr;
  int element_num = 0;
  UIElementType type = UIElementType::BASIC_TEXT;
  int sort = 0;
  bool alive = false;
  engine::Vec2 position;
  float rotation = 0;  // size factor of the praise and combo popups
  float alpha = 0;
  bool fade_in = false;
  bool fade_die = false;
  float fade_speed = 2;
  float anim_state4 = 0;
  float ad_transition = 0;
  std::string display_string, display_string2, display_string3, display_string4;
  float death_timer = -1;
  bool done_appearing = false;
  float SCREEN_W = 1000;
  bool ignore_input = false;

  UIElement() = default;
  explicit UIElement(QGame* g) : game(g) {}

  void Create(engine::Vec2 pos, int slot, int sort_key, UIElementType t);
  void Update();
  float Appear() const;
  float AppearRev() const;
};

}  // namespace didovi
