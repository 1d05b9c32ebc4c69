// Ads as the game sees them: a show clears both flags, the callback sets one;
// a screen that waits for an answer that never comes carries on after the
// ad manager's time limit, and a late answer changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "support/core_fixture.h"
#include "support/flow_fixture.h"

using namespace didovi;
using namespace didovi::test;
using Corvix::Ads::AdManager;

namespace {

std::vector<std::string> Events() {
  std::vector<std::string> names;
  for (const auto& e : Corvix::Analytics::VantrelAnalytics::Instance().recorded) names.push_back(e.name);
  return names;
}

std::string CountOf(const std::string& name) {
  for (const auto& e : Corvix::Analytics::VantrelAnalytics::Instance().recorded)
    if (e.name == name && e.parameters) return e.parameters->at("count");
  return "";
}

// The controller alone, with a manager of a test provider that is ready at
// once and has both kinds of ad loaded.
struct FlowAds : ::testing::Test {
  FlowRig rig;
  QGame& g = rig.g();
  TestAds ads;
  void SetUp() override {
    Corvix::Analytics::VantrelAnalytics::ResetStatics();
    ads = AddTestAds([](TestAdProvider& p) { p.SetLoaded(true, true); });
  }
};

}  // namespace

TEST_F(FlowAds, BeforeInitialisationARewardedVideoFailsAtOnce) {
  g.watching_complete = true;
  g.ShowAd(true);
  EXPECT_FALSE(g.watching_complete);
  EXPECT_TRUE(g.watching_skipped);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Video_All", "Ad_Call_Rewarded", "Ad_Call_Fail_NotInitialized_Rewarded"}));
  EXPECT_EQ(CountOf("Ad_Call_Fail_NotInitialized_Rewarded"), "1");
  EXPECT_TRUE(g.AreVideoAdsReady());  // the provider's flag, read before initialisation too
}

TEST_F(FlowAds, WithoutAnAdManagerShowsFailAtOnceAndNoVideoIsReady) {
  engine::Scene::Destroy(ads.manager->object());
  g.ShowAd(true);
  EXPECT_TRUE(g.watching_skipped);
  g.ShowAd(false);
  EXPECT_TRUE(g.watching_complete);
  EXPECT_FALSE(g.AreVideoAdsReady());
}

TEST_F(FlowAds, TheGamesProviderCompletesEveryShowInsideTheCall) {
  engine::Scene::Destroy(ads.manager->object());
  AddDummyAds();
  RunAdsFirstFrame();
  ASSERT_TRUE(AdManager::Instance()->Initialized());
  g.ShowAd(true);
  EXPECT_TRUE(g.watching_complete);
  EXPECT_FALSE(g.watching_skipped);
  g.ShowAd(false);  // an interstitial never sets skipped
  EXPECT_TRUE(g.watching_complete);
  EXPECT_FALSE(g.watching_skipped);
  EXPECT_EQ(CountOf("Ad_Call_Success_Rewarded"), "1");
  EXPECT_EQ(CountOf("Ad_Call_Success_Interstitial"), "1");
}

TEST_F(FlowAds, ASecondShowClearsTheFlagsOfTheFirst) {
  RunAdsFirstFrame();
  g.ShowAd(true);
  EXPECT_TRUE(g.watching_complete);
  EXPECT_FALSE(g.watching_skipped);
  ads.provider->SetLoaded(true, true);
  ads.provider->shows = TestAdProvider::Answer::Refuse;
  g.ShowAd(true);
  EXPECT_FALSE(g.watching_complete);
  EXPECT_TRUE(g.watching_skipped);
  EXPECT_EQ(ads.manager->RewardedShowCount, 2);
}

TEST_F(FlowAds, AnAnswerAfterTheControllerIsGoneDoesNothing) {
  RunAdsFirstFrame();
  ads.provider->shows = TestAdProvider::Answer::Never;
  g.ShowAd(true);
  g.ShowAd(false);
  ASSERT_EQ(ads.provider->unanswered_rewarded.size(), 1u);
  ASSERT_EQ(ads.provider->unanswered_interstitials.size(), 1u);
  rig.game.reset();
  // The answers find the controller gone: they write nowhere and say so.
  std::vector<std::string> lines;
  engine::log::SetHook([&](engine::log::Level, std::string_view m) { lines.emplace_back(m); });
  ads.provider->unanswered_rewarded[0](true);
  ads.provider->unanswered_interstitials[0]();
  engine::log::SetHook({});
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "An ad answered after the game had stopped waiting for it; ignored"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "The rewarded ad is done"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "The ad is done"), 0);
}

