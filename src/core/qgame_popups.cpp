// qgame_popups.cpp - the creators of the short-lived popups: score gain,
// praise banner, combo bar, two-line banners and three-line tutorial boxes.
// Each replaces the previous popup of its kind (combo bars and banners created
// without `replace` add) and tolerates a full interface pool.
#include <algorithm>
#include <string>

#include "core/qgame.h"

namespace didovi {

// The old popup is destroyed before the new one is created; the other way round, DestroyType would
// remove the new one too. The returned slot is ignored, so when creation fails the score simply
// goes unshown.
void QGame::CreateScorePopup(const std::string& text, float time) {
  ui_front->DestroyType(UIElementType::SCORE_POPUP);
  ui_front->CreateUIElement({0, UI_TOP + 10}, 8000, UIElementType::SCORE_POPUP, text, "", time);
}

void QGame::CreateAwesomePopup(int gain) {
  ui_front->DestroyType(UIElementType::AWESOME_POPUP);
  // This check comes after the destroy, so a gain of 29 still removes an older banner but shows
  // none and leaves enjoy_the_game_popup_timer alone.
  if (gain < 30) return;
  // A gain of 100 gives a time of 2.2, a rotation of 1.1 and a timer of 1.7. Rotation stops
  // growing at a gain of 500, while the time has no upper limit.
  const float time = 2 + 0.002f * gain;
  const int slot =
      ui_front->CreateUIElement({0, 0}, 8000, UIElementType::AWESOME_POPUP, GetScoreAwesomeness(gain), "", time);
  // A negative slot means no element was created, so it must not be used as an index.
  if (slot >= 0) ui_front->ui_element[slot].rotation = std::min(1 + 0.001f * gain, 1.5f);
  enjoy_the_game_popup_timer = time - 0.5f;
}

void QGame::CreatePopup(const std::string& line1, const std::string& line2, float time, float offset, bool replace) {
  if (replace) ui_front->DestroyType(UIElementType::MINOR_POPUP);
  ui_front->CreateUIElement({0, offset}, 8000, UIElementType::MINOR_POPUP, line1, line2, time);
}

void QGame::CreateTutPopup(const std::string& t1, const std::string& t2, const std::string& t3, float time) {
  ui_front->DestroyType(UIElementType::TUTORIAL_POPUP);
  ui_front->CreateUIElement({0, 0}, 8000, UIElementType::TUTORIAL_POPUP, t1, t2, t3, "", time);
}

// Unlike CreateTutPopup, this never replaces a box already on show. It returns true only when a
// new box was really created, so false means either an existing box or a failed creation.
bool QGame::CreateTutPopupMaybe(const std::string& t1, const std::string& t2, const std::string& t3, float time) {
  if (ui_front->TypeExists(UIElementType::TUTORIAL_POPUP)) return false;
  return ui_front->CreateUIElement({0, -140}, 8000, UIElementType::TUTORIAL_POPUP, t1, t2, t3, "", time) >= 0;
}

void QGame::CreateTutPopup2(TutType kind) {
  const int k = static_cast<int>(kind);
  if (k < 0 || k >= 6) return;
  // A kind turned away here is not marked as shown, so a later call can still present it once the
  // tutorial is done and no other box is up.
  if (tutorial_state < TutorialState::DONE || tut_shown[k] || ui_front->TypeExists(UIElementType::TUTORIAL_POPUP))
    return;
  tut_shown[k] = true;
  switch (kind) {
    case TutType::LOCKED: CreateTutPopup("LOCKED DIDOVI", "CAN'T BE MOVED", "EVEN AFTER THEY DROP", 6); break;
    case TutType::BREAKER: CreateTutPopup("", "CLEAR IT TO SEPARATE", "ALL DIDOVI OF THE SAME COLOR", 6); break;
    case TutType::BUSTER: CreateTutPopup("TOWER DIDOVI", "CLEAR ANY PART AND", "ALL THREE ROWS ARE CLEARED", 6); break;
    case TutType::GRAY: CreateTutPopup("BIG DIDOVI", " ALSO HAVE SPECIAL POWERS", "WHEN DROPPED AND CLEARED", 6); break;
    case TutType::DANGER: CreateTutPopup("WARNING!", "TOP ROW MUST REMAIN OPEN", "OR THE GAME WILL END ", 6); break;
    default: break;
  }
}

// Four rows give a time of 1.4, an alpha of -0.24 and a rotation of 0.16. Alpha starts below zero,
// and further below the more rows were cleared.
void QGame::CreateComboPopup(int rows, float y) {
  const int slot = ui_front->CreateUIElement({0, y}, 7500, UIElementType::COMBO_POPUP,
                                             std::to_string(rows) + "x COMBO!", "", 1 + 0.1f * rows);
  if (slot < 0) return;
  ui_front->ui_element[slot].alpha = -0.06f * rows;
  ui_front->ui_element[slot].rotation = 0.04f * rows;
}

}  // namespace didovi
