// qgame_input.cpp - the pointer: touches to game space, board cells and drag steps.
//
// Once per frame UpdateInput samples touch 0. `touch_frames` counts the frames
// of the current touch (1 in its first frame, 0 while nothing touches) and
// `touch_up` is true only in the frame after the finger lifted. While a finger
// is down, a ray from the camera through the touch pixel is cast against the
// host's collider and the hit becomes `mouse_position` in game space (x to the
// right, y downward: the world's y flipped). The camera sits where the shake
// of the previous frame put it, so the pointer follows the picture on screen.
// With nothing touching, `mouse_position` is (0, 1000), far below the screen,
// so no item and no cell is under it.
//
// The gameplay acts on a press in the touch's second frame. UpdateGridMousePos
// turns the game-space point into a board column and row and, during a drag,
// into the distance from the drag's reference in half columns (truncated
// toward zero), so the held block steps whenever the finger is half a column
// away. UpdateGridHighlight picks the block under the finger at the press.
//
// MouseSelectUpdate is the menus' selection step: the item the drawing of the
// previous frame found under the pointer becomes `menu_selection`.
#include <cmath>
#include <limits>

#include "core/grid.h"
#include "core/qgame.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/screen.h"

namespace didovi {

namespace {
constexpr engine::Vec2 kNoPointer{0, 1000};
}

// ---------------------------------------------------------------------------
// Sampling
// ---------------------------------------------------------------------------

void QGame::UpdateInput() {
  touch_up = false;
  if (engine::Input::touchCount() > 0) {
    engine::Touch t = engine::Input::GetTouch(0);
    touch_frames += 1;
    raw_touch_pos = t.position;
  } else {
    if (touch_frames >= 1) touch_up = true;  // the touch ended last frame
    touch_frames = 0;
    mouse_position = kNoPointer;
    raw_touch_pos = kNoPointer;
  }
  if (touch_frames >= 1) {
    engine::Camera* cam = pointer_camera ? pointer_camera : engine::Camera::main();
    if (cam && pointer_box) {
      engine::Ray ray = cam->ScreenPointToRay(engine::Vec3(raw_touch_pos.x, raw_touch_pos.y, 0));
      engine::RaycastHit hit;
      if (pointer_box->Raycast(ray, &hit, std::numeric_limits<float>::infinity())) {
        raycast_hit = hit;
        mouse_position = engine::Vec2(hit.point.x, -hit.point.y);
      }
    }
  }
}

bool QGame::InputPressed() const { return mouse_frames == 1 || touch_frames == 2; }
bool QGame::InputPressing() const { return mouse_frames > 0 || touch_frames > 0; }
bool QGame::InputReleased() const { return mouse_up || touch_up; }

void QGame::InitInput() {
  screen_size = engine::Vec2(static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height));
}

void QGame::ResetInput() {
  mouse_frames = 0;
  touch_frames = 0;
  mouse_position = kNoPointer;
  menu_selection = -1;
  mouse_menu_selection = -1;
}

// Off the phones the highlight follows the pointer; on them only while pressing.
bool QGame::ShouldHighlight() const { return InputPressing(); }

bool QGame::PressingShift() {
  return engine::Input::GetKey(engine::Key::LeftShift) || engine::Input::GetKey(engine::Key::RightShift);
}
bool QGame::PressingControl() {
  return engine::Input::GetKey(engine::Key::LeftControl) || engine::Input::GetKey(engine::Key::RightControl);
}
bool QGame::PressingAlt() {
  return engine::Input::GetKey(engine::Key::LeftAlt) || engine::Input::GetKey(engine::Key::RightAlt);
}
bool QGame::PressingEnter() { return engine::Input::GetKey(engine::Key::Enter); }
bool QGame::PressingSpace() { return engine::Input::GetKey(engine::Key::Space); }
bool QGame::PressingEscape() { return engine::Input::GetKey(engine::Key::Escape); }
bool QGame::EscapeWentDown() { return engine::Input::GetKeyDown(engine::Key::Escape); }
bool QGame::PressingNothing() {
  return !PressingShift() && !PressingAlt() && !PressingControl() && !PressingSpace() && !PressingEscape() &&
         !PressingEnter();
}

