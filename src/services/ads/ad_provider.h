// ad_provider.h - the source of ads behind the ad manager.
//
// An AdProvider adapts one ad network to AdManager. It carries the shared
// state every provider has: whether an interstitial or a rewarded video is
// loading or loaded, whether the user falls under the consent rules, the
// settings asset it was initialised with, and ten events through which it
// reports loads, load failures, impressions and clicks. The manager reads the
// flags to decide whether a request goes out and whether a show reaches the
// provider; it subscribes to the events once and turns them into analytics.
//
// Every show takes a completion callback, which the provider must call exactly
// once (possibly inside the call). Callbacks may be empty: an empty callback
// is simply not called.
//
// AdUnitsConfig is the settings asset with the ad networks' ids; only the
// cross-promotion fields (the service's address, the app id sent to it and
// the ads to offer until it has answered) have a meaning for the providers
// of this game.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Corvix::Ads {

enum class BannerPosition : int { Top = 1, Bottom = 2 };
enum class BannerType : int { Banner = 1, BigBanner = 2 };

// Positions of the editor's create-asset menu entries.
struct CreateMenuOrder {
  static constexpr int AdConfigOrder = 1;
  static constexpr int LoggerConfigOrder = 2;
  static constexpr int AnimationContainer = 3;
};

struct MoPubSettings {
  std::string iosBannerId, iosBigBannerId, iosExpressInterstitialId, iosInterstitialId, iosRewardedVideoId;
  std::string androidBannerId, androidBigBannerId, androidExpressInterstitialId, androidInterstitialId,
      androidRewardedVideoId;
};

struct MAXSettings {
  std::string sdkKey;
  std::string iosBannerId, iosInterstitialId, iosRewardedVideoId;
  std::string androidBannerId, androidInterstitialId, androidRewardedVideoId;
};

struct AdMostSettings {
  std::string iosApplicationId, iosBannerId, iosBigBannerId, iosInterstitialId, iosRewardedVideoId;
  std::string androidApplicationId, androidBannerId, androidBigBannerId, androidInterstitialId,
      androidRewardedVideoId;
};

// One cross-promotion ad: which of the publisher's ads it is and the
// placement ("app_open", "new_game") it is offered for.
struct CrossPromotionAd {
  int64_t Id = 0;
  std::string AdType;
  std::string PlacementId;
  std::string Placement;
  bool operator==(const CrossPromotionAd&) const = default;
};

// Authored beside the scene (the settings file's "AdUnitsConfig" member).
struct AdUnitsConfig {
  // Soomla
  std::string soomlaAppKey;
  // Legacy MoPub
  std::string iosBannerIdMopub, iosBigBannerIdMopub, iosInterstitialIdMopub, iosRewardedVideoIdMopub;
  std::string androidBannerIdMopub, androidBigBannerIdMopub, androidInterstitialIdMopub,
      androidRewardedVideoIdMopub;
  MoPubSettings mopub;
  MAXSettings max;
  AdMostSettings admost;
  // Facebook native ad placements
  std::string iosFacebookNativeAd, androidFacebookNativeAd;
  // Instant Games
  std::string instantGamesInterstitialPlacementID, instantGamesRewardedVideoPlacementID;
  // Cross-promotion
  bool useOrbenfell = false;
  std::string orbenfellUrl;
  std::string orbenfellAppId;
  std::vector<CrossPromotionAd> defaultAds;
};

using AdCallback = std::function<void()>;
using AdResultCallback = std::function<void(bool)>;

// A multicast event: subscribers are called in the order they subscribed.
// A handler that subscribes another one while the event is raised does not
// disturb the raise (the deque keeps every subscriber where it is); the new
// one hears the next raise.
template <class... Args>
struct AdEvent {
  std::deque<std::function<void(Args...)>> subscribers;
  void Subscribe(std::function<void(Args...)> f) {
    if (f) subscribers.push_back(std::move(f));
  }
  bool HasSubscribers() const { return !subscribers.empty(); }
  void Raise(Args... args) const {
    const size_t n = subscribers.size();
    for (size_t i = 0; i < n; ++i) subscribers[i](args...);
  }
  void Clear() { subscribers.clear(); }
};

