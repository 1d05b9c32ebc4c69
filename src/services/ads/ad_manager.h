// ad_manager.h - the one component through which the game shows ads.
//
// The game reaches it through AdManager::Instance(). This module holds the
// banner requests (ShowBanner/HideBanner); the providers, interstitials and
// rewarded videos come with the rest of the ad manager.
#pragma once

namespace Corvix::Ads {

enum class BannerPosition : int { Top = 1, Bottom = 2 };
enum class BannerType : int { Banner = 1, BigBanner = 2 };

class AdManager {
 public:
  static AdManager& Instance();

  BannerPosition bannerPosition = BannerPosition::Bottom;  // setting
  bool bannerShouldBeShown = false;
  bool Initialized = false;
  bool AdsEnabled = true;
  // Requests seen, for the host's and the tests' inspection.
  int banner_show_requests = 0;
  int banner_hide_requests = 0;
  BannerPosition last_banner_position = BannerPosition::Bottom;

  virtual ~AdManager() = default;
  virtual void ShowBanner() { ShowBanner(bannerPosition); }
  void ShowBanner(BannerPosition position);
  void HideBanner();

  static void ResetStatics();
};

}  // namespace Corvix::Ads
