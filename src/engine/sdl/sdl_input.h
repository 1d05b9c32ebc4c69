// sdl_input.h - SDL events to the engine's input snapshot and app events.
//
// Touches: the left mouse button is touch 0, every SDL finger is a touch of
// its own (the lowest free id). Phases run Began, then Moved or Stationary
// each frame, then Ended for one frame, after which the touch is gone. A
// touch that goes down and up within one frame is reported Began in that
// frame and Ended in the next, so the game always sees it down; a press
// that arrives while the same button's release is being reported waits one
// frame, so the mouse keeps id 0.
//
// Positions: SDL gives window points, top-left origin (fingers as 0..1 of
// the window). They are scaled to drawable pixels, taken relative to the
// letterboxed picture and scaled to the game's screen size (the size chosen
// at start-up), with the engine's bottom-left origin. Mouse events that SDL
// synthesises from fingers are ignored, so a finger counts once.
//
// Keys: Escape and the phone's back key (AC_BACK) are Key::Escape; Enter,
// Space and the modifiers map to their keys. Key repeats are not presses.
//
// App events: minimise and going to the background give Pause (once),
// restore and coming back give Resume; focus gained and lost; closing the
// window, SDL_QUIT or termination give Quit (once).
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/backend.h"
#include "engine/input.h"
#include "engine/sdl/picture.h"

namespace engine::sdl {

// How window points map to the game's screen pixels.
struct InputMapping {
  int window_w = 1, window_h = 1;      // points
  int drawable_w = 1, drawable_h = 1;  // pixels
  PixelRect picture{0, 0, 1, 1};       // in the drawable, bottom-left origin
  int game_w = 1, game_h = 1;          // the screen the game sees

  // Window point (top-left origin) to game pixel (bottom-left origin).
  Vec2 FromWindow(float x, float y) const;
};

class SdlInput {
 public:
  // Call once per frame before the frame's events: ages the touches.
  void BeginFrame(InputState& state);
  void Handle(const SDL_Event& e, const InputMapping& map, std::vector<AppEvent>& events);
  // Writes the touches and the mouse into the snapshot.
  void EndFrame(InputState& state) const;

  bool paused() const { return paused_; }

 private:
  static constexpr int64_t kMouse = -1;  // source id of the left mouse button
  struct Slot {
    bool used = false;
    int id = 0;
    int64_t source = 0;  // kMouse or an SDL finger id
    Vec2 position{};
    TouchPhase phase = TouchPhase::Began;
    bool end_next_frame = false;   // went up in the frame it went down
    bool press_next_frame = false; // went down again while its release shows
    Vec2 press_position{};
  };

  Slot* Find(int64_t source);
  void Down(int64_t source, Vec2 p);
  void Move(int64_t source, Vec2 p);
  void Up(int64_t source, Vec2 p);
  int FreeId() const;
  void Key(SDL_Keycode code, bool down, bool repeat, InputState* state);

  std::array<Slot, InputState::kMaxTouches> slots_{};
  Vec2 mouse_position_{};
  bool paused_ = false;
  bool quit_sent_ = false;
  InputState* state_ = nullptr;  // set between BeginFrame and EndFrame for key events
};

}  // namespace engine::sdl
