/*
 * Turns SDL events into touches, key flags and app events, one frame at a time. A frame is
 * BeginFrame, then Handle for its events, then EndFrame, and the order matters: the first ages the
 * touch slots, the second changes them through Down, Move and Up, and the last copies them out.
 * Mouse and fingers share the same slots and are told apart by their source number. Key flags
 * bypass the slots and go straight into the snapshot that BeginFrame remembered, while pauses and
 * quits go to the caller's event list.
 */
#include "engine/sdl/sdl_input.h"

#include <algorithm>

namespace engine::sdl {

// Points on the letterbox bars are not clamped: with window and drawable both 1000 wide, a picture
// 540 wide starting at 230 and a game 540 wide, x = 100 gives -130. The flip to a bottom-left
// origin happens in drawable pixels because picture.y counts from the bottom.
Vec2 InputMapping::FromWindow(float x, float y) const {
  // The floor of 1 keeps a zero-sized window from dividing by zero.
  const float dx = x * static_cast<float>(drawable_w) / static_cast<float>(std::max(window_w, 1));
  const float dy_top = y * static_cast<float>(drawable_h) / static_cast<float>(std::max(window_h, 1));
  const float dy = static_cast<float>(drawable_h) - dy_top;
  const float gx = (dx - static_cast<float>(picture.x)) * static_cast<float>(game_w) /
                   static_cast<float>(std::max(picture.width, 1));
  const float gy = (dy - static_cast<float>(picture.y)) * static_cast<float>(game_h) /
                   static_cast<float>(std::max(picture.height, 1));
  return {gx, gy};
}

// ---------------------------------------------------------------------------
// Touches
// ---------------------------------------------------------------------------

SdlInput::Slot* SdlInput::Find(int64_t source) {
  for (Slot& s : slots_)
    if (s.used && s.source == source) return &s;
  return nullptr;
}

// With ids 0 and 2 in use this gives 1. A touch in its Ended frame still holds its id, so no new
// touch can take it until BeginFrame has freed the slot.
int SdlInput::FreeId() const {
  for (int id = 0;; ++id) {
    bool taken = false;
    for (const Slot& s : slots_) taken = taken || (s.used && s.id == id);
    if (!taken) return id;
  }
}

void SdlInput::Down(int64_t source, Vec2 p) {
  if (Slot* s = Find(source)) {
    // Down, up and down again in one frame sets both flags: that frame reports Began, the next
    // Ended, and the one after Began again.
    if (s->phase == TouchPhase::Ended || s->end_next_frame) {
      s->press_next_frame = true;  // after its release has been seen
      s->press_position = p;
    } else {
      Move(source, p);  // a repeated down: nothing new
    }
    return;
  }
  for (Slot& s : slots_) {
    if (s.used) continue;
    // The mouse is always touch 0; fingers take the lowest id that is free.
    const int id = source == kMouse ? 0 : FreeId();
    if (source == kMouse)
      for (const Slot& o : slots_)
        if (o.used && o.id == 0) return;  // a finger holds 0: the click is dropped
    s = Slot{};
    s.used = true;
    s.id = id;
    s.source = source;
    s.position = p;
    s.phase = TouchPhase::Began;
    return;
  }
  // All ten touches in use: the new one is dropped.
}

void SdlInput::Move(int64_t source, Vec2 p) {
  Slot* s = Find(source);
  if (s == nullptr || s->phase == TouchPhase::Ended) return;
  if (s->press_next_frame) {
    s->press_position = p;
    return;
  }
  if (s->end_next_frame) return;
  if (p.x == s->position.x && p.y == s->position.y) return;
  s->position = p;
  // A touch that moves in its first frame takes the new position but stays Began, otherwise the
  // game would miss the press.
  if (s->phase != TouchPhase::Began) s->phase = TouchPhase::Moved;
}

void SdlInput::Up(int64_t source, Vec2 p) {
  Slot* s = Find(source);
  if (s == nullptr) return;
  if (s->press_next_frame) {  // pressed and released again within the release frame
    s->press_next_frame = false;
    return;
  }
  if (s->phase == TouchPhase::Ended || s->end_next_frame) return;
  // Began has not been reported yet, so only a flag is set here and BeginFrame makes the change.
  // The release point is not stored; the touch ends at its last known position.
  if (s->phase == TouchPhase::Began) {
    s->end_next_frame = true;
  } else {
    s->position = p;
    s->phase = TouchPhase::Ended;
  }
}

void SdlInput::BeginFrame(InputState& state) {
  // Key events write through this pointer, and EndFrame does not reset it, so the snapshot must
  // outlive later Handle calls.
  state_ = &state;
  // Only pressed is per frame; held lasts until the key goes up.
  state.pressed.fill(false);
  for (Slot& s : slots_) {
    if (!s.used) continue;
    if (s.phase == TouchPhase::Ended) {
      if (s.press_next_frame) {
        // Copied out first because the reset below wipes the slot. The waiting press takes over
        // the same slot and id.
        const Vec2 p = s.press_position;
        const int id = s.id;
        const int64_t source = s.source;
        s = Slot{};
        s.used = true;
        s.id = id;
        s.source = source;
        s.position = p;
        s.phase = TouchPhase::Began;
      } else {
        s = Slot{};
      }
      continue;
    }
    if (s.end_next_frame) {
      s.end_next_frame = false;
      s.phase = TouchPhase::Ended;
      continue;
    }
    // Began and Moved both settle here; a Move later in the frame makes the touch Moved again.
    s.phase = TouchPhase::Stationary;
  }
}

void SdlInput::EndFrame(InputState& state) const {
  state.touch_count = 0;
  // A quick click still counts as down in its Began frame, even if the button is already up.
  bool mouse_down = false;
  // Reported by id, so touch 0 comes first.
  for (int id = 0; id < 64 && state.touch_count < InputState::kMaxTouches; ++id) {
    for (const Slot& s : slots_) {
      if (!s.used || s.id != id) continue;
      // Touches are packed: ids 0 and 3 land at indexes 0 and 1, so a finger must be followed by
      // its id, not its index.
      Touch& t = state.touches[state.touch_count++];
      t.id = s.id;
      t.position = s.position;
      t.phase = s.phase;
      if (s.source == kMouse && s.phase != TouchPhase::Ended) mouse_down = true;
    }
  }
  state.mouse_down = mouse_down;
  state.mouse_position = mouse_position_;
}

// ---------------------------------------------------------------------------
// Keys and events
// ---------------------------------------------------------------------------

void SdlInput::Key(SDL_Keycode code, bool down, bool repeat, InputState* state) {
  // Qualified because a plain Key means this method inside the class.
  engine::Key k;
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: k = engine::Key::Escape; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: k = engine::Key::Enter; break;
    case SDLK_SPACE: k = engine::Key::Space; break;
    case SDLK_LSHIFT: k = engine::Key::LeftShift; break;
    case SDLK_RSHIFT: k = engine::Key::RightShift; break;
    case SDLK_LCTRL: k = engine::Key::LeftControl; break;
    case SDLK_RCTRL: k = engine::Key::RightControl; break;
    case SDLK_LALT: k = engine::Key::LeftAlt; break;
    case SDLK_RALT: k = engine::Key::RightAlt; break;
    case SDLK_c: k = engine::Key::C; break;
    case SDLK_d: k = engine::Key::D; break;
    case SDLK_f: k = engine::Key::F; break;
    case SDLK_g: k = engine::Key::G; break;
    case SDLK_l: k = engine::Key::L; break;
    case SDLK_n: k = engine::Key::N; break;
    default: return;
  }
  // Null until the first BeginFrame; keys that arrive before it are dropped.
  if (state == nullptr) return;
  const int i = static_cast<int>(k);
  if (down) {
    // A key tapped within one frame ends it with pressed true and held false, so the tap is not
    // lost.
    if (!repeat && !state->held[i]) state->pressed[i] = true;
    state->held[i] = true;
  } else {
    state->held[i] = false;
  }
}