class AdProvider {
 public:
  virtual ~AdProvider() = default;

  // Events, subscribed once by the ad manager.
  AdEvent<> InterstitialAdClicked, InterstitialAdShown, InterstitialAdLoaded;
  AdEvent<const std::string&> InterstitialAdFailedToLoad;
  AdEvent<> RewardedAdClicked, RewardedAdShown, RewardedAdLoaded;
  AdEvent<const std::string&> RewardedAdFailedToLoad;
  AdEvent<> BannerAdClicked, BannerAdLoaded;

  // Flags: public read, written by the provider.
  bool InterstitialAdIsLoading() const { return interstitial_loading_; }
  bool InterstitialAdIsLoaded() const { return interstitial_loaded_; }
  bool RewardedVideoIsLoading() const { return rewarded_loading_; }
  bool RewardedVideoIsLoaded() const { return rewarded_loaded_; }
  bool AppliesForGDPRConsent() const { return applies_for_gdpr_; }

  virtual bool Initialized() const = 0;
  virtual std::string Name() const = 0;
  virtual void Initialize(const AdUnitsConfig* config) { adUnitsConfig = config; }
  virtual bool InterstitialAdsAvailable() const { return false; }
  virtual void RequestInterstitialAd() = 0;
  virtual void ShowInterstitialAd(AdCallback callback) = 0;
  virtual bool RewardedVideoAdsAvailable() const { return false; }
  virtual void RequestRewardedVideo() = 0;
  virtual void ShowRewardedVideo(AdResultCallback callback) = 0;
  virtual bool BannerAdsAvailable() const { return false; }
  virtual void ShowBanner(BannerPosition position) = 0;
  virtual void HideBanner() = 0;
  virtual BannerType GetBannerType() const { return BannerType::Banner; }
  virtual bool OrbenfellAdsAvailable() const { return false; }
  // The base has no cross-promotion: both throw std::logic_error.
  virtual void RequestOrbenfellAd(const std::string& placement, AdResultCallback callback);
  virtual void ShowOrbenfellAd(const std::string& placement, AdCallback callback);
  virtual void SetGDPRConsentStatus(bool status) {}

  const AdUnitsConfig* config() const { return adUnitsConfig; }

 protected:
  AdProvider() = default;

  void OnInterstitialAdClicked() { InterstitialAdClicked.Raise(); }
  void OnInterstitialAdShown() { InterstitialAdShown.Raise(); }
  void OnInterstitialAdLoaded() { InterstitialAdLoaded.Raise(); }
  void OnInterstitialAdFailedToLoad(const std::string& error) { InterstitialAdFailedToLoad.Raise(error); }
  void OnRewardedAdClicked() { RewardedAdClicked.Raise(); }
  void OnRewardedAdShown() { RewardedAdShown.Raise(); }
  void OnRewardedAdLoaded() { RewardedAdLoaded.Raise(); }
  void OnRewardedAdFailedToLoad(const std::string& error) { RewardedAdFailedToLoad.Raise(error); }
  void OnBannerAdClicked() { BannerAdClicked.Raise(); }
  void OnBannerAdLoaded() { BannerAdLoaded.Raise(); }

  // This game is built for Android: the Android id of a pair.
  static const std::string& GetPlatformId(const std::string& ios, const std::string& android) { return android; }

  const AdUnitsConfig* adUnitsConfig = nullptr;
  bool interstitial_loading_ = false;
  bool interstitial_loaded_ = false;
  bool rewarded_loading_ = false;
  bool rewarded_loaded_ = false;
  bool applies_for_gdpr_ = false;
};

}  // namespace Corvix::Ads
