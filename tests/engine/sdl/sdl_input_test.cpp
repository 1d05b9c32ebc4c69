// SDL events to touches, keys and app events, without a window.
#include "engine/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::sdl {
namespace {

// Feeds hand-made SDL events through SdlInput a frame at a time and checks the InputState and app
// events that come out. The four event helpers zero an SDL_Event and fill in just the fields a
// test needs. Frames keeps one SdlInput and one InputState across its calls, so a test reads as a
// series of frames with expectations between them, and what one frame leaves behind is part of
// what the next one checks. Window y runs down and game y runs up, so a click at y 200 is expected
// at 960 - 200 = 760.
SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, so the position goes into the member that belongs to the type. The which
  // field stays 0, so these count as a real mouse and not as SDL_TOUCH_MOUSEID.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// x and y are fractions of the window, not pixels: (0.5, 0.25) comes out as (270, 960 - 240) =
// (270, 720).
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Window, drawable, game and picture are all 540 x 960, so scaling and letterboxing drop out and
// the y flip is the one change a position goes through.
struct Frames {
  SdlInput input;
  InputState state;
  InputMapping map;
  std::vector<AppEvent> events;
  Frames() {
    map.window_w = map.drawable_w = map.game_w = 540;
    map.window_h = map.drawable_h = map.game_h = 960;
    map.picture = {0, 0, 540, 960};
  }
  // The event list is emptied first, so a test sees the app events of its last frame alone, while
  // input and state carry over. Handle must run between BeginFrame and EndFrame.
  void Frame(std::vector<SDL_Event> es) {
    events.clear();
    input.BeginFrame(state);
    for (const SDL_Event& e : es) input.Handle(e, map, events);
    input.EndFrame(state);
  }
};

TEST(SdlInputMapping, WindowPointsToGamePixelsThroughTheLetterbox) {
  InputMapping m;
  // A 1080 x 1080 window on a 2x display: drawable 2160 x 2160, the
  // 540 x 960 picture letterboxed to 1215 x 2160 in the middle.
  m.window_w = m.window_h = 1080;
  m.drawable_w = m.drawable_h = 2160;
  m.picture = Letterbox(540, 960, 2160, 2160);
  m.game_w = 540;
  m.game_h = 960;
  EXPECT_EQ(m.picture.width, 1215);
  // The height is the tighter fit: 2160 / 960 = 2.25, and 540 * 2.25 = 1215. The side bars share
  // 2160 - 1215 = 945, and half of that, 472.5, is cut to 472.
  EXPECT_EQ(m.picture.x, 472);
  // Window point 540 is drawable pixel 1080, and (1080 - 472) / 2.25 is about 270.2, hence the
  // tolerance of half a pixel.
  const Vec2 centre = m.FromWindow(540, 540);
  EXPECT_NEAR(centre.x, 270, 0.5f);
  EXPECT_NEAR(centre.y, 480, 0.5f);
  const Vec2 top_left = m.FromWindow(236, 0);  // the picture's top-left corner
  EXPECT_NEAR(top_left.x, 0, 0.5f);
  EXPECT_NEAR(top_left.y, 960, 0.5f);
}

TEST(SdlInput, ClickWithinOneFrameIsSeenDownThenUp) {
  Frames f;
  // Both events arrive before the state is read once. The release has to wait a frame, or code
  // that looks at the state once a frame would miss the click.
  f.Frame({Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), Mouse(SDL_MOUSEBUTTONUP, 100, 200)});
  ASSERT_EQ(f.state.touch_count, 1);
  EXPECT_EQ(f.state.touches[0].id, 0);
  EXPECT_EQ(f.state.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(f.state.touches[0].position, Vec2(100, 760));
  EXPECT_TRUE(f.state.mouse_down);
  // An empty frame brings out the release that was held back.
  f.Frame({});
  ASSERT_EQ(f.state.touch_count, 1);
  EXPECT_EQ(f.state.touches[0].phase, TouchPhase::Ended);
  EXPECT_FALSE(f.state.mouse_down);
  f.Frame({});
  EXPECT_EQ(f.state.touch_count, 0);
}

TEST(SdlInput, DragPhases) {
  Frames f;
  f.Frame({Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)});
  EXPECT_EQ(f.state.touches[0].phase, TouchPhase::Began);
  f.Frame({});
  EXPECT_EQ(f.state.touches[0].phase, TouchPhase::Stationary);
  f.Frame({Mouse(SDL_MOUSEMOTION, 30, 10)});
  EXPECT_EQ(f.state.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(f.state.touches[0].position, Vec2(30, 950));
  EXPECT_EQ(f.state.mouse_position, Vec2(30, 950));
  // The release lies 10 pixels from the last motion, and the ended touch must carry the place of
  // the release.
  f.Frame({Mouse(SDL_MOUSEBUTTONUP, 40, 10)});
  EXPECT_EQ(f.state.touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(f.state.touches[0].position, Vec2(40, 950));
  f.Frame({});
  EXPECT_EQ(f.state.touch_count, 0);
  // Released and pressed again within one frame: the release shows first,
  // then touch 0 begins again.
  f.Frame({Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)});
  f.Frame({Mouse(SDL_MOUSEBUTTONUP, 10, 10), Mouse(SDL_MOUSEBUTTONDOWN, 50, 10)});
  ASSERT_EQ(f.state.touch_count, 1);
  EXPECT_EQ(f.state.touches[0].phase, TouchPhase::Ended);
  // The second press was held back as well, and it keeps its own position, x 50, until it is
  // shown.
  f.Frame({});
  ASSERT_EQ(f.state.touch_count, 1);
  EXPECT_EQ(f.state.touches[0].id, 0);
  EXPECT_EQ(f.state.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(f.state.touches[0].position, Vec2(50, 950));
  EXPECT_TRUE(f.state.mouse_down);
}

TEST(SdlInput, FingersAreTouchesAndSynthesisedMouseIsIgnored) {
  Frames f;
  // SDL can send mouse events made from touches, marked with this id. Counted as a mouse, this one
  // would add a third touch and set mouse_down.
  SDL_Event fake = Mouse(SDL_MOUSEBUTTONDOWN, 1, 1);
  fake.button.which = SDL_TOUCH_MOUSEID;
  // SDL's finger ids 77 and 78 become the small ids 0 and 1 in order of arrival. The second finger
  // is at the bottom left of the window, which is the game's origin.
  f.Frame({Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), fake, Finger(SDL_FINGERDOWN, 78, 0.0f, 1.0f)});
  ASSERT_EQ(f.state.touch_count, 2);
  EXPECT_EQ(f.state.touches[0].id, 0);
  EXPECT_EQ(f.state.touches[0].position, Vec2(270, 720));
  EXPECT_EQ(f.state.touches[1].id, 1);
  EXPECT_EQ(f.state.touches[1].position, Vec2(0, 0));
  EXPECT_FALSE(f.state.mouse_down);
  f.Frame({Finger(SDL_FINGERUP, 77, 0.5f, 0.25f)});
  EXPECT_EQ(f.state.touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(f.state.touches[1].phase, TouchPhase::Stationary);
  // Finger 77 was shown as ended in the frame before, so its id 0 is free, while finger 78 still
  // holds id 1.
  f.Frame({Finger(SDL_FINGERDOWN, 90, 0.1f, 0.1f)});
  ASSERT_EQ(f.state.touch_count, 2);
  EXPECT_EQ(f.state.touches[0].id, 0);  // the freed id is taken again
  EXPECT_EQ(f.state.touches[0].phase, TouchPhase::Began);
}

TEST(SdlInput, KeysAndTheBackKey) {
  Frames f;
  const int esc = static_cast<int>(Key::Escape);
  f.Frame({KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK)});
  EXPECT_TRUE(f.state.pressed[esc]);
  EXPECT_TRUE(f.state.held[esc]);
  f.Frame({KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK, true)});
  EXPECT_FALSE(f.state.pressed[esc]);  // a repeat is no press
  // Back and Escape share one Key. It was held before this frame and is held after it, so the
  // press shows only if the up and the down are handled one by one.
  f.Frame({KeyEvent(SDL_KEYUP, SDLK_AC_BACK), KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE)});
  EXPECT_TRUE(f.state.pressed[esc]);
  f.Frame({KeyEvent(SDL_KEYUP, SDLK_ESCAPE), KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT)});
  EXPECT_FALSE(f.state.held[esc]);
  EXPECT_TRUE(f.state.held[static_cast<int>(Key::LeftShift)]);
}

TEST(SdlInput, AppEvents) {
  Frames f;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // The second minimise must not give a second Pause.
  f.Frame({Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_MINIMIZED),
           Window(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_EQ(f.events, (std::vector<AppEvent>{AppEvent::Pause, AppEvent::FocusLost}));
  SDL_Event fg{};
  fg.type = SDL_APP_DIDENTERFOREGROUND;
  // A restored window and SDL's foreground event both mean a return, and together they give one
  // Resume.
  f.Frame({Window(SDL_WINDOWEVENT_RESTORED), fg, Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_EQ(f.events, (std::vector<AppEvent>{AppEvent::Resume, AppEvent::FocusGained}));
  // Closing the window and SDL_QUIT in the same frame give one Quit.
  f.Frame({Window(SDL_WINDOWEVENT_CLOSE), quit});
  EXPECT_EQ(f.events, (std::vector<AppEvent>{AppEvent::Quit}));
}

}  // namespace
}  // namespace engine::sdl
