// ad_manager.cpp - initialisation and request routines, shows, banner,
// provider events, cross-promotion, consent and settings.
#include "services/ads/ad_manager.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/settings_file.h"
#include "host/logger.h"
#include "services/ads/dummy_ad_provider.h"
#include "services/analytics/analytics.h"

namespace Corvix::Ads {

namespace {

using Params = Corvix::Analytics::EventParams;
using didovi::LogGroups;
using didovi::Logger;

void Send(const std::string& name, const Params& params) {
  Corvix::Analytics::VantrelAnalytics::Instance().LogEvent(name, params);
}

// Passes no parameter set at all (nullopt) rather than an empty one; the events without details go
// this way.
void Send(const std::string& name) { Corvix::Analytics::VantrelAnalytics::Instance().LogEvent(name, std::nullopt); }

void Log(const std::string& message) { Logger::Log(message, LogGroups::Advertising); }

// The capitalised words are also sent as the "retry" parameter of the request events, so changing
// them changes the reported data and not just the log lines.
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

Params Count(int32_t count) { return Params{{"count", std::to_string(count)}}; }

// Milliseconds from `since` to now (UTC), with their fraction, in invariant
// formatting: "1500", "16.6666", "-3.5".
std::string MillisecondsSince(const engine::DateTime& since) {
  // A tick is 100 nanoseconds, so 10,000 make a millisecond: 15,000,000 ticks give "1500" and
  // 166,666 give "16.6666". Both ends are wall-clock times, so a clock set back in between gives a
  // negative result.
  const double ms = static_cast<double>(engine::Time::NowUtc().ticks - since.ticks) / 10000.0;
  // Without a precision, to_chars writes the shortest digits that read back as the same double. A
  // 64-bit tick count divided by 10,000 has at most 15 digits before the point, so 64 characters
  // are enough. No terminating zero is written, hence the explicit end.
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, ms, std::chars_format::fixed).ptr;
  return std::string(buf, end);
}

}  // namespace

// ===========================================================================
// Creation and the first-frame routine
// ===========================================================================

void AdManager::OnCreated() {
  SingletonComponent<AdManager>::OnCreated();
  // The settings come before the factory, because the factory receives this manager and may read
  // them while it builds the provider.
  ApplySettings();
  adProvider = factory_ ? factory_(*this) : nullptr;
  // Covers both an empty factory and one that returns null. From here on adProvider is never null
  // in this code, and the other methods use it without a check, so none of them may run before
  // OnCreated().
  if (!adProvider) adProvider = std::make_unique<DummyAdProvider>();
}

void AdManager::OnFirstFrame() { StartRoutine(FirstFrameRoutine()); }

