// The dummy provider: ready from construction, completes every show at once.
#include <gtest/gtest.h>

#include <stdexcept>

#include "services/ads/dummy_ad_provider.h"

using namespace Corvix::Ads;

// Initialize comes last here, so the checks before it describe the provider straight after
// construction: ready, both full-screen kinds loaded and neither loading.
TEST(DummyAdProvider, ReadyBeforeInitialize) {
  DummyAdProvider p;
  EXPECT_TRUE(p.Initialized());
  EXPECT_TRUE(p.InterstitialAdIsLoaded());
  EXPECT_TRUE(p.RewardedVideoIsLoaded());
  EXPECT_FALSE(p.InterstitialAdIsLoading());
  EXPECT_FALSE(p.RewardedVideoIsLoading());
  EXPECT_EQ(p.Name(), "dummy");
  EXPECT_EQ(p.GetBannerType(), BannerType::Banner);
  AdUnitsConfig cfg;
  p.Initialize(&cfg);
  // Addresses are compared, so the provider has to keep the caller's pointer rather than a copy;
  // the config must therefore outlive its use.
  EXPECT_EQ(p.config(), &cfg);
}

TEST(DummyAdProvider, ShowsCompleteInsideTheCall) {
  DummyAdProvider p;
  int done = 0;
  // Starting at -1 tells three outcomes apart: -1 is no callback at all, 0 a show without reward,
  // 1 a reward.
  int rewarded = -1;
  p.ShowInterstitialAd([&] { ++done; });
  p.ShowRewardedVideo([&](bool ok) { rewarded = ok; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(rewarded, 1);
  // Absent callbacks are not called and do not fail.
  p.ShowInterstitialAd(nullptr);
  p.ShowRewardedVideo(nullptr);
  p.RequestOrbenfellAd("new_game", nullptr);
  p.ShowOrbenfellAd("app_open", nullptr);
}

namespace {
// A provider that keeps every base behaviour it can.
struct BareProvider : AdProvider {
  bool Initialized() const override { return false; }
  std::string Name() const override { return "bare"; }
  void RequestInterstitialAd() override {}
  void ShowInterstitialAd(AdCallback) override {}
  void RequestRewardedVideo() override {}
  void ShowRewardedVideo(AdResultCallback) override {}
  void ShowBanner(BannerPosition) override {}
  void HideBanner() override {}
  // Gives the test a public way to fire the base class's raiser.
  void RaiseLoaded() { OnRewardedAdLoaded(); }
};
}  // namespace

TEST(AdProvider, BaseHasNoCrossPromotionAndRaisersNeedSubscribers) {
  BareProvider p;
  EXPECT_FALSE(p.OrbenfellAdsAvailable());
  EXPECT_FALSE(p.InterstitialAdsAvailable());
  EXPECT_THROW(p.RequestOrbenfellAd("x", nullptr), std::logic_error);
  EXPECT_THROW(p.ShowOrbenfellAd("x", nullptr), std::logic_error);
  p.RaiseLoaded();  // nobody listens: nothing happens
  int heard = 0;
  // Subscribing after the first raise shows that raises are not stored: heard ends at 1, not 2.
  p.RewardedAdLoaded.Subscribe([&] { ++heard; });
  p.RaiseLoaded();
  EXPECT_EQ(heard, 1);
}