void SdlInput::Handle(const SDL_Event& e, const InputMapping& map, std::vector<AppEvent>& events) {
  // Only a change is reported: the will-enter and did-enter background events together give one
  // Pause, and maximising a window that was not paused gives no Resume.
  auto pause = [&](bool p) {
    if (p == paused_) return;
    paused_ = p;
    events.push_back(p ? AppEvent::Pause : AppEvent::Resume);
  };
  auto quit = [&] {
    if (quit_sent_) return;
    quit_sent_ = true;
    events.push_back(AppEvent::Quit);
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      const Vec2 p = map.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      mouse_position_ = p;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        Down(kMouse, p);
      else
        Up(kMouse, p);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      const Vec2 p = map.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      mouse_position_ = p;
      // With no button held there is no mouse slot, so Move does nothing and only the pointer
      // position changes.
      Move(kMouse, p);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Vec2 p = map.FromWindow(e.tfinger.x * static_cast<float>(map.window_w),
                                    e.tfinger.y * static_cast<float>(map.window_h));
      // Clearing the top bit keeps finger sources non-negative, so none can equal kMouse, which is
      // -1.
      const int64_t source = static_cast<int64_t>(e.tfinger.fingerId) & 0x7fffffffffffffffLL;
      if (e.type == SDL_FINGERDOWN)
        Down(source, p);
      else if (e.type == SDL_FINGERMOTION)
        Move(source, p);
      else
        Up(source, p);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0, state_);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: pause(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: pause(false); break;
        // Focus changes leave paused_ alone; losing focus does not by itself pause.
        case SDL_WINDOWEVENT_FOCUS_GAINED: events.push_back(AppEvent::FocusGained); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: events.push_back(AppEvent::FocusLost); break;
        case SDL_WINDOWEVENT_CLOSE: quit(); break;
        default: break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: pause(true); break;
    case SDL_APP_DIDENTERFOREGROUND: pause(false); break;
    case SDL_APP_TERMINATING:
    case SDL_QUIT: quit(); break;
    default: break;
  }
}

}  // namespace engine::sdl
