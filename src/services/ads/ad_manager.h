// ad_manager.h - the one component through which the game shows ads.
//
// The game reaches it through AdManager::Instance() and uses four things:
// ShowInterstitial, ShowRewardedVideo, ShowBanner()/HideBanner() as the HUD
// comes and goes, and HasCachedRewardedVideo before asking for a video.
//
// Behind it sits one AdProvider, chosen at creation: always DummyAdProvider,
// which is ready at once and completes every show inside the call. The
// manager is "created" (shows fail as not initialised, banner wishes are
// remembered) until BeginInitialization hands the provider its settings and
// the provider reports itself initialised (PollInitialization, once a frame
// until it returns true); then it is initialised for good.
//
// Every show calls its callback exactly once: the provider's answer when the
// ad is shown, or at once (a rewarded video with false) on every failure.
// Shows and requests report analytics events with the run's show count.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "services/ads/ad_provider.h"

namespace Corvix::Ads {

class AdManager {
 public:
  static AdManager& Instance();

  static constexpr const char* NewGamePlacement = "new_game";
  static constexpr const char* AppOpenPlacement = "app_open";
  static constexpr const char* GDPRConsentStatusPrefsKey = "CVX_AdManager_GDPRConsentStatus";

  // Settings of the scene.
  BannerPosition bannerPosition = BannerPosition::Bottom;
  const AdUnitsConfig* adUnitsConfig = nullptr;
  float interstitialAutoRequestInSeconds = 20;
  float rewardedVideoAutoRequestInSeconds = 20;
  float interstitialPrefetchDelay = 0;
  float rewardedVideoPrefetchDelay = 10;

  std::unique_ptr<AdProvider> adProvider;
  bool bannerShouldBeShown = false;
  bool Initialized = false;
  bool AdsEnabled = true;
  int32_t InterstitialRequestCount = 0, InterstitialShowCount = 0;
  int32_t RewardedRequestCount = 0, RewardedShowCount = 0;
  int64_t InterstitialRequestStartedTicks = 0, RewardedRequestStartedTicks = 0;  // UTC, 100 ns ticks
  int64_t initialization_started_ticks = 0;
  bool initialization_begun = false;
  // Requests seen, for the host's and the tests' inspection.
  int banner_show_requests = 0;
  int banner_hide_requests = 0;
  BannerPosition last_banner_position = BannerPosition::Bottom;

  AdManager();
  virtual ~AdManager() = default;

  // ---- Initialisation (the first-frame routine) ----
  // Hands the provider its settings; finishes at once when the provider is
  // already initialised (the dummy is).
  void BeginInitialization();
  // Once a frame until it returns true: finishes when the provider is ready.
  bool PollInitialization();
  virtual void OnInitialized() {}

  // ---- Shows ----
  void ShowInterstitial(AdCallback completed);
  void ShowRewardedVideo(AdResultCallback completed);
  bool HasCachedRewardedVideo() const { return adProvider->RewardedVideoIsLoaded(); }
  bool HasCachedInterstitial() const { return adProvider->InterstitialAdIsLoaded(); }
  void RequestInterstitial(bool retry);
  void RequestRewardedVideo(bool retry);

  // ---- Banner ----
  virtual void ShowBanner() { ShowBanner(bannerPosition); }
  void ShowBanner(BannerPosition position);
  void HideBanner();
  BannerType GetBannerType() const { return adProvider->GetBannerType(); }

  // Tests put another provider in place of the dummy.
  void SetProvider(std::unique_ptr<AdProvider> provider);
  static void ResetStatics();
};

}  // namespace Corvix::Ads