// ---------------------------------------------------------------------------
// Board cells and drag distance
// ---------------------------------------------------------------------------

void QGame::UpdateGridMousePos(bool first_press) {
  const float gx = (mouse_position.x + 276.0f) / 69.0f;
  const float gy = (mouse_position.y - 517.5f) / -69.0f;
  bool off_board = false;
  int d = 0;
  if (gx > 0) {
    if (gx >= 8 && first_press) {
      off_board = true;
    } else {
      grid_mousex = static_cast<int>(gx);
      if (first_press) {
        mouse_first_posx = gx;
        d = 0;
      } else {
        d = static_cast<int>((gx - mouse_first_posx) * 2.0f);
      }
    }
  } else if (first_press) {
    off_board = true;
  } else {
    grid_mousex = static_cast<int>(gx);  // truncation toward zero
    d = static_cast<int>((gx - mouse_first_posx) * 2.0f);
  }
  if (off_board) {
    grid_mousex = grid_mousey = -1;
    return;
  }
  mouse_diff_posx = d;
  if ((gy > 0 && gy < 15) || !first_press) {
    grid_mousey = static_cast<int>(gy);
  } else {
    grid_mousex = grid_mousey = -1;
  }
}

void QGame::UpdateGridHighlight() {
  mouse_highlighting = false;
  if (grid_mousex < 0 || grid_mousey < 0 || grid_mousey > 14 || grid_mousex > 7) return;
  if (grid->cells[grid_mousex][grid_mousey] == CellState::EMPTY)
    grid->ClearHighlight(false);
  else
    grid->HighlightBlockAtCell(grid_mousex, grid_mousey);
  if (!mouse_highlighting) grid->HighlightCloseBlockAtCell(grid_mousex, grid_mousey);
  if (mouse_highlighting) {
    PlayCue(SoundEffect::_moveblock, 0.3f, 0.05f);
    PlayCue(SoundEffect::moveblock, 0.1f, 0.1f);
  } else if (grid->BlockAtCellIsLocked(grid_mousex, grid_mousey)) {
    PlayCue(SoundEffect::_touchlockedblock, 0.4f, 0);
  }
}

// ---------------------------------------------------------------------------
// Menu selection step
// ---------------------------------------------------------------------------

bool QGame::MouseSelectUpdate() {
  if (app_focus_counter > 0) {
    app_focus_counter -= 1;
    menu_selection = -1;
    mouse_menu_selection = -1;
    return false;
  }
  if (InputPressing() || InputReleased()) {
    const int old = menu_selection;
    menu_selection = mouse_menu_selection;
    mouse_menu_selection = -1;
    if (menu_selection != old && menu_selection != -1) {
      PlayCue(SoundEffect::opensettings, 0.3f, 0.25f);
      return true;
    }
    return false;
  }
  menu_selection = -1;
  mouse_menu_selection = -1;
  return false;
}

// ---------------------------------------------------------------------------
// Developer keys (--debug-keys)
// ---------------------------------------------------------------------------

void QGame::DebugKeysUpdate() {
  using engine::Input;
  using engine::Key;
  if (Input::GetKeyDown(Key::C)) StartColorAnim((cp_active + 1) % 6);  // the next built-in palette
  if (Input::GetKeyDown(Key::G)) {  // drop now
    grid->MaybeShatter();
    grid->ClearHighlight(false);
    grid->state = GridState::FALLING;
    grid->state_timer = 0;
    grid->fall_amt = 1;
    danger_of_dying = false;
  }
  if (Input::GetKeyDown(Key::D)) grid->DestroyFullRows();
  if (Input::GetKeyDown(Key::N)) grid->CreateNewDidovi(0);
  if (Input::GetKeyDown(Key::F)) autoupdate_grid = !autoupdate_grid;
  if (Input::GetKeyDown(Key::L)) {
    difficulty = (difficulty + 1) % 3;
    engine::log::Info("Difficulty: " + std::to_string(difficulty));
  }
}

}  // namespace didovi