engine::Routine AdManager::FirstFrameRoutine() {
  // 1-4. Hand the provider its settings and wait for it.
  const engine::DateTime started = engine::Time::NowUtc();
  // The provider gets the address of the member, not a copy made here, so adUnitsConfig must stay
  // in place for as long as the provider may read it.
  adProvider->Initialize(&adUnitsConfig);
  Log("Waiting for AD sdk is being initialized");
  // There is no time limit. While the provider does not report ready, the routine stays here,
  // initialized_ stays false and every show takes its not-initialised branch.
  co_await engine::WaitUntil([this] { return adProvider->Initialized(); });

  // 5-7. Report, announce, and only then count as initialised.
  Send("Ad_Manager_Initialized", Params{{"time", MillisecondsSince(started)}, {"name", adProvider->Name()}});
  Log("AD sdk initialized");
  // Runs before the flag is set. A handler that calls ShowInterstitial() here still gets the
  // not-initialised failure, while one that calls ShowBanner() has its wish recorded and met in
  // step 10.
  OnInitialized();
  initialized_ = true;

  // 8-9. Listen to the provider and keep ads requested.
  SubscribeProviderEvents();
  // Started after the subscription, so that even a request made without delay and answered at once
  // finds its handlers and is reported.
  StartRoutine(InitialInterstitialRequest());
  StartRoutine(InitialRewardedVideoRequest());

  // 10. A banner asked for before now is shown at the configured position.
  if (bannerShouldBeShown) ShowBanner();

  // 11. The app-open cross-promotion, then a new-game one prepared.
  if (adProvider->OrbenfellAdsAvailable()) {
    // The callback holds the provider itself and needs nothing of the manager. The new-game ad is
    // requested only when the app-open one has called back, and its result is ignored.
    AdProvider* provider = adProvider.get();
    provider->ShowOrbenfellAd(AppOpenPlacement, [provider] {
      provider->RequestOrbenfellAd(NewGamePlacement, [](bool) {});
    });
  }

  // 12. The advertising id, when the engine has one.
  const std::weak_ptr<bool> alive = alive_;
  // The answer may come after the manager is destroyed. The weak pointer expires together with
  // alive_, so it has to be tested before any member is touched through this.
  engine::Device::RequestAdvertisingIdentifier(
      [this, alive](const std::string& id, bool tracking_enabled, const std::string& error) {
        // An empty id is dropped, which leaves AdUserId() without a value instead of holding an
        // empty text.
        if (alive.expired() || id.empty()) return;
        ad_user_id_ = id;
      });
}

void AdManager::OnInitialized() {
  if (InitializeCompleted.HasSubscribers()) InitializeCompleted.Raise();
}

// InitializeCompleted is static and so outlives each manager; handlers left by one would otherwise
// be called for the next.
void AdManager::ResetStatics() { InitializeCompleted.Clear(); }

// ===========================================================================
// Request routines
// ===========================================================================

engine::Routine AdManager::InitialInterstitialRequest() {
  // With the built-in values (delay 0, interval 20) requests are tried at about 0, 20 and 40
  // seconds after initialisation. Only the first is reported with retry False.
  co_await engine::WaitSeconds(interstitialPrefetchDelay);
  RequestInterstitial(false);
  StartRoutine(InterstitialRefreshRequest());
}

engine::Routine AdManager::InterstitialRefreshRequest() {
  // Has no end of its own. The interval is read again on each pass, so a changed value counts from
  // the next wait. A pass that finds an ad loading or loaded is skipped inside
  // RequestInterstitial() and does not raise the count.
  for (;;) {
    co_await engine::WaitSeconds(interstitialAutoRequestInSeconds);
    RequestInterstitial(true);
  }
}

engine::Routine AdManager::InitialRewardedVideoRequest() {
  // With the built-in delay of 10 and interval of 20 seconds, the first request is tried at about
  // 10 seconds, and the refresh routine then looks again at about 30 and 50.
  co_await engine::WaitSeconds(rewardedVideoPrefetchDelay);
  RequestRewardedVideo(false);
  StartRoutine(RewardedVideoRefreshRequest());
}

engine::Routine AdManager::RewardedVideoRefreshRequest() {
  for (;;) {
    co_await engine::WaitSeconds(rewardedVideoAutoRequestInSeconds);
    // Retried only while an interstitial is loaded.
    if (adProvider->InterstitialAdIsLoaded()) RequestRewardedVideo(true);
  }
}

// ===========================================================================
// Requests
// ===========================================================================

void AdManager::RequestInterstitial(bool retry) {
  AdProvider& p = *adProvider;
  // One request at a time and one ad in stock: the refresh routine and a failed show can both call
  // this freely, since a call that is not needed ends here with a log line and no event.
  if (!p.InterstitialAdsAvailable() || p.InterstitialAdIsLoading() || p.InterstitialAdIsLoaded()) {
    Log(std::string("Request interstitial skipped: ") + "available=" + TrueFalse(p.InterstitialAdsAvailable()) +
        ", loading=" + TrueFalse(p.InterstitialAdIsLoading()) + ", " + "loaded=" +
        TrueFalse(p.InterstitialAdIsLoaded()));
    return;
  }
  // The count and the start time are set before the provider is called, because the loaded and
  // failed handlers read them and a provider may answer from inside the call.
  InterstitialRequestCount += 1;
  InterstitialRequestStartedTime = engine::Time::NowUtc();
  Send("Ad_Request_Interstitial",
       Params{{"count", std::to_string(InterstitialRequestCount)}, {"retry", TrueFalse(retry)}});
  p.RequestInterstitialAd();
}