TEST_F(FlowAds, OnlyTheLatestRequestsAnswerCounts) {
  RunAdsFirstFrame();
  ads.provider->shows = TestAdProvider::Answer::Never;
  g.ShowAd(true);
  g.ShowAd(true);
  ads.provider->unanswered_rewarded[0](true);  // the first request's answer, late
  EXPECT_FALSE(g.watching_complete);
  ads.provider->unanswered_rewarded[1](false);
  EXPECT_TRUE(g.watching_skipped);
  EXPECT_FALSE(g.watching_complete);
}

// ---------------------------------------------------------------------------
// The three screens that wait for an ad's answer
// ---------------------------------------------------------------------------

namespace {

struct WaitCase {
  const char* name;
  bool rewarded;
  void (*ask)(FlowRig& rig);             // asks for the ad through the screen
  bool (*waiting)(const QGame& g);       // the screen still waits for the answer
  bool (*carried_on)(const QGame& g);    // where a failed or skipped ad leads
  bool (*rewarded_effect)(const QGame& g);  // where a completed ad leads
};

// Column 0 filled to the top; the drop ends the game and its menu offers the continue.
void ReachTheGameOverMenu(FlowRig& rig) {
  QGame::SV_GAME_OVER_SAVES = 1;
  for (int r = 0; r < Grid::ROWS; r++)
    if (rig.grid().cells[0][r] == CellState::EMPTY) rig.Put(0, r, ShapeType::_1x1, BlockColor::RED);
  rig.grid().UpdateCellStates(false);
  rig.Press(3);
  rig.RunUntil([&] { return rig.g().gameplay_state == GameplayState::GAMEOVER && rig.g().menu_state == 1; }, 900);
}

const WaitCase kWaitCases[] = {
    {"MainMenuPlay", false,
     [](FlowRig& rig) {
       rig.g().next_game_state = GameState::GS_MAIN_MENU;
       rig.g().menu_state = 2;
       rig.g().menu_timer = 0;
       rig.Frame();
     },
     [](const QGame& g) { return g.game_state == GameState::GS_MAIN_MENU && g.menu_state == 3; },
     [](const QGame& g) {
       return g.next_game_state == GameState::GS_GAMEPLAY && g.gameplay_state == GameplayState::INIT;
     },
     [](const QGame& g) {
       return g.next_game_state == GameState::GS_GAMEPLAY && g.gameplay_state == GameplayState::INIT;
     }},
    {"HudUndoRefill", true,
     [](FlowRig& rig) {
       rig.g().undo_counter = 0;
       rig.Press(5);
     },
     [](const QGame& g) { return g.menu_state == 7; },
     [](const QGame& g) { return g.menu_state == 1 && g.undo_counter == 0; },
     [](const QGame& g) { return g.menu_state == 1 && g.undo_counter == QGame::SV_UNDOS_PER_AD; }},
    {"HudHintRefill", true,
     [](FlowRig& rig) {
       rig.g().hint_counter = 0;
       rig.Press(4);
     },
     [](const QGame& g) { return g.menu_state == 8; },
     [](const QGame& g) { return g.menu_state == 1 && g.hint_counter == 0; },
     [](const QGame& g) { return g.menu_state == 1 && g.hint_counter == QGame::SV_HINTS_PER_AD; }},
    {"GameOverContinue", true,
     [](FlowRig& rig) {
       ReachTheGameOverMenu(rig);
       rig.Press(0);
     },
     [](const QGame& g) { return g.gameplay_state == GameplayState::GAMEOVER && g.menu_state == 2; },
     [](const QGame& g) {
       return g.gameplay_state == GameplayState::GAMEOVER && g.menu_state == 1 &&
              g.ui_front->TypeExists(UIElementType::GAME_OVER_MENU);
     },
     [](const QGame& g) {
       return g.next_game_state == GameState::GS_GAMEPLAY &&
              g.gameplay_state == GameplayState::GAMEOVER_POWERUP_WAIT && g.game_over_powerup_used == 1;
     }},
};

struct ScreenWait : FlowTest, ::testing::WithParamInterface<WaitCase> {
  std::vector<std::string> warnings;
  void SetUp() override {
    StartAt(TutorialState::CLEARED_3_LINES);
    engine::log::SetHook([this](engine::log::Level level, std::string_view m) {
      if (level == engine::log::Level::Warning) warnings.emplace_back(m);
    });
  }
  void TearDown() override { engine::log::SetHook({}); }
  // Asks through the screen, with a provider that keeps every show
  // unanswered and a time limit of 2 s.
  TestAds AskWithoutAnswer(const WaitCase& c) {
    const TestAds ads = ReplaceAds([](TestAdProvider& p) {
      p.SetLoaded(true, true);
      p.shows = TestAdProvider::Answer::Never;
    });
    ads.manager->adCallbackTimeoutInSeconds = 2;
    c.ask(rig);
    return ads;
  }
};

}  // namespace

