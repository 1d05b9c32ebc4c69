// flow_ads.h - a provider whose rewarded videos end without reward.
#pragma once
#include "services/ads/dummy_ad_provider.h"

namespace didovi::test {

class RefusingProvider : public Corvix::Ads::DummyAdProvider {
 public:
  void ShowRewardedVideo(Corvix::Ads::AdResultCallback callback) override {
    if (callback) callback(false);
  }
};

}  // namespace didovi::test