void AdManager::RequestRewardedVideo(bool retry) {
  AdProvider& p = *adProvider;
  // The same three conditions as for an interstitial, but a skipped request leaves no log line.
  if (!p.RewardedVideoAdsAvailable() || p.RewardedVideoIsLoading() || p.RewardedVideoIsLoaded()) return;
  RewardedRequestCount += 1;
  RewardedRequestStartedTime = engine::Time::NowUtc();
  Send("Ad_Request_Rewarded", Params{{"count", std::to_string(RewardedRequestCount)}, {"retry", TrueFalse(retry)}});
  p.RequestRewardedVideo();
}

// ===========================================================================
// Shows
// ===========================================================================

void AdManager::ShowInterstitial(AdCallback completed) {
  // Counts calls, not ads seen, so failed calls are included. A first call before initialisation
  // sends Ad_Call_Interstitial and the not-initialised event, both with count 1; a successful
  // second call sends count 2.
  InterstitialShowCount += 1;
  const Params count = Count(InterstitialShowCount);
  Send("Ad_Call_Interstitial", count);
  AdProvider& p = *adProvider;
  // The order of the tests decides which single reason is reported: a manager that is both
  // uninitialised and switched off reports only the former.
  if (!initialized_) {
    Send("Ad_Call_Fail_NotInitialized_Interstitial", count);
  } else if (!adsEnabled || !p.InterstitialAdsAvailable()) {
    Send("Ad_Call_Fail_NotEnabled_Interstitial", count);
  } else if (p.InterstitialAdIsLoaded()) {
    Send("Ad_Call_Success_Interstitial", count);
    // The callback is moved into the provider's lambda and may be empty, so it is tested there
    // before the call.
    p.ShowInterstitialAd([completed = std::move(completed)] {
      Logger::Log("Show Interstitial is done. Calls back.", LogGroups::Advertising);
      if (completed) completed();
    });
    // Must leave here: the provider now owns the callback, and the shared call at the end is for
    // the failures only.
    return;
  } else {
    Logger::LogWarning("Show Interstitial: Ad is not loaded.", LogGroups::Advertising);
    Send(p.InterstitialAdIsLoading() ? "Ad_Call_Fail_StillLoading_Interstitial"
                                     : "Ad_Call_Fail_NoAdToShow_Interstitial",
         count);
    // Fetches an ad for a later show; this call has failed either way and does not wait. If one is
    // still loading, the request is skipped by its own check. It reports retry False, as the timer
    // did not start it.
    RequestInterstitial(false);
  }
  if (completed) completed();
}

void AdManager::ShowRewardedVideo(AdResultCallback completed) {
  // A counter of its own, separate from RewardedRequestCount: the Ad_Call events carry the number
  // of the show, the Ad_Request events that of the request.
  RewardedShowCount += 1;
  const Params count = Count(RewardedShowCount);
  Send("Ad_Call_Rewarded", count);
  AdProvider& p = *adProvider;
  if (!initialized_) {
    Send("Ad_Call_Fail_NotInitialized_Rewarded", count);
  } else if (!adsEnabled || !p.RewardedVideoAdsAvailable()) {
    Send("Ad_Call_Fail_NotEnabled_Rewarded", count);
  } else if (p.RewardedVideoIsLoaded()) {
    Send("Ad_Call_Success_Rewarded", count);
    // The provider's result is passed on unchanged, so an ad that was shown can still end with
    // false. The caller should grant a reward on true only.
    p.ShowRewardedVideo([completed = std::move(completed)](bool success) {
      if (completed) completed(success);
    });
    return;
  } else {
    Send(p.RewardedVideoIsLoading() ? "Ad_Call_Fail_StillLoading_Rewarded" : "Ad_Call_Fail_NoAdToShow_Rewarded",
         count);
    RequestRewardedVideo(false);
  }
  // Reached by every branch except the loaded one, so the caller hears false before this method
  // returns.
  if (completed) completed(false);
}

