// input.cpp - the input snapshot. The backend writes it, the game reads it.
#include "engine/input.h"

#include <cstddef>

namespace engine {

namespace {
InputState g_state;
}

InputState& Input::state() { return g_state; }

int Input::touchCount() { return g_state.touch_count; }

// An index outside 0 to touch_count - 1 gives a default Touch, whose phase is Began, so callers
// must stay below touchCount() rather than judge by the phase.
Touch Input::GetTouch(int index) {
  if (index < 0 || index >= g_state.touch_count) return Touch{};
  return g_state.touches[static_cast<std::size_t>(index)];
}

bool Input::GetMouseButton(int button) { return button == 0 && g_state.mouse_down; }
Vec2 Input::mousePosition() { return g_state.mouse_position; }

bool Input::GetKey(Key k) {
  const int i = static_cast<int>(k);
  // Key::Count itself is rejected, since it would index one past the array.
  return i >= 0 && i < static_cast<int>(Key::Count) && g_state.held[static_cast<std::size_t>(i)];
}

bool Input::GetKeyDown(Key k) {
  const int i = static_cast<int>(k);
  return i >= 0 && i < static_cast<int>(Key::Count) && g_state.pressed[static_cast<std::size_t>(i)];
}

// Must run before new presses are recorded, or GetKeyDown would repeat an old press.
void Input::BeginFrame() { g_state.pressed.fill(false); }

}  // namespace engine
