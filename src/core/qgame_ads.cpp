// qgame_ads.cpp - showing ads and turning their callbacks into flags.
//
// A show request clears `watching_complete` and `watching_skipped`; the ad's
// callback sets one of them (a rewarded video: complete on success, skipped
// otherwise; an interstitial: complete when it closes). The screen that asked
// polls the two flags every frame. The callback may run inside the request.
#include "core/qgame.h"
#include "engine/log.h"
#include "services/ads/ad_manager.h"

namespace didovi {

void QGame::ShowAd(bool rewarded) {
  watching_complete = false;
  watching_skipped = false;
  if (rewarded) {
    AnalyticsEvent0("Video_All");
    Corvix::Ads::AdManager::Instance().ShowRewardedVideo([this](bool success) { AdCompleteRewarded(success); });
  } else {
    Corvix::Ads::AdManager::Instance().ShowInterstitial([this] { AdComplete(); });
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

bool QGame::AreVideoAdsReady() { return Corvix::Ads::AdManager::Instance().HasCachedRewardedVideo(); }

}  // namespace didovi
