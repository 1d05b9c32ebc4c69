// ad_manager.h - the one component through which the game shows ads.
//
// AdManager is a scene component that exists once (AdManager::Instance()).
// The game uses four things of it: ShowInterstitial, ShowRewardedVideo,
// ShowBanner()/HideBanner() as the HUD comes and goes, and
// HasCachedRewardedVideo before asking for a video.
//
// Behind it sits one AdProvider, chosen at creation (DummyAdProvider unless
// the manager was built with another). Its life has three stages:
//   created       shows fail at once as not initialised; banner wishes are
//                 remembered; no request is made
//   initialising  the first-frame routine has handed the provider its
//                 settings and waits, frame by frame, for it to be ready
//   initialised   the provider's ten events are subscribed (each becomes an
//                 analytics event), and two routines keep ads requested:
//                 an interstitial after interstitialPrefetchDelay and then
//                 every interstitialAutoRequestInSeconds, a rewarded video
//                 after rewardedVideoPrefetchDelay and then every
//                 rewardedVideoAutoRequestInSeconds while an interstitial is
//                 loaded. A request goes to the provider only when that kind
//                 is available and neither loading nor loaded.
// There is no way back: the manager, its provider and its routines live as
// long as the scene.
//
// Every show calls its callback exactly once: the provider's answer when the
// ad is shown, or at once (a rewarded video with false) on every failure.
// Shows and requests report analytics events with the run's counts; "time"
// parameters are elapsed milliseconds with their fraction. Lines go to the
// services' logger in the Advertising group.
//
// The user's ad-consent answer is kept in the preference store under
// "CVX_AdManager_GDPRConsentStatus" (1 yes, 0 no).
//
// Settings ("AdManager" in the settings file): bannerPosition (1 top,
// 2 bottom), the four timer values, and adCallbackTimeoutInSeconds, how long
// the game's screens wait for a show's callback before they carry on as if
// the ad had failed; that wait counts only while the app is in front
// (AppInFront: not paused, and focused), since a video shown by the ad
// network takes the screen from the game for as long as it plays. The
// ad-unit asset handed to the provider is the settings file's
// "AdUnitsConfig" (text fields by name, defaultAds a list of
// {"Id", "AdType", "PlacementId", "Placement"}).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/routine.h"
#include "engine/time.h"
#include "host/singleton_component.h"
#include "services/ads/ad_provider.h"

namespace Corvix::Ads {

class AdManager : public didovi::SingletonComponent<AdManager> {
 public:
  static constexpr const char* NewGamePlacement = "new_game";
  static constexpr const char* AppOpenPlacement = "app_open";
  static constexpr const char* GDPRConsentStatusPrefsKey = "CVX_AdManager_GDPRConsentStatus";

  // Raised once per manager, when its provider is ready (Initialized() still
  // reads false in its handlers).
  static inline AdEvent<> InitializeCompleted;

  // Builds the provider at creation; empty: DummyAdProvider.
  using ProviderFactory = std::function<std::unique_ptr<AdProvider>(AdManager& host)>;

  // ---- Settings of the scene ----
  BannerPosition bannerPosition = BannerPosition::Bottom;
  AdUnitsConfig adUnitsConfig;
  float interstitialAutoRequestInSeconds = 20;
  float rewardedVideoAutoRequestInSeconds = 20;
  float interstitialPrefetchDelay = 0;
  float rewardedVideoPrefetchDelay = 10;
  float adCallbackTimeoutInSeconds = 30;

  // ---- State ----
  std::unique_ptr<AdProvider> adProvider;
  engine::DateTime InterstitialRequestStartedTime{};
  int32_t InterstitialRequestCount = 0;
  int32_t InterstitialShowCount = 0;
  engine::DateTime RewardedRequestStartedTime{};
  int32_t RewardedRequestCount = 0;
  int32_t RewardedShowCount = 0;
  bool bannerShouldBeShown = false;

  explicit AdManager(ProviderFactory factory = {}) : factory_(std::move(factory)) {}

  // ---- Engine steps ----
  // Registers the instance, reads the settings, chooses the provider.
  void OnCreated() override;
  // Begins the first-frame routine.
  void OnFirstFrame() override;
  // Whether the app is in front: not paused, and its window has the focus.
  void OnPauseChange(bool paused) override { app_paused_ = paused; }
  void OnFocusChange(bool focus) override { app_focused_ = focus; }
  bool AppInFront() const { return !app_paused_ && app_focused_; }

  bool Initialized() const { return initialized_; }
  // The device's advertising id, once the engine has delivered a non-empty one.
  const std::optional<std::string>& AdUserId() const { return ad_user_id_; }
  bool AdsEnabled() const { return adsEnabled; }
  // False also hides the banner; true changes nothing else.
  void SetAdsEnabled(bool enabled);

  // ---- Shows and requests ----
  void ShowInterstitial(AdCallback completed);
  void ShowRewardedVideo(AdResultCallback completed);
  void RequestInterstitial(bool retry);
  void RequestRewardedVideo(bool retry);
  bool HasCachedRewardedVideo() const { return adProvider->RewardedVideoIsLoaded(); }
  bool HasCachedInterstitial() const { return adProvider->InterstitialAdIsLoaded(); }

  // ---- Banner ----
  virtual void ShowBanner() { ShowBanner(bannerPosition); }
  void ShowBanner(BannerPosition position);
  void HideBanner();
  BannerType GetBannerType() const { return adProvider->GetBannerType(); }

  // ---- Cross-promotion: each callback runs exactly once ----
  void PrepareOrbenfellAd(const std::string& placement, AdResultCallback callback);
  void ShowOrbenfellAd(const std::string& placement, AdCallback callback);

  // ---- Consent ----
  bool GDPRConsentStatus() const;
  bool HasGDPRConsentStatus() const;
  void SetGDPRConsentStatus(bool status);
  // The provider's answer; throws std::logic_error before the provider is initialised.
  bool AppliesForGDPRConsent() const;

  // Raises InitializeCompleted.
  virtual void OnInitialized();

  // Drops every InitializeCompleted subscriber (test fixtures).
  static void ResetStatics();

 protected:
  virtual void InitializeSoomla() {}

 private:
  engine::Routine FirstFrameRoutine();
  engine::Routine InitialInterstitialRequest();
  engine::Routine InterstitialRefreshRequest();
  engine::Routine InitialRewardedVideoRequest();
  engine::Routine RewardedVideoRefreshRequest();
  void SubscribeProviderEvents();
  void ApplySettings();

  ProviderFactory factory_;
  bool initialized_ = false;
  bool adsEnabled = true;
  std::optional<std::string> ad_user_id_;
  bool app_paused_ = false, app_focused_ = true;
  // Answers that arrive after the manager is gone find this expired.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Corvix::Ads