TEST_P(ScreenWait, AnUnansweredAdIsGivenUpAfterTheTimeLimit) {
  const WaitCase& c = GetParam();
  const TestAds ads = AskWithoutAnswer(c);
  ASSERT_TRUE(c.waiting(g));
  ASSERT_EQ(ads.provider->unanswered_rewarded.size() + ads.provider->unanswered_interstitials.size(), 1u);
  ASSERT_EQ(ads.provider->unanswered_rewarded.size(), c.rewarded ? 1u : 0u);

  // Two seconds of frames (120 at 1/60 s), touches and Escape ignored meanwhile.
  int frames = 0;
  while (c.waiting(g) && frames < 600) {
    if (frames == 60) rig.KeyEscape();
    rig.Frame();
    frames++;
  }
  EXPECT_NEAR(frames, 120, 2);
  EXPECT_TRUE(c.carried_on(g));
  // A video given up tells the player, as a video that is not ready does; an
  // interstitial given up just lets the game go on.
  EXPECT_EQ(ShownText(g, UIElementType::MINOR_POPUP), c.rewarded ? "NO CONNECTION FOUND" : "");
  const char* line = c.rewarded ? "No answer from the rewarded video" : "No answer from the interstitial";
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const std::string& w) { return w.find("No answer from the") != std::string::npos; }),
            1);
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                          [&](const std::string& w) { return w.find(line) != std::string::npos; }));

  // The answer that comes after all changes nothing.
  const bool complete = g.watching_complete, skipped = g.watching_skipped;
  if (c.rewarded) ads.provider->unanswered_rewarded[0](true);
  else ads.provider->unanswered_interstitials[0]();
  EXPECT_EQ(g.watching_complete, complete);
  EXPECT_EQ(g.watching_skipped, skipped);
  rig.Frame();
  EXPECT_TRUE(c.carried_on(g));
}

// The ad network's video takes the screen: the app is paused or loses the
// focus while it plays. That time does not count toward the limit, and the
// reward that comes at its end, long past the limit, is taken.
TEST_P(ScreenWait, TheWaitCountsOnlyWhileTheAppIsInFront) {
  const WaitCase& c = GetParam();
  const TestAds ads = AskWithoutAnswer(c);
  ASSERT_TRUE(c.waiting(g));
  auto frames = [&](int n) {
    for (int i = 0; i < n; i++) rig.Frame();
  };
  frames(90);  // 1.5 s in front
  engine::Scene::BroadcastFocus(false);
  frames(600);  // 10 s behind the ad
  engine::Scene::BroadcastPause(true);
  frames(600);
  engine::Scene::BroadcastPause(false);
  frames(600);  // back, but the focus still with the ad
  EXPECT_TRUE(c.waiting(g));
  engine::Scene::BroadcastFocus(true);
  frames(20);  // 1.83 s in front in all
  ASSERT_TRUE(c.waiting(g));
  if (c.rewarded) ads.provider->unanswered_rewarded[0](true);
  else ads.provider->unanswered_interstitials[0]();
  for (int i = 0; i < 120 && !c.rewarded_effect(g); i++) rig.Frame();
  EXPECT_TRUE(c.rewarded_effect(g));
  EXPECT_EQ(ShownText(g, UIElementType::MINOR_POPUP), "");
  EXPECT_TRUE(warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenWait, ::testing::ValuesIn(kWaitCases),
                         [](const ::testing::TestParamInfo<WaitCase>& i) { return std::string(i.param.name); });
