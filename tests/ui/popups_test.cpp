// popups_test.cpp - the popup creators and their timers: score, praise,
// combo, banners (added or replacing), tutorial boxes, and a full pool.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace didovi::test {
namespace {

// Adds counting and a way to fill the pool to UiTest. Replaced popups stay alive while they fade,
// so the tests have to tell shown elements from merely living ones.
class PopupsTest : public UiTest {
 protected:
  int CountShown(UIElementType t) const {
    int n = 0;
    // The three conditions together add 0 or 1, so an element that is fading out is not counted.
    for (const UIElement& e : game->ui_front->ui_element) n += e.alive && e.type == t && !e.fade_die;
    return n;
  }
  void FillPool() {
    // Creates until the pool refuses with a negative slot; the call in the condition does all the
    // work.
    while (game->ui_front->CreateUIElement({0, 0}, 4000, UIElementType::BASIC_TEXT) >= 0) {
    }
  }
};

TEST_F(PopupsTest, PraiseBannerByGain) {
  struct Case {
    int gain;
    bool shown;
    float time, size;
  };
  // The time is 2 s plus 0.002 s per point and the size 1 plus 0.001 per point, at most 1.5. A
  // gain of 30 gives 2.06 and 1.03; 600 gives 3.2, and its 1.6 is cut to 1.5. Below 30 there is no
  // banner.
  const Case cases[] = {{29, false, 0, 0}, {30, true, 2.06f, 1.03f}, {600, true, 3.2f, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gain);
    // Even a gain too small for a banner of its own has to remove this one, which is why the count
    // for 29 is 0.
    game->CreateAwesomePopup(100);  // an earlier banner, always removed
    game->CreateAwesomePopup(c.gain);
    EXPECT_EQ(CountShown(UIElementType::AWESOME_POPUP), c.shown ? 1 : 0);
    if (!c.shown) continue;
    const UIElement* e = Shown(UIElementType::AWESOME_POPUP);
    EXPECT_FLOAT_EQ(e->death_timer, c.time);
    EXPECT_FLOAT_EQ(e->rotation, c.size);
    EXPECT_FLOAT_EQ(game->enjoy_the_game_popup_timer, c.time - 0.5f);
    EXPECT_FLOAT_EQ(e->position.y, 0);
  }
}

TEST_F(PopupsTest, PraiseOnAFullPoolStillArmsTheEnjoyCountdown) {
  FillPool();
  game->enjoy_the_game_popup_timer = 0;
  game->CreateAwesomePopup(100);
  // The countdown follows from the gain alone, 2 + 0.2 - 0.5 = 1.7, and must start even though no
  // slot was left for the banner.
  EXPECT_FLOAT_EQ(game->enjoy_the_game_popup_timer, 2.2f - 0.5f);
  game->CreateComboPopup(4, 100);  // nothing to size: no crash, nothing created
  EXPECT_EQ(CountShown(UIElementType::COMBO_POPUP), 0);
}

TEST_F(PopupsTest, ComboOfFiveRows) {
  game->CreateComboPopup(5, 200);
  game->CreateComboPopup(3, 100);  // combos add
  EXPECT_EQ(CountShown(UIElementType::COMBO_POPUP), 2);
  const UIElement* e = Shown(UIElementType::COMBO_POPUP);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->display_string, "5x COMBO!");
  EXPECT_FLOAT_EQ(e->death_timer, 1.5f);
  EXPECT_FLOAT_EQ(e->rotation, 0.2f);
  EXPECT_FLOAT_EQ(e->position.y, 200);
  // Invisible for its first 0.15 s: 9 frames at 1/60 s.
  for (int i = 0; i < 8; i++) game->ui_front->Update();
  // Alpha starts at -0.3 and gains 2/60 per update, so eight updates leave about -0.033. The ninth
  // lands near 0, where rounding decides the sign, so the next check waits for a tenth.
  EXPECT_LT(e->alpha, 0);
  game->ui_front->Update();
  game->ui_front->Update();
  EXPECT_GT(e->alpha, 0);
}

TEST_F(PopupsTest, ScorePopupReplacesThePreviousOne) {
  game->CreateScorePopup("+10", 1);
  game->CreateScorePopup("+20", 1);
  // The first popup is still alive and fading, so only a count without dying elements gives 1.
  EXPECT_EQ(CountShown(UIElementType::SCORE_POPUP), 1);
  EXPECT_EQ(ShownText(*game, UIElementType::SCORE_POPUP), "+20");
  EXPECT_FLOAT_EQ(Shown(UIElementType::SCORE_POPUP)->position.y, QGame::UI_TOP + 10);
}

TEST_F(PopupsTest, BannersAddOrReplace) {
  game->CreatePopup("ONE", "", 3, QGame::POPUP_OFFSET, false);
  game->CreatePopup("TWO", "SECOND", 3, QGame::POPUP_OFFSET, false);
  EXPECT_EQ(CountShown(UIElementType::MINOR_POPUP), 2);
  game->CreatePopup("THREE", "", 3, 325, true);
  // The last argument chooses between adding and replacing; true sends both earlier banners into
  // their fade.
  EXPECT_EQ(CountShown(UIElementType::MINOR_POPUP), 1);
  const UIElement* e = Shown(UIElementType::MINOR_POPUP);
  EXPECT_EQ(e->display_string, "THREE");
  EXPECT_FLOAT_EQ(e->position.y, 325);
  EXPECT_FLOAT_EQ(e->death_timer, 3);
}