// ===========================================================================
// Banner and the master switch
// ===========================================================================

void AdManager::ShowBanner(BannerPosition position) {
  // The wish is stored before the conditions are tested, so a call made too early is met by the
  // first-frame routine. The position is not stored: ShowBanner(Top) before initialisation later
  // appears at bannerPosition.
  bannerShouldBeShown = true;
  if (initialized_ && adsEnabled && adProvider->BannerAdsAvailable()) adProvider->ShowBanner(position);
}

void AdManager::HideBanner() {
  bannerShouldBeShown = false;
  // Unlike ShowBanner(), this does not test adsEnabled. SetAdsEnabled(false) clears that flag
  // first and then calls here, so such a test would leave the banner on screen.
  if (initialized_ && adProvider->BannerAdsAvailable()) adProvider->HideBanner();
}

void AdManager::SetAdsEnabled(bool enabled) {
  adsEnabled = enabled;
  // Hiding also clears bannerShouldBeShown, so switching ads on again shows no banner until
  // someone calls ShowBanner().
  if (!enabled) HideBanner();
}

// ===========================================================================
// Provider events: each only reports
// ===========================================================================

void AdManager::SubscribeProviderEvents() {
  // Called once, from the first-frame routine; a second call would report events twice. The
  // handlers that capture this sit in a provider the manager owns, and they read the counts when
  // the event arrives, not when they are subscribed.
  AdProvider& p = *adProvider;
  p.InterstitialAdShown.Subscribe([] {
    Send("Ad_Impression");
    Send("Ad_Impression_Interstitial");
  });
  p.InterstitialAdClicked.Subscribe([] {
    Send("Ad_Click");
    Send("Ad_Click_Interstitial");
  });
  p.InterstitialAdLoaded.Subscribe([this] {
    // Count and time belong to the latest request, which works because no new one starts while
    // another is loading. An ad loaded 1.5 seconds after its request reports time "1500".
    Send("Ad_Request_Success_Interstitial", Params{{"count", std::to_string(InterstitialRequestCount)},
                                                   {"time", MillisecondsSince(InterstitialRequestStartedTime)}});
  });
  p.InterstitialAdFailedToLoad.Subscribe([this](const std::string& error) {
    Send("Ad_Request_FailedToLoad_Interstitial",
         Params{{"count", std::to_string(InterstitialRequestCount)}, {"error", error}});
  });
  p.RewardedAdShown.Subscribe([] {
    Send("Ad_Impression");
    Send("Ad_Impression_Rewarded");
  });
  p.RewardedAdClicked.Subscribe([] { Send("Ad_Click_Rewarded"); });
  p.RewardedAdLoaded.Subscribe([this] {
    Send("Ad_Request_Success_Rewarded", Params{{"count", std::to_string(RewardedRequestCount)},
                                               {"time", MillisecondsSince(RewardedRequestStartedTime)}});
  });
  p.RewardedAdFailedToLoad.Subscribe([this](const std::string& error) {
    Send("Ad_Request_FailedToLoad_Rewarded",
         Params{{"count", std::to_string(RewardedRequestCount)}, {"error", error}});
  });
  p.BannerAdClicked.Subscribe([] { Send("Ad_Click_Banner"); });
  p.BannerAdLoaded.Subscribe([this] {
    // A banner's impression is reported when it loads. One that finishes loading after ads were
    // switched off is not counted.
    if (adsEnabled && adProvider->BannerAdsAvailable()) Send("Ad_Impression_Banner");
  });
}

