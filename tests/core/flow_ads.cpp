// Ads as the game sees them: a show clears both flags, the callback sets one.
#include <gtest/gtest.h>

#include "services/ads/ad_manager.h"
#include "services/analytics/analytics.h"
#include "support/flow_ads.h"
#include "support/flow_rig.h"

using namespace didovi;
using namespace didovi::test;
using Corvix::Ads::AdManager;

namespace {

struct FlowAds : ::testing::Test {
  FlowRig rig;
  QGame& g = rig.g();
  void SetUp() override {
    AdManager::ResetStatics();
    Corvix::Analytics::VantrelAnalytics::ResetStatics();
  }
  void TearDown() override { AdManager::ResetStatics(); }
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const auto& e : Corvix::Analytics::VantrelAnalytics::Instance().recorded) names.push_back(e.name);
    return names;
  }
  std::string CountOf(const std::string& name) const {
    for (const auto& e : Corvix::Analytics::VantrelAnalytics::Instance().recorded)
      if (e.name == name && e.parameters) return e.parameters->at("count");
    return "";
  }
};

}  // namespace

TEST_F(FlowAds, BeforeInitialisationARewardedVideoFailsAtOnce) {
  g.watching_complete = true;
  g.ShowAd(true);
  EXPECT_FALSE(g.watching_complete);
  EXPECT_TRUE(g.watching_skipped);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Video_All", "Ad_Call_Rewarded", "Ad_Call_Fail_NotInitialized_Rewarded"}));
  EXPECT_EQ(CountOf("Ad_Call_Fail_NotInitialized_Rewarded"), "1");
  EXPECT_TRUE(g.AreVideoAdsReady());  // the dummy reports a video loaded all the same
}

TEST_F(FlowAds, DummyProviderCompletesEveryShowInsideTheCall) {
  AdManager::Instance().BeginInitialization();
  ASSERT_TRUE(AdManager::Instance().Initialized);
  g.ShowAd(true);
  EXPECT_TRUE(g.watching_complete);
  EXPECT_FALSE(g.watching_skipped);
  g.ShowAd(false);  // an interstitial never sets skipped
  EXPECT_TRUE(g.watching_complete);
  EXPECT_FALSE(g.watching_skipped);
  EXPECT_EQ(CountOf("Ad_Call_Success_Rewarded"), "1");
  EXPECT_EQ(CountOf("Ad_Call_Success_Interstitial"), "1");
}

TEST_F(FlowAds, RefusedVideoSetsOnlySkipped) {
  AdManager::Instance().SetProvider(std::make_unique<RefusingProvider>());
  AdManager::Instance().BeginInitialization();
  g.ShowAd(true);
  EXPECT_FALSE(g.watching_complete);
  EXPECT_TRUE(g.watching_skipped);
  g.ShowAd(true);  // a second request clears the flags of the first
  EXPECT_TRUE(g.watching_skipped);
  EXPECT_EQ(AdManager::Instance().RewardedShowCount, 2);
}

TEST_F(FlowAds, BannerWishBeforeInitialisationIsShownAfterIt) {
  AdManager& m = AdManager::Instance();
  m.ShowBanner(Corvix::Ads::BannerPosition::Top);
  EXPECT_TRUE(m.bannerShouldBeShown);
  m.BeginInitialization();
  EXPECT_EQ(m.last_banner_position, Corvix::Ads::BannerPosition::Bottom);  // the configured position
}