TEST_F(PopupsTest, TutorialBoxReplacesAndBlocksTheExplanations) {
  game->CreateTutPopup("A", "B", "C", -1);
  game->CreateTutPopup("D", "E", "F", -1);
  EXPECT_EQ(CountShown(UIElementType::TUTORIAL_POPUP), 1);
  EXPECT_EQ(ShownText(*game, UIElementType::TUTORIAL_POPUP), "D");
  // While a box is on screen an explanation shows nothing and keeps its flag clear.
  game->CreateTutPopup2(TutType::LOCKED);
  // If the flag were set while the box is refused, the player would never get this explanation
  // later.
  EXPECT_FALSE(game->tut_shown[0]);
  EXPECT_EQ(ShownText(*game, UIElementType::TUTORIAL_POPUP), "D");
  // The old box only starts to fade here, and that is enough for it to stop blocking the next one.
  game->ui_front->DestroyAll();
  game->CreateTutPopup2(TutType::LOCKED);
  EXPECT_TRUE(game->tut_shown[0]);
  EXPECT_EQ(ShownText(*game, UIElementType::TUTORIAL_POPUP), "LOCKED DIDOVI");
  EXPECT_FLOAT_EQ(Shown(UIElementType::TUTORIAL_POPUP)->death_timer, 6);
}

TEST_F(PopupsTest, AppearFlashOnTheFirstFullyShownDrawnFrame) {
  game->CreatePopup("HI", "", 3, 0, true);
  UIElement* e = const_cast<UIElement*>(Shown(UIElementType::MINOR_POPUP));
  // 29 updates reach 29 * 2/60 = 0.967, one step short of fully shown.
  for (int i = 0; i < 29; i++) {
    game->ui_front->Update();
    game->ui_front->Draw();
  }
  EXPECT_LT(e->alpha, 1);
  EXPECT_FLOAT_EQ(e->anim_state4, 0);
  game->ui_front->Update();
  game->ui_front->Draw();
  EXPECT_FLOAT_EQ(e->alpha, 1);
  // The drawing that first sees full alpha sets the flash to 1.
  EXPECT_FLOAT_EQ(e->anim_state4, 1);
  game->ui_front->Draw();  // the flash steps with the drawing
  // No update ran in between, so the step of 2/60 comes from Draw. Drawing twice in a frame would
  // run the flash at double speed.
  EXPECT_NEAR(e->anim_state4, 1 - 2.0f / 60, 1e-6);
}

TEST_F(PopupsTest, PopupCreators) {
  game->CreateAwesomePopup(29);
  EXPECT_FALSE(game->ui_front->TypeExists(UIElementType::AWESOME_POPUP));
  game->CreateAwesomePopup(30);
  int slot = game->ui_front->FirstOfType(UIElementType::AWESOME_POPUP);
  ASSERT_GE(slot, 0);
  EXPECT_NEAR(game->ui_front->ui_element[slot].death_timer, 2.06f, 1e-5f);
  EXPECT_NEAR(game->ui_front->ui_element[slot].rotation, 1.03f, 1e-5f);
  EXPECT_NEAR(game->enjoy_the_game_popup_timer, 1.56f, 1e-5f);
  game->CreateAwesomePopup(600);
  // The banner for 30 is still fading in its slot and FirstOfType could return it, so the loop
  // looks for the one that is not dying.
  for (const UIElement& e : game->ui_front->ui_element)
    if (e.alive && !e.fade_die && e.type == UIElementType::AWESOME_POPUP) {
      EXPECT_FLOAT_EQ(e.rotation, 1.5f);
      EXPECT_NEAR(e.death_timer, 3.2f, 1e-5f);
    }

  game->CreateComboPopup(5, 100);
  slot = game->ui_front->FirstOfType(UIElementType::COMBO_POPUP);
  ASSERT_GE(slot, 0);
  const UIElement& combo = game->ui_front->ui_element[slot];
  EXPECT_EQ(combo.display_string, "5x COMBO!");
  EXPECT_NEAR(combo.death_timer, 1.5f, 1e-5f);
  // The negative start is what delays the combo: alpha has to climb from -0.3 to 0 before anything
  // shows.
  EXPECT_NEAR(combo.alpha, -0.3f, 1e-5f);
  EXPECT_NEAR(combo.rotation, 0.2f, 1e-5f);
  EXPECT_EQ(combo.sort, 7500);

  // A tutorial box on screen blocks the special-block box, and its flag.
  game->CreateTutPopup("X", "Y", "Z", -1);
  game->CreateTutPopup2(TutType::LOCKED);
  EXPECT_FALSE(game->tut_shown[0]);
  // Starts the fade of the box, after which the explanation may show and set its flag.
  game->ui_front->DestroyType(UIElementType::TUTORIAL_POPUP);
  game->CreateTutPopup2(TutType::LOCKED);
  EXPECT_TRUE(game->tut_shown[0]);
  EXPECT_EQ(ShownText(*game, UIElementType::TUTORIAL_POPUP), "LOCKED DIDOVI");
  game->tutorial_state = TutorialState::CLEAR2;
  game->CreateTutPopup2(TutType::GRAY);
  EXPECT_FALSE(game->tut_shown[3]) << "nothing while the tutorial runs";
}

}  // namespace
}  // namespace didovi::test
