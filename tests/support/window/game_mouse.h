// game_mouse.h - the mouse in a game window, for window tests and benchmarks
// that play the game as a player does.
#pragma once
#include <SDL.h>

#include <cmath>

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

}  // namespace didovi::test
