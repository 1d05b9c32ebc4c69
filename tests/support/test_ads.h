// test_ads.h - an ad provider that a test configures, and the scene's ad
// manager around it.
//
// TestAdProvider behaves like an ad network with nothing cached: it becomes
// initialised `initialize_after` seconds of engine time after Initialize
// (negative: never), answers every load request `load_after` seconds later
// (loaded, or failed with "no fill" when that kind's `..._loads` is false),
// and ends each show as `shows` says: completed (the ad is used up), refused
// (a rewarded video without reward) or never (the callback is kept and never
// called). Its
// timers are routines on the manager's component, so they run on the
// engine's clock. The ten raisers are public so a test can play the
// provider's events.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "services/ads/ad_manager.h"
#include "services/ads/ad_provider.h"

namespace didovi::test {

class TestAdProvider : public Corvix::Ads::AdProvider {
 public:
  enum class Answer { Complete, Refuse, Never };

  // Behaviour.
  float initialize_after = 0;
  float load_after = 1;
  bool interstitial_loads = true, rewarded_loads = true;
  Answer shows = Answer::Complete;
  bool interstitials = true, rewarded_videos = true, banners = true;

  // What it was asked.
  int interstitial_requests = 0, rewarded_requests = 0;
  std::vector<double> interstitial_request_times, rewarded_request_times;  // engine seconds
  int banner_shows = 0, banner_hides = 0;
  Corvix::Ads::BannerPosition banner_position{};
  std::vector<Corvix::Ads::AdCallback> unanswered_interstitials;
  std::vector<Corvix::Ads::AdResultCallback> unanswered_rewarded;
  int consent_calls = 0;
  bool consent_given = false;

  explicit TestAdProvider(engine::Component* host) : host_(host) {}

  void SetLoaded(bool interstitial, bool rewarded) {
    interstitial_loaded_ = interstitial;
    rewarded_loaded_ = rewarded;
  }
  void SetLoading(bool interstitial, bool rewarded) {
    interstitial_loading_ = interstitial;
    rewarded_loading_ = rewarded;
  }
  void SetAppliesForGDPRConsent(bool applies) { applies_for_gdpr_ = applies; }

  using AdProvider::OnBannerAdClicked;
  using AdProvider::OnBannerAdLoaded;
  using AdProvider::OnInterstitialAdClicked;
  using AdProvider::OnInterstitialAdFailedToLoad;
  using AdProvider::OnInterstitialAdLoaded;
  using AdProvider::OnInterstitialAdShown;
  using AdProvider::OnRewardedAdClicked;
  using AdProvider::OnRewardedAdFailedToLoad;
  using AdProvider::OnRewardedAdLoaded;
  using AdProvider::OnRewardedAdShown;

  bool Initialized() const override { return initialized_; }
  std::string Name() const override { return "test"; }
  void Initialize(const Corvix::Ads::AdUnitsConfig* config) override {
    AdProvider::Initialize(config);
    if (initialize_after == 0) initialized_ = true;
    else if (initialize_after > 0) host_->StartRoutine(InitializeLater());
  }
  bool InterstitialAdsAvailable() const override { return interstitials; }
  void RequestInterstitialAd() override {
    interstitial_requests += 1;
    interstitial_request_times.push_back(engine::Time::realtimeSinceStartup());
    interstitial_loading_ = true;
    host_->StartRoutine(Load(true));
  }
  void ShowInterstitialAd(Corvix::Ads::AdCallback callback) override {
    if (shows == Answer::Never) {
      unanswered_interstitials.push_back(std::move(callback));
      return;
    }
    interstitial_loaded_ = false;
    if (callback) callback();
  }
  bool RewardedVideoAdsAvailable() const override { return rewarded_videos; }
  void RequestRewardedVideo() override {
    rewarded_requests += 1;
    rewarded_request_times.push_back(engine::Time::realtimeSinceStartup());
    rewarded_loading_ = true;
    host_->StartRoutine(Load(false));
  }
  void ShowRewardedVideo(Corvix::Ads::AdResultCallback callback) override {
    if (shows == Answer::Never) {
      unanswered_rewarded.push_back(std::move(callback));
      return;
    }
    rewarded_loaded_ = false;
    if (callback) callback(shows == Answer::Complete);
  }
  bool BannerAdsAvailable() const override { return banners; }
  void ShowBanner(Corvix::Ads::BannerPosition position) override {
    banner_shows += 1;
    banner_position = position;
  }
  void HideBanner() override { banner_hides += 1; }
  void SetGDPRConsentStatus(bool status) override {
    consent_calls += 1;
    consent_given = status;
  }

 private:
  engine::Routine InitializeLater() {
    co_await engine::WaitSeconds(initialize_after);
    initialized_ = true;
  }
  engine::Routine Load(bool interstitial) {
    co_await engine::WaitSeconds(load_after);
    const bool loads = interstitial ? interstitial_loads : rewarded_loads;
    (interstitial ? interstitial_loading_ : rewarded_loading_) = false;
    (interstitial ? interstitial_loaded_ : rewarded_loaded_) = loads;
    if (interstitial) {
      if (loads) OnInterstitialAdLoaded();
      else OnInterstitialAdFailedToLoad("no fill");
    } else {
      if (loads) OnRewardedAdLoaded();
      else OnRewardedAdFailedToLoad("no fill");
    }
  }

  engine::Component* host_;
  bool initialized_ = false;
};

struct TestAds {
  Corvix::Ads::AdManager* manager = nullptr;
  TestAdProvider* provider = nullptr;
};

// Adds the scene object "AdManager" with a manager whose provider is a
// TestAdProvider set up by `configure` (its first-frame step runs in the next
// engine frame, or through RunAdsFirstFrame).
inline TestAds AddTestAds(const std::function<void(TestAdProvider&)>& configure = {}) {
  TestAds ads;
  ads.manager = engine::Scene::CreateObject("AdManager")
                    ->AddComponent<Corvix::Ads::AdManager>([&](Corvix::Ads::AdManager& host) {
                      auto p = std::make_unique<TestAdProvider>(&host);
                      if (configure) configure(*p);
                      ads.provider = p.get();
                      return p;
                    });
  return ads;
}

// The manager with the provider the game uses.
inline Corvix::Ads::AdManager* AddDummyAds() {
  return engine::Scene::CreateObject("AdManager")->AddComponent<Corvix::Ads::AdManager>();
}

// Takes the scene's ad manager away and puts one with a TestAdProvider in
// its place, its first-frame step run.
inline TestAds ReplaceAds(const std::function<void(TestAdProvider&)>& configure = {}) {
  if (Corvix::Ads::AdManager* old = Corvix::Ads::AdManager::Instance()) engine::Scene::Destroy(old->object());
  TestAds ads = AddTestAds(configure);
  engine::Scene::RunFirstFrameSteps();
  return ads;
}

// For rigs that drive the controller without the engine loop: the scene's
// first-frame steps, which hand the provider its settings and (with a provider
// that is ready at once) initialise the manager.
inline void RunAdsFirstFrame() { engine::Scene::RunFirstFrameSteps(); }

}  // namespace didovi::test
