// Pointer input: pixels through the camera's ray and the collider into game
// space, the touch counters, and board cells and drag steps.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "support/flow_rig.h"

using namespace didovi;
using didovi::test::FlowRig;

TEST(InputPointer, TouchBecomesGameSpaceThroughTheCamera) {
  FlowRig rig;
  rig.TouchAt({100, 200});
  rig.Frame();
  EXPECT_EQ(rig.g().touch_frames, 1);
  EXPECT_NEAR(rig.g().mouse_position.x, 100, 0.05);
  EXPECT_NEAR(rig.g().mouse_position.y, 200, 0.05);
  rig.Frame();
  EXPECT_EQ(rig.g().touch_frames, 2);
  EXPECT_TRUE(rig.g().InputPressed());

  // The camera moved by a shake: the same pixel now shows another point.
  const engine::Vec2 pixel = rig.PixelOf({0, 0});
  rig.camera_object->position = engine::Vec3(12, 50 + 7, -250);
  engine::Input::state().touches[0].position = pixel;
  rig.Frame();
  EXPECT_NEAR(rig.g().mouse_position.x, 12, 0.05);
  EXPECT_NEAR(rig.g().mouse_position.y, -7, 0.05);
}

TEST(InputPointer, ReleaseIsSeenTheFrameAfterTheFingerLifts) {
  FlowRig rig;
  rig.TouchAt({0, 0});
  rig.Frame();  // a single-frame touch
  EXPECT_FALSE(rig.g().InputPressed());
  rig.Lift();
  rig.Frame();
  EXPECT_TRUE(rig.g().touch_up);
  EXPECT_EQ(rig.g().touch_frames, 0);
  EXPECT_EQ(rig.g().mouse_position, engine::Vec2(0, 1000));
  EXPECT_EQ(rig.g().raw_touch_pos, engine::Vec2(0, 1000));
  rig.Frame();
  EXPECT_FALSE(rig.g().touch_up);
}

TEST(InputPointer, TouchMissingTheColliderKeepsTheLastPosition) {
  FlowRig rig;
  rig.TouchAt({50, 60});
  rig.Frame();
  rig.box->size = engine::Vec3(10, 10, 10);  // now only the screen centre is covered
  rig.TouchAt({300, 300});
  rig.Frame();
  EXPECT_NEAR(rig.g().mouse_position.x, 50, 0.05);
  EXPECT_NEAR(rig.g().mouse_position.y, 60, 0.05);
}

TEST(InputPointer, FirstPressOffTheBoardPicksNoCell) {
  FlowRig rig;
  QGame& g = rig.g();
  struct Case {
    engine::Vec2 p;
    bool on_board;
  } cases[] = {
      {{-276.0f, 0}, false},        // gx = 0: left edge
      {{-276.0f + 8 * 69.0f, 0}, false},  // gx = 8: right of the board
      {{0, 517.5f}, false},         // gy = 0: the floor line
      {{0, 517.5f - 15 * 69.0f}, false},  // gy = 15: above row 14
      {{-276.0f + 0.5f * 69, 517.5f - 0.5f * 69}, true},  // cell (0, 0)
      {{-276.0f + 7.9f * 69, 517.5f - 14.9f * 69}, true},  // cell (7, 14)
  };
  for (const Case& c : cases) {
    g.grid_mousex = g.grid_mousey = 3;
    g.mouse_position = c.p;
    g.UpdateGridMousePos(true);
    if (c.on_board) {
      EXPECT_GE(g.grid_mousex, 0) << c.p.x << "," << c.p.y;
      EXPECT_GE(g.grid_mousey, 0) << c.p.x << "," << c.p.y;
    } else {
      EXPECT_EQ(g.grid_mousex, -1) << c.p.x << "," << c.p.y;
      EXPECT_EQ(g.grid_mousey, -1) << c.p.x << "," << c.p.y;
    }
  }
}

