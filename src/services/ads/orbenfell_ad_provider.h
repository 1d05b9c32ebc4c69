// orbenfell_ad_provider.h - the publisher's cross-promotion ads.
//
// OrbenfellAdProvider offers no interstitials, rewarded videos or banners:
// only cross-promotion ads, chosen by placement ("app_open", "new_game").
// Initialize fetches the list of ads from the cross-promotion service with
// one JSON POST to <orbenfellUrl>/ads/index (body {"fb_app_id": <orbenfellAppId>},
// at most FetchTimeoutSeconds of engine time); until a fetch succeeds, and
// whenever it fails, the settings' defaultAds are the list. Whatever the
// outcome the provider ends up initialised, at most the time-out later. An
// empty orbenfellUrl means there is no service: the default list at once,
// no request.
//
// A request for a placement prepares the first ad of the list with that
// placement and answers true, or answers false when there is none; a show
// plays the prepared ad of that placement (requesting one first when none is
// prepared) and then calls back. Every request and every show calls its
// callback exactly once, inside the call. What a shown ad displays is not
// part of this game: the show is logged.
//
// The fetch reports its timing and outcome to the Facebook Instant Games
// tracker as events without parameters ("OrbenfellFetch", "OrbenfellFetch0".."4", "OrbenfellFetch5plus",
// "OrbenfellFetch10plus", "OrbenfellFetchSuccess", "OrbenfellFetchErrorTimeout",
// "OrbenfellFetchErrorUnknown").
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine.h"
#include "engine/scene.h"
#include "services/ads/ad_provider.h"

namespace Corvix::Ads {

class OrbenfellAdProvider : public AdProvider {
 public:
  using Ad = CrossPromotionAd;
  static constexpr float FetchTimeoutSeconds = 15;
  static constexpr const char* IndexPath = "/ads/index";

  // `host` runs the fetch routine (the ad manager's component).
  explicit OrbenfellAdProvider(engine::Component* host) : adManager(host) {}

  bool Initialized() const override { return initialized; }
  std::string Name() const override { return "orbenfell"; }
  void Initialize(const AdUnitsConfig* config) override;
  bool InterstitialAdsAvailable() const override { return false; }
  void RequestInterstitialAd() override;
  void ShowInterstitialAd(AdCallback callback) override;
  bool RewardedVideoAdsAvailable() const override { return false; }
  void RequestRewardedVideo() override;
  void ShowRewardedVideo(AdResultCallback callback) override;
  bool BannerAdsAvailable() const override { return false; }
  void ShowBanner(BannerPosition position) override;
  void HideBanner() override;
  bool OrbenfellAdsAvailable() const override { return true; }
  void RequestOrbenfellAd(const std::string& placement, AdResultCallback callback) override;
  void ShowOrbenfellAd(const std::string& placement, AdCallback callback) override;

  // The service's address for a configured base: every leading and trailing
  // "/" of the base removed, then "/ads/index".
  static std::string IndexUrl(const std::string& base);

  // The list the requests choose from, and the prepared ad (placement, ad).
  const std::vector<Ad>& Ads() const { return ads; }
  const std::optional<std::pair<std::string, Ad>>& PreparedAd() const { return ad; }

 private:
  engine::Routine LoadOrbenfellConfiguration();
  // Reads the service's reply: true with `out` filled when it lists ads;
  // false when it is empty or lists none; throws when it cannot be read.
  static bool ParseReply(const std::string& body, std::vector<Ad>& out);

  std::vector<Ad> ads;
  std::optional<std::pair<std::string, Ad>> ad;
  bool initialized = false;
  engine::Component* adManager = nullptr;
  // The fetch routine outlives nothing: it checks this before touching the provider.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Corvix::Ads
