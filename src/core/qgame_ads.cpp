// qgame_ads.cpp - showing ads and turning their callbacks into flags.
//
// A show request clears `watching_complete` and `watching_skipped`; the ad's
// callback sets one of them (a rewarded video: complete on success, skipped
// otherwise; an interstitial: complete when it closes). The screen that asked
// polls the two flags every frame. The callback may run inside the request.
//
// A screen does not wait for ever: while it waits it calls AdWaitUpdate once
// a frame, which gives the request up after the ad manager's
// adCallbackTimeoutInSeconds of unscaled frame time spent in front (the time
// the app is paused or unfocused, as while the ad network plays its video,
// does not count) and ends the wait as a failed ad ends: an interstitial as
// closed, a rewarded video as skipped, with the banner "NO CONNECTION FOUND"
// that the player gets when no video is ready. Each request has a number; its callback checks
// it, so an answer counts while the screen still waits for it, and the answer
// to a request given up, or to one made before a newer request, changes
// nothing, and neither does an answer arriving after the controller is gone.
//
// Without an ad manager in the scene (tools and tests that build the
// controller alone) a show fails at once and no video is ever ready.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/qgame.h"
#include "engine/log.h"
#include "engine/time.h"
#include "services/ads/ad_manager.h"

namespace didovi {

namespace {
using Corvix::Ads::AdManager;
}  // namespace

void QGame::ShowAd(bool rewarded) {
  watching_complete = false;
  watching_skipped = false;
  ad_wait_rewarded = rewarded;
  ad_wait_timer = 0;
  const uint32_t request = ++*ad_request;
  const std::weak_ptr<uint32_t> current = ad_request;
  // Whether the answer still counts: the controller lives and this is its latest request.
  auto still_wanted = [current, request] {
    const std::shared_ptr<uint32_t> live = current.lock();
    if (live && *live == request) return true;
    engine::log::Info("An ad answered after the game had stopped waiting for it; ignored");
    return false;
  };
  AdManager* ads = AdManager::Instance();
  if (rewarded) {
    AnalyticsEvent0("Video_All");
    auto done = [this, still_wanted](bool success) {
      if (still_wanted()) AdCompleteRewarded(success);
    };
    if (ads != nullptr) ads->ShowRewardedVideo(done);
    else done(false);
  } else {
    auto done = [this, still_wanted] {
      if (still_wanted()) AdComplete();
    };
    if (ads != nullptr) ads->ShowInterstitial(done);
    else done();
  }
}

void QGame::AdCompleteRewarded(bool success) {
  engine::log::Info("The rewarded ad is done");
  if (success)
    watching_complete = true;
  else
    watching_skipped = true;
}

void QGame::AdComplete() {
  engine::log::Info("The ad is done");
  watching_complete = true;
}

bool QGame::AreVideoAdsReady() {
  const AdManager* ads = AdManager::Instance();
  return ads != nullptr && ads->HasCachedRewardedVideo();
}

void QGame::AdWaitUpdate() {
  if (watching_complete || watching_skipped) return;
  const AdManager* ads = AdManager::Instance();
  if (ads != nullptr && !ads->AppInFront()) return;  // the ad has the screen
  ad_wait_timer += std::min(FRAMETIME_MINIMUM, engine::Time::deltaTime());
  const float limit = ads != nullptr ? ads->adCallbackTimeoutInSeconds : 0;
  if (ad_wait_timer < limit) return;
  char line[128];
  std::snprintf(line, sizeof line, "No answer from the %s after %.1f s; going on without it",
                ad_wait_rewarded ? "rewarded video" : "interstitial", static_cast<double>(ad_wait_timer));
  engine::log::Warning(line);
  ++*ad_request;  // its answer, should it still come, is stale
  if (ad_wait_rewarded) {
    watching_skipped = true;
    CreatePopup("NO CONNECTION FOUND", "", 3, POPUP_OFFSET, true);
  } else {
    watching_complete = true;
  }
}

}  // namespace didovi