TEST(InputPointer, DragStepsInHalfColumnsTruncatedTowardZero) {
  FlowRig rig;
  QGame& g = rig.g();
  auto at_columns = [&](float gx) { g.mouse_position = {gx * 69.0f - 276.0f, 0}; };
  at_columns(3.5f);
  g.UpdateGridMousePos(true);
  EXPECT_EQ(g.grid_mousex, 3);
  EXPECT_FLOAT_EQ(g.mouse_first_posx, 3.5f);
  struct Case {
    float gx;
    int diff;
  } cases[] = {{3.9f, 0}, {4.0f, 1}, {3.1f, 0}, {2.9f, -1}, {2.4f, -2}, {5.6f, 4}};
  for (const Case& c : cases) {
    at_columns(c.gx);
    g.UpdateGridMousePos(false);
    EXPECT_EQ(g.mouse_diff_posx, c.diff) << c.gx;
  }
  // Off the board while dragging: cells outside the board, truncated toward zero.
  at_columns(-0.5f);
  g.UpdateGridMousePos(false);
  EXPECT_EQ(g.grid_mousex, 0);
  EXPECT_EQ(g.mouse_diff_posx, -8);
  at_columns(-1.5f);
  g.UpdateGridMousePos(false);
  EXPECT_EQ(g.grid_mousex, -1);
  g.mouse_position.y = 517.5f + 69.0f * 0.5f;  // below the floor
  g.UpdateGridMousePos(false);
  EXPECT_EQ(g.grid_mousey, 0);  // -0.5 truncates to 0
}

TEST(InputPointer, MenuSelectionFollowsTheHitTestAndFocusDiscardsIt) {
  FlowRig rig;
  QGame& g = rig.g();
  g.touch_frames = 1;
  g.mouse_menu_selection = 4;
  EXPECT_TRUE(g.MouseSelectUpdate());
  EXPECT_EQ(g.menu_selection, 4);
  EXPECT_EQ(g.mouse_menu_selection, -1);
  g.mouse_menu_selection = 4;
  EXPECT_FALSE(g.MouseSelectUpdate());  // the same item again is no change
  g.app_focus_counter = 2;
  g.mouse_menu_selection = 5;
  EXPECT_FALSE(g.MouseSelectUpdate());
  EXPECT_EQ(g.menu_selection, -1);
  EXPECT_EQ(g.app_focus_counter, 1);
  g.touch_frames = 0;
  g.app_focus_counter = 0;
  g.mouse_menu_selection = 5;
  g.MouseSelectUpdate();  // nothing pressed or released: nothing selected
  EXPECT_EQ(g.menu_selection, -1);
}

// A press is seen from its first frame on, for the mouse and for a touch: the
// highlight and the menus' selection step follow the finger at once, while
// the gameplay's press waits for the mouse's first frame or the touch's second.
TEST(InputPointer, PressingFromTheFirstFrameOfMouseAndTouch) {
  FlowRig rig;
  QGame& g = rig.g();
  struct Case {
    int mouse, touch;
    bool pressing, pressed;
  } cases[] = {{0, 0, false, false}, {1, 0, true, true}, {2, 0, true, false},
               {0, 1, true, false},  {0, 2, true, true}, {0, 3, true, false}};
  for (const Case& c : cases) {
    g.mouse_frames = c.mouse;
    g.touch_frames = c.touch;
    g.mouse_up = g.touch_up = false;
    g.app_focus_counter = 0;
    g.menu_selection = -1;
    EXPECT_EQ(g.InputPressing(), c.pressing) << c.mouse << "," << c.touch;
    EXPECT_EQ(g.InputPressed(), c.pressed) << c.mouse << "," << c.touch;
    EXPECT_EQ(g.ShouldHighlight(), c.pressing) << c.mouse << "," << c.touch;
    g.mouse_menu_selection = 6;  // the item the drawing found under the pointer
    EXPECT_EQ(g.MouseSelectUpdate(), c.pressing) << c.mouse << "," << c.touch;
    EXPECT_EQ(g.menu_selection, c.pressing ? 6 : -1) << c.mouse << "," << c.touch;
  }
}
