// qgame_services.cpp - the controller's bridges to the services around it.
//
// Analytics: every event goes to VantrelAnalytics::Instance() with a map of
// text values; the standard set is Score, Difficulty, Didovi, Time, Sessions,
// the game-state set adds Hints and Undos. The replay recorder belongs to the
// host: the gameplay starts it at a release and asks it to stop a little
// after the board settles. The remaining pieces are the shared replay's
// caption, the store and web links, and the games-service hooks, which stay
// inert on this platform (nothing signs in).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/qgame.h"
#include "core/qglobal.h"
#include "engine/log.h"
#include "engine/random.h"
#include "host/engine_manager.h"
#include "platform/links.h"
#include "platform/store_review.h"
#include "services/analytics/analytics.h"

namespace didovi {

namespace {

// Takes the parameters by value and moves them on, so callers can pass a braced list or hand over
// a map they have finished with.
void Send(const std::string& name, Corvix::Analytics::EventParams params) {
  Corvix::Analytics::VantrelAnalytics::Instance().LogEvent(name, std::move(params));
}

}  // namespace

// ---------------------------------------------------------------------------
// Analytics events
// ---------------------------------------------------------------------------

void QGame::AnalyticsEvent1(const std::string& name, const std::string& key, int value) {
  Send(name, {{key, std::to_string(value)}});
}

void QGame::AnalyticsEvent2(const std::string& name, const std::string& key1, int value1, const std::string& key2,
                            int value2) {
  Send(name, {{key1, std::to_string(value1)}, {key2, std::to_string(value2)}});
}

void QGame::AnalyticsEventStandard(const std::string& name) {
  // Events may be sent while no grid exists; the count is then reported as 0 instead of reading
  // through a null pointer.
  const int didovi = grid ? grid->total_didovi_destroyed : 0;
  Send(name, {{"Score", std::to_string(game_score)},
              {"Difficulty", std::to_string(difficulty)},
              {"Didovi", std::to_string(didovi)},
              {"Time", helpers::ConvertFloatToSeconds(gameplay_timer, false)},
              {"Sessions", std::to_string(game_sessions)}});
}

// Takes a list of pairs and copies it into the event's map, so when a key appears twice the later
// value wins.
void QGame::AnalyticsEventMulti(const std::string& name,
                                const std::vector<std::pair<std::string, std::string>>& map) {
  Corvix::Analytics::EventParams params;
  for (const auto& [k, v] : map) params[k] = v;
  Send(name, std::move(params));
}

// Builds its pairs for AnalyticsEventMulti instead of calling Send directly. Five of the keys
// match those of AnalyticsEventStandard, so a change to one of these shared values belongs in both
// methods.
void QGame::AnalyticsEventGameState(const std::string& name) {
  const int didovi = grid ? grid->total_didovi_destroyed : 0;
  AnalyticsEventMulti(name, {{"Score", std::to_string(game_score)},
                             {"Difficulty", std::to_string(difficulty)},
                             {"Didovi", std::to_string(didovi)},
                             {"Hints", std::to_string(hint_counter)},
                             {"Undos", std::to_string(undo_counter)},
                             {"Time", helpers::ConvertFloatToSeconds(gameplay_timer, false)},
                             {"Sessions", std::to_string(game_sessions)}});
}

// ---------------------------------------------------------------------------
// Replay recorder
// ---------------------------------------------------------------------------

void QGame::StartReplayRecording() {
  // Without a host manager, recording is silently skipped and gameplay carries on;
  // StopReplayRecording follows the same rule.
  if (game_manager) game_manager->StartRecording();
}

void QGame::StopReplayRecording(float delay) {
  if (game_manager) game_manager->StopRecording(delay);
}

// ---------------------------------------------------------------------------
// Sharing
// ---------------------------------------------------------------------------

std::string QGame::GenerateGIFCaption() {
  static const char* const kOver[] = {"So close, what a game! ", "Oh no! It's over! ",
                                      "Just couldn't quite find an out. ", "My best score ever! ",
                                      "Can you beat this? ", "Oh yeah! "};
  static const char* const kDanger[] = {"That was a close one! ", "Don't call it a comeback! ",
                                        "Totally meant to do that ;) ", "No problem! ",
                                        "I laugh in the face of danger! ", "That was a bit unexpected... "};
  static const char* const kGood[] = {"Sweet! ", "That worked out nicely... ", "Totally meant to do that ;) ",
                                      "Just another day dropping blocks... ", "This put a smile on my face. ",
                                      "Oh yeah! "};
  static const char* const kPlain[] = {"Check it out! ", "Nice! ", "I like this game! "};

  // The plain list is the fallback for a paused game in which neither the danger nor the big-gain
  // case applies.
  const char* const* list = kPlain;
  int count = 3;
  // This test comes first, so while the game is not paused the danger and gain values play no
  // part.
  if (!paused) {
    list = kOver;
    // The order inside kOver matters: only the first three lines are open to every result, and the
    // last three, starting with the best-score line, join the draw only after a new best score. A
    // line added for general use must go into the first part, with both counts adjusted.
    count = new_best_score ? 6 : 3;
  } else if (was_in_danger2 && last_score_increase >= 51) {
    // Danger is tested before the plain gain. An increase of 80 with was_in_danger2 set picks from
    // this list and without it from kGood, while an increase of 60 without it falls back to
    // kPlain.
    list = kDanger;
    count = 6;
  } else if (last_score_increase >= 71) {
    list = kGood;
    count = 6;
  }
  // The pick indexes the list unchecked, so count must never exceed the length of the array chosen
  // above. The counts are written by hand and have to be updated together with the arrays.
  const int pick = engine::Random::Range(0, count);
  return list[pick];
}

// ---------------------------------------------------------------------------
// Rating and links
// ---------------------------------------------------------------------------

void QGame::RateTheGame() {
  // Google asks for a review through StoreReview, iOS opens the store page, and other platforms do
  // nothing.
  switch (platform) {
    case GamePlatform::GOOGLE: StoreReview::RequestReview(); break;
    case GamePlatform::IOS: Links::Open(IOS_STORE_PAGE_URL); break;
    default: break;
  }
}

void QGame::OpenDeveloperList() {
  switch (platform) {
    case GamePlatform::IOS: Links::Open(IOS_DEVELOPER_URL); break;
    case GamePlatform::GOOGLE: Links::Open(GOOGLE_DEVELOPER_URL); break;
    // Unlike RateTheGame, an unlisted platform still gets a page here, the general developer site.
    default: Links::Open(DEVELOPER_SITE_URL); break;
  }
}

void QGame::OpenNewsletter() { Links::Open(NEWSLETTER_URL); }

// ---------------------------------------------------------------------------
// Games service (nothing calls the set-up on this platform)
// ---------------------------------------------------------------------------

void QGame::InitPlatform() { platform = GamePlatform::GOOGLE; }

void QGame::InitGameServices() {
  engine::log::Info("Games service: debug log on, client activated");
  platform = GamePlatform::GOOGLE;
}

void QGame::DelayedGoogleSignIn() {
  if (sign_in_tried) return;
  // Set before the attempt and not cleared on failure, so repeated calls make no second attempt.
  sign_in_tried = true;
  // No games-service client on this platform: the sign-in fails at once.
  GSAuthenticate(false);
}

void QGame::GSAuthenticate(bool success) {
  // This flag is the gate for the achievement and leaderboard hooks below; while it is false each
  // of them returns at once.
  game_services_active = success;
  engine::log::Info(success ? "GS Authenticated, checking achievements" : "Failed to authenticate GS");
}

void QGame::SendGSAchievement(const std::string&) {
  if (!game_services_active) return;
}

void QGame::SendGSLeaderboards() {
  if (!game_services_active) return;
}

void QGame::ShowGSLeaderboard() {
  if (!game_services_active) return;
}

// Goes through the achievements already completed and passes each to SendGSAchievement under its
// type name. The loop index serves both as position in achieve_complete and as AchieveType value,
// so the two must keep the same order.
void QGame::ForcePreviousAchievements() {
  if (!game_services_active) return;
  for (int i = 0; i < Achievements::NUM; i++) {
    if (!achievements.achieve_complete[i]) continue;
    SendGSAchievement(std::string("VANTREL2_") + AchieveTypeName(static_cast<AchieveType>(i)));
  }
}

// ---------------------------------------------------------------------------
// Vestigial counters
// ---------------------------------------------------------------------------

void QGame::AddGems(int) {}

void QGame::UseGems(int n) {
  game_gems -= n;
  // Each use adds 1.5 up to a ceiling of 3, so two uses in quick succession can reach the ceiling
  // and a third adds nothing.
  gem_flash = std::min(3.0f, gem_flash + 1.5f);
}

// Tells how many skips the next AddSkips will grant: normally 3, fewer close to the limit of 20.
// From 17 the full 3 still fit, 18 leaves room for 2, 19 for 1, and at 20 nothing is granted.
int QGame::WatchSkipCount() const {
  if (game_skips < 18) return 3;
  if (game_skips == 18) return 2;
  if (game_skips == 19) return 1;
  return 0;
}

void QGame::AddSkips() {
  // The grant is worked out from the count before the addition and already stops at 20; the min
  // holds the same limit a second time. If the limit changes, the thresholds in WatchSkipCount
  // must change with it.
  game_skips = std::min(20, game_skips + WatchSkipCount());
  // The flash is raised even when the count was already 20 and no skip was added.
  skip_flash = std::min(3.0f, skip_flash + 1.5f);
}

}  // namespace didovi