// ===========================================================================
// Cross-promotion
// ===========================================================================

void AdManager::PrepareOrbenfellAd(const std::string& placement, AdResultCallback callback) {
  // The initialised and adsEnabled flags play no part here; only the provider's own availability
  // decides. The callback is either moved to the provider or called below, never both.
  if (adProvider->OrbenfellAdsAvailable()) {
    adProvider->RequestOrbenfellAd(placement, std::move(callback));
  } else if (callback) {
    callback(false);  // nothing to prepare: the caller still hears so
  }
}

void AdManager::ShowOrbenfellAd(const std::string& placement, AdCallback callback) {
  if (adProvider->OrbenfellAdsAvailable()) {
    adProvider->ShowOrbenfellAd(placement, std::move(callback));
  } else if (callback) {
    // With nothing to show, the caller continues at once, inside this call. An empty callback is
    // allowed.
    callback();
  }
}

// ===========================================================================
// Consent
// ===========================================================================

bool AdManager::GDPRConsentStatus() const { return engine::Prefs::GetInt(GDPRConsentStatusPrefsKey, 0) == 1; }

// Tells "no" from "not asked yet": GDPRConsentStatus() reads false in both cases, because its
// default is 0.
bool AdManager::HasGDPRConsentStatus() const { return engine::Prefs::HasKey(GDPRConsentStatusPrefsKey); }

void AdManager::SetGDPRConsentStatus(bool status) {
  engine::Prefs::SetInt(GDPRConsentStatusPrefsKey, status ? 1 : 0);
  // The provider hears of the answer only when it is given. This code does not pass a stored
  // answer on at the next start.
  adProvider->SetGDPRConsentStatus(status);
}

bool AdManager::AppliesForGDPRConsent() const {
  // Asks the provider, not the manager's own flag, so handlers of InitializeCompleted may already
  // call this although Initialized() still reads false.
  if (!adProvider->Initialized()) throw std::logic_error("");
  return adProvider->AppliesForGDPRConsent();
}

// ===========================================================================
// Settings
// ===========================================================================

