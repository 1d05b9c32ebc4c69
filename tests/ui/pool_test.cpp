// pool_test.cpp - the interface pool: slots, the full pool, draw order, fades.
#include <gtest/gtest.h>

#include "support/core_fixture.h"

namespace didovi::test {
namespace {

// Works on the pool of the fixture's game. Slots are plain indexes into ui_element and stay valid
// as numbers, but a freed slot can be taken by a later element.
class PoolTest : public CoreTest {
 protected:
  UIManager& ui() { return *game->ui_front; }
  int Make(int sort = 4000, UIElementType t = UIElementType::MINOR_POPUP) {
    return ui().CreateUIElement({0, 0}, sort, t);
  }
  // One logic frame of the pool at the fixture's 1/60 s.
  void Frame() { ui().Update(); }
  // Runs until slot s is free; returns the frames taken.
  int FramesUntilFree(int s, int max = 1000) {
    // The frame runs before the check, so the count starts at 1.
    for (int i = 1; i <= max; i++) {
      Frame();
      if (!ui().ui_element[s].alive) return i;
    }
    // Not freed within max frames; callers that expect a positive count then fail and don't hang.
    return -1;
  }
};

TEST_F(PoolTest, HundredElementsFitAndTheNextIsRefused) {
  for (int i = 0; i < 99; i++) ASSERT_EQ(Make(), i);
  EXPECT_EQ(Make(), 99);
  EXPECT_EQ(Make(), -1);
  // next_element is -1 while there is no free slot to offer.
  EXPECT_EQ(ui().next_element, -1);
  // Once one element has faded out its slot is taken again.
  ui().Destroy(42);
  // Destroy only starts the fade and the element keeps its slot until it is freed, so a new one
  // can't be made before that.
  ASSERT_GT(FramesUntilFree(42), 0);
  EXPECT_EQ(Make(), 42);
}

TEST_F(PoolTest, NextSlotIsTheOneFoundAfterThePreviousCreation) {
  for (int i = 0; i <= 10; i++) Make();
  // The free slot is looked up when an element is created, not when one is asked for. Slot 11 is
  // therefore already chosen when 3 becomes free, and 3 has to wait for the creation after it.
  EXPECT_EQ(ui().next_element, 11);
  ui().Destroy(3);
  ASSERT_GT(FramesUntilFree(3), 0);
  EXPECT_EQ(Make(), 11);
  EXPECT_EQ(Make(), 3);
}

TEST_F(PoolTest, DrawOrderByKeyThenSlot) {
  const int a = Make(8000), b = Make(4000), c = Make(7500), d = Make(4000);
  // The order is read after an update. sorter holds slot numbers: b and d share key 4000 and keep
  // their slot order, 1 before 3, then come 7500 and 8000.
  Frame();
  ASSERT_EQ(ui().num_elements, 4);
  EXPECT_EQ(ui().sorter[0], b);
  EXPECT_EQ(ui().sorter[1], d);
  EXPECT_EQ(ui().sorter[2], c);
  EXPECT_EQ(ui().sorter[3], a);
}

TEST_F(PoolTest, FadeInTakesHalfASecondAndAFreshElementIsUpdatedOnce) {
  const int s = Make();
  Frame();
  // Exactly one step of 2/60: an element made before the frame must not be updated twice in it.
  // Forty more frames are past the 30 needed, so alpha has to stop at 1.
  EXPECT_FLOAT_EQ(ui().ui_element[s].alpha, 2.0f / 60.0f);
  for (int i = 0; i < 40; i++) Frame();
  EXPECT_FLOAT_EQ(ui().ui_element[s].alpha, 1.0f);
}

TEST_F(PoolTest, DestroyedElementFadesForHalfASecondThenFreesOneUpdateLater) {
  const int s = Make();
  for (int i = 0; i < 40; i++) Frame();
  ui().Destroy(s);
  const UIElement& e = ui().ui_element[s];
  int frames = 0;
  while (e.alpha > 0 && frames < 100) {
    Frame();
    frames++;
  }
  // Thirty steps of 1/30 take alpha from 1 to 0; the tolerance of one allows for rounding in the
  // sum.
  EXPECT_NEAR(frames, 30, 1);
  EXPECT_TRUE(e.alive);  // at alpha 0 for the rest of this frame
  Frame();
  EXPECT_FALSE(e.alive);
}

TEST_F(PoolTest, DeathTimers) {
  struct Case {
    UIElementType type;
    float time;
    bool fades;  // has started its fade-out after `time` + one frame
  };
  const Case cases[] = {
      {UIElementType::MINOR_POPUP, 3, true},
      {UIElementType::MINOR_POPUP, -1, false},
      {UIElementType::MINOR_POPUP, 0, false},  // 0 means no timer for every type but the score
      {UIElementType::SCORE_POPUP, 0, true},
      {UIElementType::SCORE_POPUP, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // DestroyAll only starts the fades, so the 100 frames let the elements of the case before free
    // their slots.
    ui().DestroyAll();
    for (int i = 0; i < 100; i++) Frame();
    const int s = ui().CreateUIElement({0, 0}, 8000, c.type, "x", "", c.time);
    ASSERT_GE(s, 0);
    // The timer's own frames plus two: 3 s gives 182, and a time of 0 or -1 gives 2.
    const int frames = static_cast<int>(c.time > 0 ? c.time * 60 : 0) + 2;
    for (int i = 0; i < frames; i++) Frame();
    EXPECT_EQ(ui().ui_element[s].fade_die, c.fades);
  }
}

TEST_F(PoolTest, PopupWithThreeSecondsIsFreedHalfASecondAfterItsFadeStarts) {
  const int s = ui().CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP, "a", "b", 3);
  const int frames = FramesUntilFree(s);
  // 180 frames of timer and 30 of fade make 210.
  EXPECT_NEAR(frames, 3.5 * 60, 2);
}

TEST_F(PoolTest, TypeQueriesAndDestroyVariants) {
  const int hud = Make(4000, UIElementType::HUD);
  const int title = Make(4000, UIElementType::GAME_TITLE);
  Make(8000, UIElementType::MINOR_POPUP);
  EXPECT_TRUE(ui().TypeExists(UIElementType::HUD));
  // DestroyType must not touch elements of other types.
  ui().DestroyType(UIElementType::SHARE_MENU);  // none alive: nothing changes
  EXPECT_FALSE(ui().ui_element[hud].fade_die);
  ui().DestroyAllButType(UIElementType::GAME_TITLE);
  EXPECT_FALSE(ui().ui_element[title].fade_die);
  EXPECT_TRUE(ui().ui_element[hud].fade_die);
  // Fading out: still alive and drawn, but no longer counted as shown.
  EXPECT_TRUE(ui().ui_element[hud].alive);
  EXPECT_FALSE(ui().TypeExists(UIElementType::HUD));
  // FirstOfType still finds an element that is fading out, while TypeExists does not. Code that
  // asks whether something is on show needs TypeExists.
  EXPECT_EQ(ui().FirstOfType(UIElementType::HUD), hud);
  ui().Destroy(77);  // not alive: nothing happens
  EXPECT_FALSE(ui().ui_element[77].alive);
}

TEST_F(PoolTest, SlideFactors) {
  UIElement& e = ui().ui_element[Make()];
  e.alpha = 0.5f;
  // At alpha 0.5 the factor is 1 - cos(45 degrees) = 0.2929, and its square is 0.0858. While
  // fading out Appear turns negative, so the slide leaves on the other side; AppearRev keeps its
  // sign.
  const float c = 1 - cosf(3.14159265f / 4);
  EXPECT_NEAR(e.Appear(), c * c, 1e-6);
  EXPECT_NEAR(e.AppearRev(), c * c, 1e-6);
  e.fade_in = false;
  EXPECT_NEAR(e.Appear(), -c * c, 1e-6);
  EXPECT_NEAR(e.AppearRev(), c * c, 1e-6);
  e.alpha = 1;
  EXPECT_FLOAT_EQ(e.Appear(), 0);
}

TEST_F(PoolTest, UiPoolFillsReusesAndSorts) {
  UIManager& ui = *game->ui_front;
  for (int i = 0; i < 99; i++) ASSERT_EQ(ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP), i);
  EXPECT_EQ(ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP), 99);
  EXPECT_EQ(ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP), -1);
  // With alpha already 0 the fade is skipped and a single update frees the slot.
  ui.ui_element[7].alpha = 0;
  ui.Destroy(7);
  ui.Update();  // alpha 0 and dying: freed
  EXPECT_EQ(ui.CreateUIElement({0, 0}, 4000, UIElementType::HUD), 7);
  ui.Update();
  // The new element sits in slot 7 but has key 4000 against 8000 for the rest, so the key decides
  // and not the slot.
  EXPECT_EQ(ui.sorter[0], 7) << "the lowest key draws first";
}
TEST_F(PoolTest, UiPoolTakesTheSlotFoundAfterTheLastCreation) {
  UIManager& ui = *game->ui_front;
  for (int i = 0; i <= 10; i++) ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP);
  ui.ui_element[3].alpha = 0;
  ui.Destroy(3);
  ui.Update();
  // Slot 11 was picked at the last creation, before 3 was freed.
  EXPECT_EQ(ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP), 11);
  EXPECT_EQ(ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP), 3);
}
TEST_F(PoolTest, ElementFadesAndDies) {
  UIManager& ui = *game->ui_front;
  const int s = ui.CreateUIElement({0, 0}, 8000, UIElementType::MINOR_POPUP, "A", "B", 3);
  ui.Update();
  EXPECT_NEAR(ui.ui_element[s].alpha, 1.0f / 30, 1e-6f);
  const int score = ui.CreateUIElement({0, 0}, 8000, UIElementType::SCORE_POPUP, "+1", "", 0);
  ui.Update();
  EXPECT_TRUE(ui.ui_element[score].fade_die) << "a score popup with time 0 fades at once";
  // The popup is still alive here, but it is fading and so no longer counts as existing.
  EXPECT_FALSE(ui.TypeExists(UIElementType::SCORE_POPUP));
  EXPECT_NEAR(ui.ui_element[s].Appear(), 0, 1) << "defined while fading in";
  ui.ui_element[s].alpha = 0.5f;
  EXPECT_NEAR(ui.ui_element[s].Appear(), 0.0858f, 1e-3f);
}

}  // namespace
}  // namespace didovi::test
