// ui_fixture.h - a controller run frame by frame through QGame::Update, with
// a finger the test puts down, moves and lifts, and the Escape key.
//
// Each Frame() does what one engine frame does for the menus: the logic step
// (QGame::Update, whose input step counts the engine's touch) and then the
// overlay drawing of the interface pool, whose items hit-test the pointer
// (there is no render batch, so nothing is written, but every hit test runs).
// The finger's game-space position is put into `mouse_position` directly.
// Press(id) is a touch whose drawing reported `id`, lifted the next frame.
#pragma once
#include "engine/input.h"
#include "engine/time.h"
#include "support/core_fixture.h"

namespace didovi::test {

class UiTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    UIElement::ResetStatics();
    engine::Time::SetFixedDelta(1.0f / 60.0f);
    engine::Input::BeginFrame();
  }
  void TearDown() override {
    engine::Time::SetFixedDelta(0);
    engine::Input::BeginFrame();
    CoreTest::TearDown();
  }

  void Down(engine::Vec2 p) {
    finger = true;
    pos = p;
  }
  void Move(engine::Vec2 p) { pos = p; }
  void Up() { finger = false; }
  void Escape() { escape = true; }

  void Frame() {
    engine::Time::BeginFrame();
    engine::Input::BeginFrame();
    if (escape) engine::Input::state().pressed[static_cast<int>(engine::Key::Escape)] = true;
    escape = false;
    engine::InputState& in = engine::Input::state();
    in.touch_count = finger ? 1 : 0;
    in.touches[0].id = 0;
    // Without a collider the input module leaves the game-space pointer as
    // it is while a finger is down, and parks it below the screen after.
    if (finger) game->mouse_position = pos;
    game->Update();
    game->ui_front->Draw();
  }
  void Frames(int n) {
    for (int i = 0; i < n; i++) Frame();
  }
  void Tap(engine::Vec2 p) {
    Down(p);
    Frame();
    Up();
    Frame();
  }
  // The release frame of a press of item `id`, as if the previous frame's
  // drawing had found it under the finger.
  void Press(int id) {
    finger = true;
    Frame();
    game->mouse_menu_selection = id;
    finger = false;
    Frame();
  }
  // Enters screen `s` as a screen change does (build at once).
  void Enter(GameState s, float timer = 0) {
    game->next_game_state = s;
    game->menu_state = 0;
    game->menu_timer = timer;
  }
  // Runs frames until `pred` holds; false after `max` frames.
  template <class P>
  bool RunUntil(P pred, int max = 600) {
    for (int i = 0; i < max; i++) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }
  const UIElement* Shown(UIElementType t) const {
    for (const UIElement& e : game->ui_front->ui_element)
      if (e.alive && e.type == t && !e.fade_die) return &e;
    return nullptr;
  }
  // Frames until the element of type t is fully shown and its screen takes input.
  bool UntilShown(UIElementType t) {
    return RunUntil([&] {
      const UIElement* e = Shown(t);
      return e != nullptr && e->alpha >= 1 && game->menu_state == 1;
    });
  }

  bool finger = false, escape = false;
  engine::Vec2 pos{0, 1000};
};

}  // namespace didovi::test
