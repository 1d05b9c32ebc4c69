// ad_manager.cpp - banner requests, initialisation, interstitials and rewarded videos.
#include "services/ads/ad_manager.h"

#include <string>

#include "engine/log.h"
#include "engine/time.h"
#include "services/ads/dummy_ad_provider.h"
#include "services/analytics/analytics.h"

namespace Corvix::Ads {

namespace {

using Params = Corvix::Analytics::EventParams;

void Send(const std::string& name, const Params& params) {
  Corvix::Analytics::VantrelAnalytics::Instance().LogEvent(name, params);
}

void Send(const std::string& name) { Corvix::Analytics::VantrelAnalytics::Instance().LogEvent(name, std::nullopt); }

int64_t NowTicks() { return engine::Time::NowUtc().ticks; }

// Milliseconds since a UTC tick count, in invariant formatting.
std::string MillisecondsSince(int64_t ticks) {
  const int64_t ms = (NowTicks() - ticks) / 10000;
  return std::to_string(ms);
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

AdManager::AdManager() : adProvider(std::make_unique<DummyAdProvider>()) {}

AdManager& AdManager::Instance() {
  static AdManager manager;
  return manager;
}

// ---------------------------------------------------------------------------
// Initialisation
// ---------------------------------------------------------------------------

void AdManager::BeginInitialization() {
  if (initialization_begun) return;
  initialization_begun = true;
  initialization_started_ticks = NowTicks();
  adProvider->Initialize(adUnitsConfig);
  engine::log::Info("Waiting for AD sdk is being initialized");
  PollInitialization();
}

bool AdManager::PollInitialization() {
  if (Initialized) return true;
  if (!initialization_begun || !adProvider->Initialized()) return false;
  Send("Ad_Manager_Initialized",
       Params{{"time", MillisecondsSince(initialization_started_ticks)}, {"name", adProvider->Name()}});
  engine::log::Info("AD sdk initialized");
  OnInitialized();
  Initialized = true;
  // The request timers' first requests (both are skipped while the dummy
  // reports its ads loaded); the refresh routines come with the services.
  RequestInterstitial(false);
  if (bannerShouldBeShown) ShowBanner();
  return true;
}

// ---------------------------------------------------------------------------
// Requests
// ---------------------------------------------------------------------------

void AdManager::RequestInterstitial(bool retry) {
  AdProvider& p = *adProvider;
  if (!p.InterstitialAdsAvailable() || p.InterstitialAdIsLoading() || p.InterstitialAdIsLoaded()) {
    engine::log::Info(std::string("Request interstitial skipped: ") + "available=" +
                      TrueFalse(p.InterstitialAdsAvailable()) + ", loading=" +
                      TrueFalse(p.InterstitialAdIsLoading()) + ", " + "loaded=" +
                      TrueFalse(p.InterstitialAdIsLoaded()));
    return;
  }
  InterstitialRequestCount += 1;
  InterstitialRequestStartedTicks = NowTicks();
  Send("Ad_Request_Interstitial",
       Params{{"count", std::to_string(InterstitialRequestCount)}, {"retry", TrueFalse(retry)}});
  p.RequestInterstitialAd();
}

void AdManager::RequestRewardedVideo(bool retry) {
  AdProvider& p = *adProvider;
  if (!p.RewardedVideoAdsAvailable() || p.RewardedVideoIsLoading() || p.RewardedVideoIsLoaded()) return;
  RewardedRequestCount += 1;
  RewardedRequestStartedTicks = NowTicks();
  Send("Ad_Request_Rewarded", Params{{"count", std::to_string(RewardedRequestCount)}, {"retry", TrueFalse(retry)}});
  p.RequestRewardedVideo();
}

// ---------------------------------------------------------------------------
// Shows
// ---------------------------------------------------------------------------

void AdManager::ShowInterstitial(AdCallback completed) {
  InterstitialShowCount += 1;
  const Params count{{"count", std::to_string(InterstitialShowCount)}};
  Send("Ad_Call_Interstitial", count);
  AdProvider& p = *adProvider;
  if (!Initialized) {
    Send("Ad_Call_Fail_NotInitialized_Interstitial", count);
  } else if (!AdsEnabled || !p.InterstitialAdsAvailable()) {
    Send("Ad_Call_Fail_NotEnabled_Interstitial", count);
  } else if (p.InterstitialAdIsLoaded()) {
    Send("Ad_Call_Success_Interstitial", count);
    p.ShowInterstitialAd([completed] {
      engine::log::Info("Show Interstitial is done. Calls back.");
      if (completed) completed();
    });
    return;
  } else {
    engine::log::Warning("Show Interstitial: Ad is not loaded.");
    Send(p.InterstitialAdIsLoading() ? "Ad_Call_Fail_StillLoading_Interstitial"
                                     : "Ad_Call_Fail_NoAdToShow_Interstitial",
         count);
    RequestInterstitial(false);
  }
  if (completed) completed();
}

void AdManager::ShowRewardedVideo(AdResultCallback completed) {
  RewardedShowCount += 1;
  const Params count{{"count", std::to_string(RewardedShowCount)}};
  Send("Ad_Call_Rewarded", count);
  AdProvider& p = *adProvider;
  if (!Initialized) {
    Send("Ad_Call_Fail_NotInitialized_Rewarded", count);
  } else if (!AdsEnabled || !p.RewardedVideoAdsAvailable()) {
    Send("Ad_Call_Fail_NotEnabled_Rewarded", count);
  } else if (p.RewardedVideoIsLoaded()) {
    Send("Ad_Call_Success_Rewarded", count);
    p.ShowRewardedVideo([completed](bool success) {
      if (completed) completed(success);
    });
    return;
  } else {
    Send(p.RewardedVideoIsLoading() ? "Ad_Call_Fail_StillLoading_Rewarded" : "Ad_Call_Fail_NoAdToShow_Rewarded",
         count);
    RequestRewardedVideo(false);
  }
  if (completed) completed(false);
}

// ---------------------------------------------------------------------------
// Banner
// ---------------------------------------------------------------------------

void AdManager::ShowBanner(BannerPosition position) {
  bannerShouldBeShown = true;
  banner_show_requests += 1;
  last_banner_position = position;
  if (Initialized && AdsEnabled && adProvider->BannerAdsAvailable()) adProvider->ShowBanner(position);
}

void AdManager::HideBanner() {
  bannerShouldBeShown = false;
  banner_hide_requests += 1;
  if (Initialized && adProvider->BannerAdsAvailable()) adProvider->HideBanner();
}

void AdManager::SetProvider(std::unique_ptr<AdProvider> provider) {
  adProvider = provider ? std::move(provider) : std::make_unique<DummyAdProvider>();
  Initialized = false;
  initialization_begun = false;
}

void AdManager::ResetStatics() {
  AdManager& m = Instance();
  m.bannerPosition = BannerPosition::Bottom;
  m.adUnitsConfig = nullptr;
  m.adProvider = std::make_unique<DummyAdProvider>();
  m.bannerShouldBeShown = false;
  m.Initialized = false;
  m.initialization_begun = false;
  m.AdsEnabled = true;
  m.InterstitialRequestCount = m.InterstitialShowCount = 0;
  m.RewardedRequestCount = m.RewardedShowCount = 0;
  m.banner_show_requests = m.banner_hide_requests = 0;
  m.last_banner_position = BannerPosition::Bottom;
}

}  // namespace Corvix::Ads