namespace {

// The text fields of one group of the ad-unit asset ("mopub", "max", "admost").
void ApplyTextGroup(const char* group, std::initializer_list<std::pair<const char*, std::string*>> fields) {
  // A group that is not in the settings leaves every field as it was, without an error line.
  const nlohmann::ordered_json* j = engine::SettingsFile::Find("AdUnitsConfig", group);
  if (j == nullptr) return;
  const std::string where = std::string("settings: AdUnitsConfig.") + group;
  if (!j->is_object()) {
    engine::log::Error(where + " must be an object of texts; its built-in values are kept");
    return;
  }
  // Each entry stands alone: an unknown name or a value of the wrong type is logged and the loop
  // goes on. A group with one good and one misspelt field still sets the good one.
  for (const auto& [name, value] : j->items()) {
    std::string* target = nullptr;
    // The list of fields is also the list of accepted names, so a new text field of a group takes
    // effect only once it is added to the call in ApplySettings().
    for (const auto& [field, address] : fields)
      if (name == field) target = address;
    if (target == nullptr) {
      engine::log::Error(where + " has no field \"" + name + "\"");
    } else if (!value.is_string()) {
      engine::log::Error(where + "." + name + " must be a string; its built-in value is kept");
    } else {
      *target = value.get<std::string>();
    }
  }
}

// The list of default cross-promotion ads: a damaged list is one error line
// and leaves the built-in (empty) list.
void ApplyDefaultAds(std::vector<CrossPromotionAd>& out) {
  const nlohmann::ordered_json* j = engine::SettingsFile::Find("AdUnitsConfig", "defaultAds");
  if (j == nullptr) return;
  // Built aside and handed over only when the whole list is good, so the caller never gets half a
  // list: one bad entry among three gives none of them.
  std::vector<CrossPromotionAd> ads;
  bool ok = j->is_array();
  for (size_t i = 0; ok && i < j->size(); ++i) {
    const nlohmann::ordered_json& e = (*j)[i];
    ok = e.is_object();
    CrossPromotionAd ad;
    // The test of ok comes first for a reason: an entry that is not an object has no keys, and
    // asking its iterator for one would throw.
    for (auto it = e.begin(); ok && it != e.end(); ++it) {
      const std::string& k = it.key();
      // A known key with the wrong type falls through to the last branch like an unknown key, so
      // an Id of 1.5 or "7" rejects the list. A key left out is no error; that field keeps its
      // default.
      if (k == "Id" && it->is_number_integer()) ad.Id = it->get<int64_t>();
      else if (k == "AdType" && it->is_string()) ad.AdType = it->get<std::string>();
      else if (k == "PlacementId" && it->is_string()) ad.PlacementId = it->get<std::string>();
      else if (k == "Placement" && it->is_string()) ad.Placement = it->get<std::string>();
      else ok = false;
    }
    ads.push_back(std::move(ad));
  }
  // Also reached when the value is not a list at all, as the loop is then never entered. An empty
  // list passes and gives no ads.
  if (!ok) {
    engine::log::Error(
        "settings: AdUnitsConfig.defaultAds must be a list of {\"Id\": number, \"AdType\", \"PlacementId\", "
        "\"Placement\": texts}; no default ads");
    return;
  }
  out = std::move(ads);
}

}  // namespace

