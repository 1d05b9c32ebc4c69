// The controller's service glue: analytics parameter sets, the shared
// replay's caption, links and ratings per store platform.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/qgame.h"
#include "platform/links.h"
#include "platform/store_review.h"
#include "services/analytics/analytics.h"
#include "support/core_fixture.h"

namespace didovi {
namespace {

using Corvix::Analytics::VantrelAnalytics;

// Drives the game controller's service calls and reads the results from the recorders behind them:
// the analytics instance's event list, and the link and review counters. The tests set controller
// fields directly, call one method and check what came out, so no game has to be played. Those
// recorders are shared, not owned by a test, so each test clears them or takes a baseline before
// it counts.
class ServicesTest : public test::CoreTest {};

TEST_F(ServicesTest, StandardAndGameStateParameterSets) {
  game->game_score = 1234;
  game->difficulty = 2;
  game->grid->total_didovi_destroyed = 57;
  game->gameplay_timer = 125.7f;
  game->game_sessions = 3;
  game->hint_counter = 1;
  game->undo_counter = 0;
  auto& an = VantrelAnalytics::Instance();
  // Events recorded earlier would shift the indexes used below, where 0, 1 and 2 must be the three
  // calls that follow.
  an.recorded.clear();
  game->AnalyticsEventStandard("Drop_Used");
  game->AnalyticsEventGameState("Game_Over_All");
  game->AnalyticsEvent2("Game_New", "Sessions", 3, "Starts", 9);
  // An assert, because the lines below index into the list and would read past its end if an event
  // were missing.
  ASSERT_EQ(an.recorded.size(), 3u);
  const auto& std_params = *an.recorded[0].parameters;
  EXPECT_EQ(an.recorded[0].name, "Drop_Used");
  EXPECT_EQ(std_params.size(), 5u);
  EXPECT_EQ(std_params.at("Score"), "1234");
  EXPECT_EQ(std_params.at("Difficulty"), "2");
  EXPECT_EQ(std_params.at("Didovi"), "57");
  // 125.7 seconds drops its fraction: 125 = 2 * 60 + 5, with the seconds padded to two digits.
  EXPECT_EQ(std_params.at("Time"), "2:05");
  EXPECT_EQ(std_params.at("Sessions"), "3");
  const auto& gs = *an.recorded[1].parameters;
  EXPECT_EQ(gs.size(), 7u);
  // Both sets reach the trackers in the game's order.
  std::vector<std::string> std_keys, gs_keys;
  // Keys are collected by iterating, so the comparison checks their order as well as their names.
  for (const auto& [k, v] : std_params) std_keys.push_back(k);
  for (const auto& [k, v] : gs) gs_keys.push_back(k);
  EXPECT_EQ(std_keys, (std::vector<std::string>{"Score", "Difficulty", "Didovi", "Time", "Sessions"}));
  EXPECT_EQ(gs_keys,
            (std::vector<std::string>{"Score", "Difficulty", "Didovi", "Hints", "Undos", "Time", "Sessions"}));
  EXPECT_EQ(gs.at("Hints"), "1");
  EXPECT_EQ(gs.at("Undos"), "0");
  const auto& two = *an.recorded[2].parameters;
  EXPECT_EQ(two.at("Starts"), "9");
}

TEST_F(ServicesTest, GameOverCaptionOffersTheBestScoreLineOnlyForANewBest) {
  game->paused = false;
  std::set<std::string> seen;
  for (int i = 0; i < 300; ++i) {
    // Set before every call, so the result doesn't depend on whether a call changes the flag.
    game->new_best_score = false;
    seen.insert(game->GenerateGIFCaption());
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.count("My best score ever! "), 0u);
  for (int i = 0; i < 300; ++i) {
    game->new_best_score = true;
    seen.insert(game->GenerateGIFCaption());
  }
  // The set still holds the first loop's three captions, so six means that a new best adds three
  // others.
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(ServicesTest, PausedCaptionListsFollowDangerAndTheLastGain) {
  struct Case {
    bool danger;
    int gain;
    const char* member;  // a line only that list holds
    const char* other;   // a line it never gives
  };
  // Each pair sits on both sides of a limit: in danger the gain must exceed 50, otherwise it must
  // exceed 70. The limit itself still gets the lower list.
  const Case cases[] = {
      {true, 51, "No problem! ", "Check it out! "},
      {true, 50, "Nice! ", "No problem! "},
      {false, 71, "Sweet! ", "No problem! "},
      {false, 70, "I like this game! ", "Sweet! "},
  };
  game->paused = true;
  for (const Case& c : cases) {
    game->was_in_danger2 = c.danger;
    game->last_score_increase = c.gain;
    // A new set per case, so captions from the previous list can't satisfy or break the next
    // check.
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) seen.insert(game->GenerateGIFCaption());
    EXPECT_EQ(seen.count(c.member), 1u) << c.danger << " " << c.gain;
    EXPECT_EQ(seen.count(c.other), 0u) << c.danger << " " << c.gain;
  }
}

TEST_F(ServicesTest, LinksAndRatingPerPlatform) {
  QGame::DEVELOPER_SITE_URL = "https://developer.test/";
  QGame::IOS_STORE_PAGE_URL = "https://store.test/ios";
  QGame::IOS_DEVELOPER_URL = "https://store.test/ios-developer";
  Links::Reset();
  // The review counter isn't reset here, so later checks compare against this starting value.
  const int reviews = StoreReview::request_count();
  // Without a store platform, rating neither opens a link nor asks for a review. GOOGLE asks for a
  // review and IOS opens the store page.
  game->platform = QGame::GamePlatform::NONE;
  game->RateTheGame();
  EXPECT_EQ(Links::open_count(), 0);
  EXPECT_EQ(StoreReview::request_count(), reviews);
  game->OpenDeveloperList();
  EXPECT_EQ(Links::last_opened(), QGame::DEVELOPER_SITE_URL);
  game->platform = QGame::GamePlatform::GOOGLE;
  game->RateTheGame();
  EXPECT_EQ(StoreReview::request_count(), reviews + 1);
  game->platform = QGame::GamePlatform::IOS;
  game->RateTheGame();
  EXPECT_EQ(Links::last_opened(), QGame::IOS_STORE_PAGE_URL);
  // A link whose address the settings leave empty opens nothing.
  const int opened = Links::open_count();
  game->OpenNewsletter();
  EXPECT_EQ(Links::open_count(), opened);
}

// The expected values follow min(3, 20 - skips): 17 still leaves room for 3, 18 for 2, and 20 for
// none.
TEST_F(ServicesTest, SkipRefillsShrinkToNothingAtTwenty) {
  const int expect[] = {3, 3, 2, 1, 0};
  const int skips[] = {0, 17, 18, 19, 20};
  for (int i = 0; i < 5; ++i) {
    game->game_skips = skips[i];
    EXPECT_EQ(game->WatchSkipCount(), expect[i]);
  }
  // A full refill of three would give 22, so from 19 only one may be added.
  game->game_skips = 19;
  game->AddSkips();
  EXPECT_EQ(game->game_skips, 20);
}

}  // namespace
}  // namespace didovi
