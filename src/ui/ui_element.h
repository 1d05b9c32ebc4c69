// ui_element.h - one pooled interface element.
//
// An element is a whole menu screen, a dialog, the HUD or a popup. It has no
// children: every frame its drawing routine draws its own panels, texts and
// items immediate-mode, and hit-tests each selectable item while drawing it
// (an item under the pointer writes its id into the controller's
// `mouse_menu_selection`; the screen update takes it over next frame).
//
// Life of an element: Create (alpha 0, fading in) -> shown at alpha 1 ->
// fade-out started by the pool's destroy calls or by the death timer -> alpha
// falls at 2 per second -> one update after reaching 0 the slot is free.
// A death timer (seconds, -1 for none) starts the fade-out by itself; a score
// popup also fades at a timer of 0, every other type treats 0 as "none".
//
// Slide factors: with c = 1 - cos((1 - alpha) * pi/2), AppearRev() = c^2 and
// Appear() = c^2 while fading in, -c^2 while fading out. Drawings place their
// items at x = base + k * factor, so they stand at the base when shown and k
// units away when transparent.
//
// Files: ui_element.cpp (life, fade, text and box routines, draw dispatch),
// ui_items.cpp (hit test and item widgets), ui_draw_menus.cpp (screens and
// dialogs), ui_draw_hud.cpp (the HUD and the popups).
#pragma once
#include <string>
#include <string_view>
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

// Text alignment on the x of the position.
enum class StringOffset : int { LEFT = 0, CENTER = 1, RIGHT = 2 };

class UIElement {
 public:
  // ==== Fields ====
  QGame* game = nullptr;
  int element_num = 0;
  UIElementType type = UIElementType::BASIC_TEXT;
  int sort = 0;
  bool alive = false;
  engine::Vec2 position;
  float rotation = 0;  // not an angle: the size factor of the praise and combo popups
  float alpha = 0;
  bool fade_in = false;
  bool fade_die = false;
  float fade_speed = 2;
  float anim_state4 = 0;    // appear flash of the popups, 0..1
  float ad_transition = 0;  // the HUD's white veil while a rewarded video is awaited
  std::string display_string, display_string2, display_string3, display_string4;
  float death_timer = -1;
  bool done_appearing = false;
  float SCREEN_W = 1000;  // half width of full-width bars and veils
  bool ignore_input = false;

  // The hidden reset: ten taps on the title logo show its button.
  static int TITLE_TAPS;
  static bool SHOW_RESET;
  static constexpr engine::Vec2 SHADOW_OFFSET{5, 5};
  static constexpr engine::Vec2 SHADOW_OFF_SMALL{1, 1};
  static constexpr engine::Vec2 SHADOW_OFF_LARGE{2, 2};
  static void ResetStatics();

  static constexpr float SMALL_STRING = 22, LARGE_STRING = 44;
  static constexpr float STRING_OFFSETX = -2.5f, STRING_OFFSETY = 2;
  static constexpr float SHADOW_ALPHA = 0.4f;
  static constexpr float GIF_SIZE = 520;
  static constexpr float SMALL_WIDE = 280, SMALL_THICK = 35;
  static constexpr float LARGE_WIDE = 340, LARGE_THICK = 45;
  static constexpr float MINI_WIDE = 20, MINI_THICK = 25;

  UIElement() = default;
  explicit UIElement(QGame* g) : game(g) {}

  // ==== Life (ui_element.cpp) ====
  void Create(engine::Vec2 pos, int slot, int sort_key, UIElementType t);
  void Update();
  void Draw();
  float Appear() const;
  float AppearRev() const;
  // After creation: a combo popup fades at twice the usual speed.
  void PostInitialize();
  // Starts the fade-out; the slot is freed one update after alpha reaches 0.
  void FadeAndDie();

