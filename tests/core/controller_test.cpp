// The controller: construction order, frame time, slow motion and screens.
#include "engine/time.h"
#include "support/core_fixture.h"
#include "support/scripted_random.h"
#include "support/test_ads.h"

namespace didovi::test {
namespace {

class ControllerTest : public CoreTest {
 protected:
  // Runs one whole controller frame of the given length. The delta is set before BeginFrame so
  // that Update already works with it.
  void Frame(float seconds) {
    engine::Time::SetFixedDelta(seconds);
    engine::Time::BeginFrame();
    game->Update();
  }
  // The fixed delta is static and would outlive the fixture, so it goes back to 0 before the next
  // test.
  void TearDown() override {
    engine::Time::SetFixedDelta(0);
    CoreTest::TearDown();
  }
};

TEST_F(ControllerTest, ConstructionDrawsInItsOrder) {
  ResetAllStatics();
  // The camera size is set after the reset and before construction, because the constructor
  // derives the offsets from it: SIDE_OFFSET comes out as the width, 367.9375, and UI_LEFT as its
  // negative.
  EngineCamera::HEIGHT = 735.875f;
  EngineCamera::WIDTH = 367.9375f;
  ScriptedRandom script;
  // The board's new game (gray count, locked rows), then the music and colour
  // choices of InitializeGlobals. Nothing else may draw.
  script.ints = {21, 16, 2, 0, 5, 3};
  engine::Random::SetSource(&script);
  std::unique_ptr<QGame> g;
  ASSERT_NO_THROW(g = std::make_unique<QGame>(nullptr, audio.get()));
  // The script is a local and the source is held by pointer, so it is taken out before the test
  // ends.
  engine::Random::SetSource(nullptr);
  // An empty script means that all six numbers were drawn. The fields below show the order: 16 is
  // the second draw, 2 the third and 3 the last.
  EXPECT_TRUE(script.ints.empty());
  EXPECT_EQ(g->grid->gray_count, 31);
  EXPECT_EQ(g->grid->locked_row_countdown, 16);
  EXPECT_EQ(g->random_prev_track1, 2);
  EXPECT_EQ(g->random_prev_color2, 3);
  EXPECT_EQ(g->game_sessions, 1);
  EXPECT_EQ(g->game_state, GameState::GS_INIT);
  EXPECT_FLOAT_EQ(g->TOP_OFFSET, 600);
  EXPECT_FLOAT_EQ(g->SIDE_OFFSET, 367.9375f);
  EXPECT_FLOAT_EQ(QGame::UI_TOP, -600);
  EXPECT_FLOAT_EQ(QGame::UI_BOTTOM, 600);
  EXPECT_FLOAT_EQ(QGame::UI_LEFT, -367.9375f);
  EXPECT_EQ(g->pm_back->MAX_PARTICLES, 500);
  EXPECT_EQ(g->pm_front->MAX_PARTICLES, 3000);
  EXPECT_EQ(g->pm_add->MAX_PARTICLES, 3000);
  EXPECT_EQ(engine::Time::targetFrameRate, 60);
  EXPECT_EQ(audio->game, g.get());
}

TEST_F(ControllerTest, FrameTimeIsCappedAndRatioed) {
  // The ratio is the capped time measured in sixtieths of a second: 0.5 s is cut to 1/15 s, which
  // gives 4, while 1/120 s is left alone and gives 0.5. A frame of exactly 1/60 s does not count
  // as slow.
  struct Case {
    float delta, actual, ratio;
    bool slow;
  } cases[] = {{0.5f, 1.0f / 15, 4, true}, {1.0f / 120, 1.0f / 120, 0.5f, false},
               {1.0f / 60, 1.0f / 60, 1, false}, {1.0f / 30, 1.0f / 30, 2, true}};
  for (const Case& c : cases) {
    Frame(c.delta);
    EXPECT_FLOAT_EQ(QGame::FRAMETIME_ACTUAL, c.actual) << c.delta;
    EXPECT_NEAR(QGame::FRAMETIME_RATIO, c.ratio, 1e-5f) << c.delta;
    EXPECT_EQ(game->slow_frametime, c.slow) << c.delta;
  }
}

TEST_F(ControllerTest, SlowMotionSlowsTheFrameButNotTheRatio) {
  // The state is requested through next_game_state; Update makes it current at the start of the
  // frame, so this very frame already counts as play.
  game->next_game_state = GameState::GS_GAMEPLAY;
  game->slowmo_timer = 0.5f;
  Frame(1.0f / 60);
  EXPECT_FLOAT_EQ(game->slowdown_amount, 0.3f);
  EXPECT_FLOAT_EQ(QGame::FRAMETIME_ACTUAL, 0.3f / 60);
  EXPECT_FLOAT_EQ(QGame::FRAMETIME_RATIO, 1);

  // Paused: the factor climbs back and the timer keeps running down.
  game->paused = true;
  // Kept from before the paused frame, to show that the pause does not stop the timer.
  const float timer = game->slowmo_timer;
  Frame(1.0f / 60);
  EXPECT_FLOAT_EQ(game->slowdown_amount, 0.31f);
  EXPECT_FLOAT_EQ(QGame::FRAMETIME_ACTUAL, 0.31f / 60);
  EXPECT_LT(game->slowmo_timer, timer);
  game->paused = false;

  // When it ends, 0.01 a frame whatever the frame's length: 70 frames back to 1.
  game->slowmo_timer = 0;
  game->slowdown_amount = 0.3f;
  int frames = 0;
  while (game->slowdown_amount < 1 && frames < 200) {
    // Long and short frames alternate to expose a step scaled by time: their mean ratio is 1.25,
    // so 0.7 would be regained in about 56 frames instead of 70.
    Frame(frames % 2 ? 1.0f / 30 : 1.0f / 120);
    frames++;
  }
  EXPECT_NEAR(frames, 70, 1);
}

TEST_F(ControllerTest, SlowMotionOnlyDuringPlay) {
  game->next_game_state = GameState::GS_MAIN_MENU;
  // The timer is running, yet the factor must stay at 1 because the menu is not play.
  game->slowmo_timer = 1;
  game->slowdown_amount = 1;
  Frame(1.0f / 60);
  EXPECT_FLOAT_EQ(game->slowdown_amount, 1);
  EXPECT_FLOAT_EQ(QGame::FRAMETIME_ACTUAL, 1.0f / 60);
}

TEST_F(ControllerTest, StartUpGoesToTheMenuOrStraightIntoTheTutorial) {
  struct Case {
    TutorialState tutorial;
    GameState next;
  } cases[] = {{TutorialState::DONE, GameState::GS_MAIN_MENU}, {TutorialState::START, GameState::GS_GAMEPLAY}};
  for (const Case& c : cases) {
    // Each case needs a fresh controller still in GS_INIT, so the set-up is run again inside the
    // loop.
    SetUp();
    game->Initialize();
    game->tutorial_state = c.tutorial;
    int frames = 0;
    while (game->next_game_state == GameState::GS_INIT && frames < 100) {
      Frame(1.0f / 60);
      frames++;
    }
    // Fifteen frames of 1/60 s make 0.25 s, so the sixteenth is the first one past it.
    EXPECT_EQ(frames, 16) << "just past 0.25 s";
    EXPECT_EQ(game->next_game_state, c.next);
    EXPECT_EQ(game->game_state, GameState::GS_INIT) << "visible only next frame";
    Frame(1.0f / 60);
    EXPECT_EQ(game->game_state, c.next);
    if (c.next == GameState::GS_GAMEPLAY) {
      EXPECT_EQ(game->gameplay_state, GameplayState::INIT);
    }
  }
}

TEST_F(ControllerTest, BannerFollowsTheHud) {
  const TestAds ads = AddTestAds();
  RunAdsFirstFrame();
  ASSERT_TRUE(ads.manager->Initialized());
  Frame(1.0f / 60);
  EXPECT_EQ(ads.provider->banner_shows, 0);
  const int hud = game->ui_front->CreateUIElement({0, 0}, 4000, UIElementType::HUD);
  Frame(1.0f / 60);
  Frame(1.0f / 60);
  EXPECT_EQ(ads.provider->banner_shows, 1);
  EXPECT_EQ(ads.provider->banner_position, Corvix::Ads::BannerPosition::Bottom);
  game->ui_front->Destroy(hud);
  Frame(1.0f / 60);
  Frame(1.0f / 60);
  EXPECT_EQ(ads.provider->banner_hides, 1);
  // The counters are running totals: still one show means that taking the HUD down did not start
  // another.
  EXPECT_EQ(ads.provider->banner_shows, 1);
}

TEST_F(ControllerTest, GameplayStepsTheBoardOnlyInItsPhases) {
  game->next_game_state = GameState::GS_GAMEPLAY;
  game->gameplay_state = GameplayState::GAMEPLAY;
  grid->state = GridState::SPAWN;
  // The timer serves as the witness: a board step takes 1/60 off it, and the later checks expect
  // the same value because no further step may happen.
  grid->state_timer = 1;
  Frame(1.0f / 60);
  EXPECT_NEAR(grid->state_timer, 1 - 1.0f / 60, 1e-6f);
  game->paused = true;
  Frame(1.0f / 60);
  EXPECT_NEAR(grid->state_timer, 1 - 1.0f / 60, 1e-6f) << "paused";
  game->paused = false;
  game->gameplay_state = GameplayState::INIT;
  game->gameplay_timer = -1;  // the set-up waits for its delay
  Frame(1.0f / 60);
  EXPECT_NEAR(grid->state_timer, 1 - 1.0f / 60, 1e-6f) << "not a board phase";
}

}  // namespace
}  // namespace didovi::test
