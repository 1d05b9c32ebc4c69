// input.h - the input snapshot of the current frame.
//
// The backend fills one InputState per frame before any step runs. Positions
// are window pixels with the engine's origin at the bottom left. On a desktop
// the left mouse button is also touch 0, so game code reads touches only.
// Keys: Escape (the phone's back key arrives as Escape too) and the few
// modifier keys the game asks about.
#pragma once
#include <array>

#include "engine/types.h"

namespace engine {

enum class Key {
  Escape, Enter, Space, LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  // The letters of the developer keys (--debug-keys).
  C, D, F, G, L, N,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int id = 0;
  Vec2 position{};  // pixels, bottom-left origin
  TouchPhase phase = TouchPhase::Began;
};

struct InputState {
  static constexpr int kMaxTouches = 10;
  std::array<Touch, kMaxTouches> touches{};
  int touch_count = 0;
  bool mouse_down = false;      // left button
  Vec2 mouse_position{};        // pixels, bottom-left origin
  std::array<bool, static_cast<int>(Key::Count)> held{};
  std::array<bool, static_cast<int>(Key::Count)> pressed{};  // went down this frame
};

class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static bool GetMouseButton(int button);  // 0 = left
  static Vec2 mousePosition();
  static bool GetKey(Key k);      // held
  static bool GetKeyDown(Key k);  // went down this frame

  // Engine side: the snapshot the backend writes each frame.
  static InputState& state();
  // Clears the went-down flags; touches and held keys stay.
  static void BeginFrame();
};

}  // namespace engine