  // ==== Text and boxes (ui_element.cpp) ====
  void SetFont(int n);
  void DrawStringSmall(std::string_view s, engine::Vec2 pos, float scale, StringOffset align,
                       const engine::Color& c, float alpha_mod);
  void DrawStringLarge(std::string_view s, engine::Vec2 pos, float scale, StringOffset align,
                       const engine::Color& c, float alpha_mod);
  void DrawStringSmallShadow(std::string_view s, engine::Vec2 pos, float scale, StringOffset align,
                             const engine::Color& c, float alpha_mod);
  // The large text over a black shadow moved by (2, 2) x scale.
  void DrawStringLargeShadow(std::string_view s, engine::Vec2 pos, float scale, StringOffset align,
                             const engine::Color& c, float alpha_mod);
  // A horizontal bar with caps h x h and a middle piece 2w long ("a box w x h").
  void DrawWideBox(engine::Vec2 pos, float w, float h, const engine::Color& c, float a, int sprite);
  void DrawOutlineBackdrop(engine::Vec2 pos, float h, float middle, const engine::Color& c, int thickness);
  // A solid bar with caps h - 5 in c at alpha x 0.8; DrawBackdrop lays an
  // outline bar with caps h in c2 over it.
  void DrawSimpleBackdrop(engine::Vec2 pos, float h, float middle, const engine::Color& c);
  void DrawBackdrop(engine::Vec2 pos, float h, float middle, const engine::Color& c, const engine::Color& c2);
  // A thin full-width strip between two lines, with a centred small label.
  void DrawMinorHeader(engine::Vec2 pos, std::string_view s);
  // A full-width title strip: s1 centred in large shadowed text, or, with
  // s2, s1 at the left and s2 at the right.
  void DrawTitleLarge(engine::Vec2 pos, std::string_view s1, std::string_view s2, float scale);
  void DrawTitleMedium(engine::Vec2 pos, std::string_view s1, std::string_view s2, float scale);
  void DrawTitleSmall2(engine::Vec2 pos, std::string_view s, bool highlight);
  void DrawTitleSmall(engine::Vec2 pos, std::string_view s, bool highlight);
  void DrawTitleSmallBright(engine::Vec2 pos, std::string_view s);
  void DrawTitleSmallProgress(engine::Vec2 pos, std::string_view s, float progress);
  // Panels: a filled nine-slice (corners c x c, inner w x h) and an empty frame.
  void DrawPanel(engine::Vec2 pos, float c, float w, float h);
  void DrawFrame(engine::Vec2 pos, float c, float w, float h, const engine::Color& clr);

  // ==== Items (ui_items.cpp) ====
  void TestMouseInRect(engine::Vec2 pos, float half_w, float half_h, int id);
  void SelectAndDrawItem(std::string_view s, engine::Vec2 pos, int id, bool greyed, bool left_align = false);
  void SelectAndDrawLargeItem(std::string_view s, engine::Vec2 pos, int id, bool greyed);
  void SelectAndDrawBlankItem(std::string_view s, engine::Vec2 pos, int id, bool greyed);
  void SelectAndDrawIconItem(int sprite, engine::Vec2 pos, int id, bool greyed, bool large, bool fat);
  void SelectAndDrawXItem(engine::Vec2 pos, int id, bool greyed);
  void SelectAndDrawMiniItem(std::string_view s, engine::Vec2 pos, int id, bool greyed, bool large, bool fat);
  void SelectAndDrawScaleOptionItem(std::string_view s, engine::Vec2 pos, int id, int level);
  void SelectAndDrawColorItem(engine::Vec2 pos, int id, const engine::Color& c1, const engine::Color& c2, bool greyed,
                              bool active);
  void DrawSmallItem(std::string_view s, engine::Vec2 pos, bool selected, bool greyed, bool left_align);
  void DrawLargeItem(std::string_view s, engine::Vec2 pos, bool selected, bool greyed);
  void DrawBlankItem(std::string_view s, engine::Vec2 pos, bool selected, bool greyed);
  void DrawIconItem(int sprite, engine::Vec2 pos, bool selected, bool greyed, bool large, bool fat);
  void DrawXItem(engine::Vec2 pos, bool selected, bool greyed);
  void DrawMiniItem(std::string_view s, engine::Vec2 pos, bool selected, bool greyed, bool large, bool fat);
  void DrawColorItem(engine::Vec2 pos, const engine::Color& c1, const engine::Color& c2, bool selected,
                     bool greyed, bool active);
  void DrawColorAdjuster(engine::Vec2 pos, int base_id);

  // ==== Screens and dialogs (ui_draw_menus.cpp) ====
  void DrawMainMenu();
  void DrawGameTitle();
  void DrawOptionsMenu();
  void DrawShareMenu();
  void DrawHighScoreMenu();
  void DrawGameOverMenu();
  void DrawEnjoyMenu();
  void DrawLeaveMenu();
  void DrawNotificationMenu();
  void DrawMoreInfoMenu();
  void DrawScoreAdvanceMenu();
  void DrawCustomMenu();

  // ==== HUD and popups (ui_draw_hud.cpp) ====
  void DrawHUD();
  void DrawCounterIcon(engine::Vec2 pos, int count, bool selected, bool greyed);
  void DrawAdTransition();
  void DrawScorePopup();
  void DrawAwesomePopup();
  void DrawMinorPopup();
  void DrawTutorialPopup();
  void DrawPopupCombo();
  void DrawBasicText();
  void DrawGameOverPopup();
  // The appear flash: set on the first drawn frame at full alpha, then decays.
  void StepAppearFlash(float decay);
};

}  // namespace didovi