void AdManager::ApplySettings() {
  using engine::SettingsFile;
  // The settings are read into a plain integer first, so that the enum is assigned only after the
  // range check below.
  int32_t position = static_cast<int32_t>(bannerPosition);
  struct TimeSetting {
    const char* name;
    float* field;
  };
  // Names and addresses are kept together so that reading, checking and the error text use the
  // same entries. A sixth timer also needs the 5 raised in the array and both loops, and a line in
  // the Apply call.
  const TimeSetting times[] = {{"interstitialAutoRequestInSeconds", &interstitialAutoRequestInSeconds},
                        {"rewardedVideoAutoRequestInSeconds", &rewardedVideoAutoRequestInSeconds},
                        {"interstitialPrefetchDelay", &interstitialPrefetchDelay},
                        {"rewardedVideoPrefetchDelay", &rewardedVideoPrefetchDelay},
                        {"adCallbackTimeoutInSeconds", &adCallbackTimeoutInSeconds}};
  // Saved before Apply() writes over the fields; afterwards the built-in values could no longer be
  // restored.
  float built_in[5];
  for (int i = 0; i < 5; ++i) built_in[i] = *times[i].field;
  SettingsFile::Apply("AdManager", {{"bannerPosition", &position},
                                    {times[0].name, times[0].field},
                                    {times[1].name, times[1].field},
                                    {times[2].name, times[2].field},
                                    {times[3].name, times[3].field},
                                    {times[4].name, times[4].field}});
  // When the setting is absent, position still holds the built-in value, so the check passes and
  // nothing changes.
  if (position == 1 || position == 2) {
    bannerPosition = static_cast<BannerPosition>(position);
  } else {
    engine::log::Error("settings: AdManager.bannerPosition must be 1 (top) or 2 (bottom); the built-in one is kept");
  }
  for (int i = 0; i < 5; ++i) {
    // Zero is allowed and is the built-in interstitialPrefetchDelay. A negative value is put back:
    // -1 for interstitialAutoRequestInSeconds becomes 20 again, and the other timers keep what was
    // read.
    if (*times[i].field >= 0) continue;
    engine::log::Error(std::string("settings: AdManager.") + times[i].name +
                       " cannot be negative; its built-in value is kept");
    *times[i].field = built_in[i];
  }

  AdUnitsConfig& c = adUnitsConfig;
  // Only the fields directly under AdUnitsConfig are read here. The nested groups and the list of
  // default ads have shapes of their own and go through the two helpers above.
  SettingsFile::Apply("AdUnitsConfig", {{"soomlaAppKey", &c.soomlaAppKey},
                                        {"iosBannerIdMopub", &c.iosBannerIdMopub},
                                        {"iosBigBannerIdMopub", &c.iosBigBannerIdMopub},
                                        {"iosInterstitialIdMopub", &c.iosInterstitialIdMopub},
                                        {"iosRewardedVideoIdMopub", &c.iosRewardedVideoIdMopub},
                                        {"androidBannerIdMopub", &c.androidBannerIdMopub},
                                        {"androidBigBannerIdMopub", &c.androidBigBannerIdMopub},
                                        {"androidInterstitialIdMopub", &c.androidInterstitialIdMopub},
                                        {"androidRewardedVideoIdMopub", &c.androidRewardedVideoIdMopub},
                                        {"iosFacebookNativeAd", &c.iosFacebookNativeAd},
                                        {"androidFacebookNativeAd", &c.androidFacebookNativeAd},
                                        {"instantGamesInterstitialPlacementID", &c.instantGamesInterstitialPlacementID},
                                        {"instantGamesRewardedVideoPlacementID", &c.instantGamesRewardedVideoPlacementID},
                                        {"useOrbenfell", &c.useOrbenfell},
                                        {"orbenfellUrl", &c.orbenfellUrl},
                                        {"orbenfellAppId", &c.orbenfellAppId}});
  MoPubSettings& m = c.mopub;
  ApplyTextGroup("mopub", {{"iosBannerId", &m.iosBannerId},
                           {"iosBigBannerId", &m.iosBigBannerId},
                           {"iosExpressInterstitialId", &m.iosExpressInterstitialId},
                           {"iosInterstitialId", &m.iosInterstitialId},
                           {"iosRewardedVideoId", &m.iosRewardedVideoId},
                           {"androidBannerId", &m.androidBannerId},
                           {"androidBigBannerId", &m.androidBigBannerId},
                           {"androidExpressInterstitialId", &m.androidExpressInterstitialId},
                           {"androidInterstitialId", &m.androidInterstitialId},
                           {"androidRewardedVideoId", &m.androidRewardedVideoId}});
  MAXSettings& x = c.max;
  ApplyTextGroup("max", {{"sdkKey", &x.sdkKey},
                         {"iosBannerId", &x.iosBannerId},
                         {"iosInterstitialId", &x.iosInterstitialId},
                         {"iosRewardedVideoId", &x.iosRewardedVideoId},
                         {"androidBannerId", &x.androidBannerId},
                         {"androidInterstitialId", &x.androidInterstitialId},
                         {"androidRewardedVideoId", &x.androidRewardedVideoId}});
  AdMostSettings& a = c.admost;
  ApplyTextGroup("admost", {{"iosApplicationId", &a.iosApplicationId},
                            {"iosBannerId", &a.iosBannerId},
                            {"iosBigBannerId", &a.iosBigBannerId},
                            {"iosInterstitialId", &a.iosInterstitialId},
                            {"iosRewardedVideoId", &a.iosRewardedVideoId},
                            {"androidApplicationId", &a.androidApplicationId},
                            {"androidBannerId", &a.androidBannerId},
                            {"androidBigBannerId", &a.androidBigBannerId},
                            {"androidInterstitialId", &a.androidInterstitialId},
                            {"androidRewardedVideoId", &a.androidRewardedVideoId}});
  // Filled in before OnCreated() builds the provider, like the rest of the config, so Initialize()
  // is given the finished settings.
  ApplyDefaultAds(c.defaultAds);
}

}  // namespace Corvix::Ads
