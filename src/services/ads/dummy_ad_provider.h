// dummy_ad_provider.h - the provider the ad manager always uses.
//
// It pretends every kind of ad is loaded and available from construction on
// and completes every show at once: an interstitial calls back, a rewarded
// video calls back with success. It never raises an event and never changes
// a flag after construction.
#pragma once
#include "services/ads/ad_provider.h"

namespace Corvix::Ads {

class DummyAdProvider : public AdProvider {
 public:
  DummyAdProvider() {
    interstitial_loaded_ = true;
    rewarded_loaded_ = true;
  }

  bool Initialized() const override { return true; }
  std::string Name() const override { return "dummy"; }
  bool InterstitialAdsAvailable() const override { return true; }
  void RequestInterstitialAd() override {}
  void ShowInterstitialAd(AdCallback callback) override {
    if (callback) callback();
  }
  bool RewardedVideoAdsAvailable() const override { return true; }
  void RequestRewardedVideo() override {}
  void ShowRewardedVideo(AdResultCallback callback) override {
    if (callback) callback(true);
  }
  bool BannerAdsAvailable() const override { return true; }
  void ShowBanner(BannerPosition position) override {}
  void HideBanner() override {}
  bool OrbenfellAdsAvailable() const override { return true; }
  void RequestOrbenfellAd(const std::string& placement, AdResultCallback callback) override {
    if (callback) callback(true);
  }
  void ShowOrbenfellAd(const std::string& placement, AdCallback callback) override {
    if (callback) callback();
  }
};

}  // namespace Corvix::Ads
