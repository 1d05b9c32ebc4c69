// game_mouse.h - the mouse in a game window, for window tests and benchmarks
// that play the game as a player does.
#pragma once
#include <SDL.h>

#include <cmath>

#include "core/qgame.h"
#include "host/engine_camera.h"

namespace didovi::test {

// Pushes a left-button event (press, motion with the button held, release)
// at a game point of a width x height window into SDL's queue. The camera
// shows EngineCamera::HEIGHT game units above and below the window's centre,
// moved by cam_y (y downward). False when the queue refused it.
inline bool PushGameMouse(Uint32 type, float gx, float gy, int width, int height, float cam_y) {
  const float k = (height / 2.0f) / EngineCamera::HEIGHT;
  const int x = static_cast<int>(std::lround(width / 2.0f + gx * k));
  const int y = static_cast<int>(std::lround(height / 2.0f + (gy + cam_y) * k));
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return SDL_PushEvent(&e) == 1;
}

// The move the tutorial or the hint names (QGame::ORIG_COL to HINT_COL on
// HINT_ROW, 69 game units a cell), dragged as a player does: press, three
// frames, twelve steps of two frames each, `hold` frames, release.
// `push(type, gx, gy)` sends one mouse event at a game point; `frames(n)`
// runs n frames.
template <typename Push, typename Frames>
void DragHintedMove(Push&& push, Frames&& frames, int hold) {
  const int from = QGame::ORIG_COL, to = QGame::HINT_COL, row = QGame::HINT_ROW;
  const float y = (7 - row) * 69.0f;
  push(SDL_MOUSEBUTTONDOWN, (from - 3.5f) * 69, y);
  frames(3);
  for (int i = 1; i <= 12; i++) {
    push(SDL_MOUSEMOTION, (from - 3.5f + (to - from) * i / 12.0f) * 69, y);
    frames(2);
  }
  frames(hold);
  push(SDL_MOUSEBUTTONUP, (to - 3.5f) * 69, y);
}

}  // namespace didovi::test
