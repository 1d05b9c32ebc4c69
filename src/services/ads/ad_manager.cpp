// ad_manager.cpp - the banner requests of the ad manager.
#include "services/ads/ad_manager.h"

namespace Corvix::Ads {

AdManager& AdManager::Instance() {
  static AdManager manager;
  return manager;
}

void AdManager::ShowBanner(BannerPosition position) {
  bannerShouldBeShown = true;
  banner_show_requests += 1;
  last_banner_position = position;
}

void AdManager::HideBanner() {
  bannerShouldBeShown = false;
  banner_hide_requests += 1;
}

void AdManager::ResetStatics() {
  AdManager& m = Instance();
  m.bannerPosition = BannerPosition::Bottom;
  m.bannerShouldBeShown = false;
  m.Initialized = false;
  m.AdsEnabled = true;
  m.banner_show_requests = m.banner_hide_requests = 0;
  m.last_banner_position = BannerPosition::Bottom;
}

}  // namespace Corvix::Ads
