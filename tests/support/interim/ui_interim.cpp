// interim/ui_interim.cpp - stand-ins, for the test and benchmark executables
// only, for the calls the menus make into modules being written alongside:
// the selection step and Escape (pointer input), the ad request (gameplay
// flow), the music and interface sounds (audio glue) and the tutorial hand
// (scene drawing). Delete each one when its module lands on main (the linker
// reports the duplicate). The selection step here behaves as the real one:
// the menu tests drive it.
#include "core/qgame.h"
#include "engine/input.h"
#include "support/ui_interim.h"

namespace didovi {

test::UiCalls test::ui_calls;

bool QGame::MouseSelectUpdate() {
  if (app_focus_counter > 0) {
    app_focus_counter -= 1;
    menu_selection = -1;
    mouse_menu_selection = -1;
    return false;
  }
  if (mouse_frames > 0 || touch_frames > 0 || touch_up || mouse_up) {
    const int old = menu_selection;
    menu_selection = mouse_menu_selection;
    mouse_menu_selection = -1;
    if (menu_selection != old && menu_selection != -1) {
      PlayCue(SoundEffect::opensettings, 0.3f, 0.25f);
      test::ui_calls.hover_cues += 1;
      return true;
    }
    return false;
  }
  menu_selection = -1;
  mouse_menu_selection = -1;
  return false;
}

bool QGame::EscapeWentDown() { return engine::Input::GetKeyDown(engine::Key::Escape); }

void QGame::ShowAd(bool rewarded) {
  watching_complete = false;
  watching_skipped = false;
  test::ui_calls.ads += 1;
  if (!rewarded) watching_complete = true;  // the provider in use completes at once
}

void QGame::AudioPlaySelect() { test::ui_calls.select_cues += 1; }
void QGame::AudioPlayBack() { test::ui_calls.back_cues += 1; }
void QGame::AudioPlayCycle(bool) { test::ui_calls.cycle_cues += 1; }
void QGame::PlayMusicTrack(int, bool) {}
void QGame::ResetSound() {}
void QGame::DrawTutorialHand(engine::Vec2, float, bool, int) {}

}  // namespace didovi
