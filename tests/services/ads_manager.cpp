// The ad manager on the engine's virtual clock, behind a test provider:
// initialisation, the request timers, shows, the banner, provider events,
// consent and settings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "services/ads_fixture.h"

using namespace didovi;
using namespace didovi::test;
using Corvix::Ads::AdManager;
using Corvix::Ads::BannerPosition;
using Corvix::Analytics::EventParams;
using Answer = TestAdProvider::Answer;

namespace {

// Puts the manager behind a scripted provider and steps the engine's clock frame by frame, so a
// wait of seconds costs no real time and the moment of each request can be checked. Tests create
// the manager, adjust its fields, run frames until it is initialised, then compare provider
// counters, captured log lines and recorded analytics events.
struct AdManagerTest : AdsEngineTest {
  // A manager whose timers stay quiet for the length of a test.
  TestAds QuietAds(const std::function<void(TestAdProvider&)>& configure = {}) {
    TestAds ads = AddTestAds(configure);
    // The manager has its settings as soon as it is created, so the delays are overwritten after
    // AddTestAds and before the first frame runs. At 1000 seconds no timer comes due within a
    // test.
    ads.manager->interstitialPrefetchDelay = 1000;
    ads.manager->rewardedVideoPrefetchDelay = 1000;
    return ads;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Initialisation
// ---------------------------------------------------------------------------

TEST_F(AdManagerTest, InitialisesWhenTheProviderIsReadyAndAnnouncesItFirst) {
  const TestAds ads = QuietAds([](TestAdProvider& p) { p.initialize_after = 3; });
  int heard = 0;
  bool initialized_when_heard = true;
  // The handler notes what Initialized() says at the moment of the call. Starting the note at true
  // means that only a real call made before the flag goes up can turn it false.
  AdManager::InitializeCompleted.Subscribe([&] {
    heard += 1;
    initialized_when_heard = ads.manager->Initialized();
  });
  // The checks stand 0.1 s on either side of the provider's 3 s, which leaves about six frames of
  // slack each way.
  RunUntilTime(2.9);
  EXPECT_FALSE(ads.manager->Initialized());
  EXPECT_EQ(CountLines(engine::log::Level::Info, "[Advertising]: Waiting for AD sdk is being initialized"), 1);
  ClearEvents();
  RunUntilTime(3.1);
  ASSERT_TRUE(ads.manager->Initialized());
  EXPECT_EQ(heard, 1);
  // The event is raised before the flag is set, so a handler of InitializeCompleted cannot rely on
  // Initialized() being true yet.
  EXPECT_FALSE(initialized_when_heard);
  EXPECT_EQ(CountLines(engine::log::Level::Info, "[Advertising]: AD sdk initialized"), 1);
  const std::vector<Sent> sent = Events("Ad_Manager_Initialized");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params->at("name"), "test");
  // Elapsed milliseconds with their fraction (a frame is 166666 ticks of 100 ns).
  const std::string& time = sent[0].params->at("time");
  EXPECT_NE(time.find('.'), std::string::npos) << time;
  // The provider is polled by frames, so the time may miss 3000 ms by a frame or so; 40 ms allows
  // a little over two frames of 16.67 ms.
  EXPECT_NEAR(std::stod(time), 3000, 40) << time;
  // The desktop has no advertising id to give.
  Frames(2);
  EXPECT_FALSE(ads.manager->AdUserId().has_value());
}

TEST_F(AdManagerTest, AHandlerAddedWhileAnEventIsRaisedHearsTheNextRaise) {
  Corvix::Ads::AdEvent<> event;
  std::vector<std::string> heard;
  event.Subscribe([&] {
    heard.push_back("first");
    // Enough new subscribers to make any contiguous store move.
    for (int i = 0; i < 64; ++i) event.Subscribe([&] { heard.push_back("late"); });
  });
  event.Raise();
  EXPECT_EQ(heard, std::vector<std::string>{"first"});
  heard.clear();
  // The list now holds 1 + 64 handlers, and the first of them adds another 64 during this raise.
  // Calling those at once would give 129 entries instead of 65.
  event.Raise();
  EXPECT_EQ(heard.size(), 1u + 64u);  // those added during this raise hear the next one
}

// ---------------------------------------------------------------------------
// The request timers
// ---------------------------------------------------------------------------

namespace {

// One run of the request timers: how long the provider takes to get ready, which kinds of ad it
// manages to load, and the engine times at which requests must reach it within the 55 seconds of
// the test.
struct TimelineCase {
  const char* name;
  float ready_after;
  bool interstitials_load, videos_load;
  std::vector<double> interstitial_times, rewarded_times;  // seconds of engine time
  // Timer rounds that found an interstitial already loaded. With the ad from second 0 still
  // unused, the rounds at 20 s and 40 s are skipped, which makes 2.
  int skipped_lines;
};

const TimelineCase kTimelines[] = {
    // Nothing ever loads: an interstitial every 20 s; the video's refresh waits for an interstitial.
    {"NothingLoads", 0, false, false, {0, 20, 40}, {10}, 0},
    // Interstitials load: no more interstitial requests; the video is retried every 20 s.
    {"OnlyInterstitialsLoad", 0, true, false, {0}, {10, 30, 50}, 2},
    {"BothLoad", 0, true, true, {0}, {10}, 2},
    // Everything counts from the moment the provider is ready.
    {"ProviderReadyAfter3s", 3, false, false, {3, 23, 43}, {13}, 0},
};

class RequestTimeline : public AdsEngineTest, public ::testing::WithParamInterface<TimelineCase> {};

}  // namespace

TEST_P(RequestTimeline, RequestsFollowTheTimers) {
  const TimelineCase& c = GetParam();
  const TestAds ads = AddTestAds([&](TestAdProvider& p) {
    p.initialize_after = c.ready_after;
    // A request is settled after one second, long before the next round 20 s later. That is why
    // the skipped lines counted below say loading=False.
    p.load_after = 1;
    p.interstitial_loads = c.interstitials_load;
    p.rewarded_loads = c.videos_load;
  });
  // 55 s takes in the rounds at 40, 43 and 50 s and ends before the next ones at 60 s and later,
  // so a surplus request within that time shows up as a wrong list size.
  RunUntilTime(55);
  // The sizes are compared first because a fatal assertion leaves the lambda, which keeps the loop
  // from indexing past a shorter list. It does not end the test itself, so the later checks still
  // run.
  auto expect_times = [](const std::vector<double>& seen, const std::vector<double>& want, const char* kind) {
    ASSERT_EQ(seen.size(), want.size()) << kind;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 0.1) << kind << " request " << i;
  };
  expect_times(ads.provider->interstitial_request_times, c.interstitial_times, "interstitial");
  expect_times(ads.provider->rewarded_request_times, c.rewarded_times, "rewarded");

  // Each request that reached the provider was reported, counted, the first as no retry.
  auto expect_events = [](const char* name, size_t n) {
    const std::vector<Sent> sent = AdsEngineTest::Events(name);
    ASSERT_EQ(sent.size(), n) << name;
    // The count starts at 1 and goes on over the whole run for each kind. The third interstitial
    // request, at 40 s in NothingLoads, must carry count 3 and retry True.
    for (size_t i = 0; i < n; ++i)
      EXPECT_EQ(sent[i].params, (EventParams{{"count", std::to_string(i + 1)}, {"retry", i == 0 ? "False" : "True"}}))
          << name << " " << i;
  };
  expect_events("Ad_Request_Interstitial", c.interstitial_times.size());
  expect_events("Ad_Request_Rewarded", c.rewarded_times.size());
  EXPECT_EQ(CountLines(engine::log::Level::Info,
                       "Request interstitial skipped: available=True, loading=False, loaded=True"),
            c.skipped_lines);
}

INSTANTIATE_TEST_SUITE_P(Timers, RequestTimeline, ::testing::ValuesIn(kTimelines),
                         [](const ::testing::TestParamInfo<TimelineCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Shows
// ---------------------------------------------------------------------------

namespace {

enum class Kind { Interstitial, Rewarded };

// One state of the manager and what a show must do in it. The same row serves both kinds of ad, so
// each set_up changes the interstitial and the rewarded side together.
struct ShowCase {
  const char* name;
  void (*set_up)(TestAds& ads);  // after initialisation
  bool initialise;
  const char* outcome;           // the event after "Ad_Call_..."; "" for none
  // Only NoAdToShow asks for a new ad: one that is still loading needs no second request, and a
  // refused show must not start one.
  bool requested;                // the show asked for a new ad
  bool provider_shows;           // the show reached the provider
};

const ShowCase kShows[] = {
    {"NotInitialized", [](TestAds& a) { a.provider->SetLoaded(true, true); }, false, "Fail_NotInitialized", false,
     false},
    {"AdsDisabled",
     [](TestAds& a) {
       // The ads are loaded here and in the next case, so nothing but the switch can be the reason
       // for the refusal.
       a.provider->SetLoaded(true, true);
       a.manager->SetAdsEnabled(false);
     },
     true, "Fail_NotEnabled", false, false},
    {"KindNotAvailable",
     [](TestAds& a) {
       a.provider->SetLoaded(true, true);
       // The manager stays enabled and only the provider's availability goes. The outcome is the
       // same Fail_NotEnabled as with the master switch off.
       a.provider->interstitials = a.provider->rewarded_videos = false;
     },
     true, "Fail_NotEnabled", false, false},
    {"StillLoading", [](TestAds& a) { a.provider->SetLoading(true, true); }, true, "Fail_StillLoading", false, false},
    {"NoAdToShow", [](TestAds&) {}, true, "Fail_NoAdToShow", true, false},
    {"Loaded", [](TestAds& a) { a.provider->SetLoaded(true, true); }, true, "Success", false, true},
};

struct ShowParam {
  ShowCase c;
  Kind kind;
};

// Pairs each case with both kinds, so the 6 rows of kShows give 12 tests. A row added there is run
// for both without further work.
std::vector<ShowParam> AllShows() {
  std::vector<ShowParam> all;
  for (const ShowCase& c : kShows)
    for (Kind k : {Kind::Interstitial, Kind::Rewarded}) all.push_back({c, k});
  return all;
}

class Show : public AdsEngineTest, public ::testing::WithParamInterface<ShowParam> {};

}  // namespace

TEST_P(Show, EveryOutcomeIsReportedAndCallsBackOnce) {
  const ShowCase& c = GetParam().c;
  const bool rewarded = GetParam().kind == Kind::Rewarded;
  const std::string suffix = rewarded ? "_Rewarded" : "_Interstitial";
  // A negative initialize_after keeps the provider from getting ready, while 0 makes the manager
  // initialised within the single frame run below.
  TestAds ads = AddTestAds([&](TestAdProvider& p) { p.initialize_after = c.initialise ? 0 : -1; });
  // With the timers out of the way, a request counted later can only come from the show itself.
  ads.manager->interstitialPrefetchDelay = ads.manager->rewardedVideoPrefetchDelay = 1000;
  Frames(1);
  ASSERT_EQ(ads.manager->Initialized(), c.initialise);
  c.set_up(ads);
  // Cleared after the set-up because Ad_Manager_Initialized also begins with the prefix "Ad_" and
  // would otherwise appear in the list compared below.
  ClearEvents();

  int calls = 0;
  // Starts as true, so a refused show passes only if its callback really delivered false.
  bool result = true;
  if (rewarded) {
    ads.manager->ShowRewardedVideo([&](bool ok) {
      calls += 1;
      result = ok;
    });
  } else {
    ads.manager->ShowInterstitial([&] { calls += 1; });
  }
  // No frame runs between the show and this check, so the callback has to come from inside the
  // call, for a success with this provider as well as for a refusal.
  EXPECT_EQ(calls, 1) << "called back before the show returned";
  if (rewarded) {
    EXPECT_EQ(result, c.provider_shows);
  }

  const EventParams one{{"count", "1"}};
  // The call is reported first and its outcome second, with the same count. A rewarded show in
  // StillLoading gives Ad_Call_Rewarded and then Ad_Call_Fail_StillLoading_Rewarded.
  std::vector<Sent> want{{"Ad_Call" + suffix, one}, {std::string("Ad_Call_") + c.outcome + suffix, one}};
  // The request made by a show without an ad follows the two call events. It is the first of its
  // kind here, hence count 1 and retry False.
  if (c.requested) want.push_back({"Ad_Request" + std::string(rewarded ? "_Rewarded" : "_Interstitial"),
                                   EventParams{{"count", "1"}, {"retry", "False"}}});
  EXPECT_EQ(Events("Ad_"), want);
  EXPECT_EQ(rewarded ? ads.provider->rewarded_requests : ads.provider->interstitial_requests, c.requested ? 1 : 0);
  // The show count goes up with every call, refused ones included; it does not tell how many ads
  // were seen.
  EXPECT_EQ(rewarded ? ads.manager->RewardedShowCount : ads.manager->InterstitialShowCount, 1);
  if (!rewarded) {
    EXPECT_EQ(CountLines(engine::log::Level::Info, "Show Interstitial is done. Calls back."),
              c.provider_shows ? 1 : 0);
    // The interstitial callback carries no result, so the log has to tell the outcomes apart. The
    // warning belongs to the two cases where showing was allowed but no ad was ready; a refusal by
    // a switch does not write it.
    const bool not_loaded = std::string(c.outcome) == "Fail_StillLoading" || std::string(c.outcome) == "Fail_NoAdToShow";
    EXPECT_EQ(CountLines(engine::log::Level::Warning, "Show Interstitial: Ad is not loaded."), not_loaded ? 1 : 0);
  }

  // A show without a callback completes quietly; the count goes on.
  c.set_up(ads);
  if (rewarded) ads.manager->ShowRewardedVideo(nullptr);
  else ads.manager->ShowInterstitial(nullptr);
  EXPECT_EQ(rewarded ? ads.manager->RewardedShowCount : ads.manager->InterstitialShowCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, Show, ::testing::ValuesIn(AllShows()),
                         [](const ::testing::TestParamInfo<ShowParam>& i) {
                           // The case name alone would occur twice and test names must be unique,
                           // so the kind is appended, as in LoadedRewarded.
                           return std::string(i.param.c.name) +
                                  (i.param.kind == Kind::Rewarded ? "Rewarded" : "Interstitial");
                         });

// ---------------------------------------------------------------------------
// Banner
// ---------------------------------------------------------------------------

TEST_F(AdManagerTest, BannerWishesAndTheMasterSwitch) {
  // Each row acts before and after initialisation and gives the provider calls that must result.
  // Plain function pointers are enough, as the steps need nothing but the manager.
  struct Case {
    const char* name;
    void (*before)(AdManager& m);  // before initialisation
    void (*after)(AdManager& m);   // after it
    int shows, hides;
    bool wish;  // the banner is still wanted
  } cases[] = {
      // Asked for at the top before initialisation: shown at the configured position right after.
      {"WishBefore", [](AdManager& m) { m.ShowBanner(BannerPosition::Top); }, [](AdManager&) {}, 1, 0, true},
      {"WishCancelled",
       [](AdManager& m) {
         // Before initialisation a wish is only remembered. Hiding takes it back without a call to
         // the provider, which is why hides stays 0.
         m.ShowBanner(BannerPosition::Top);
         m.HideBanner();
       },
       [](AdManager&) {}, 0, 0, false},
      // Switching ads off hides the banner; switching them on again brings nothing back.
      {"SwitchedOff",
       [](AdManager&) {},
       [](AdManager& m) {
         // The show reaches the provider once. Switching off hides the banner and also drops the
         // wish, so switching on again has nothing to restore: 1 show, 1 hide.
         m.ShowBanner();
         m.SetAdsEnabled(false);
         m.SetAdsEnabled(true);
       },
       1, 1, false},
      {"ShownWhileOff",
       [](AdManager&) {},
       [](AdManager& m) {
         // Switching off calls the provider's hide even though no banner is up, and HideBanner
         // calls it again, which makes 2. The show in between does not get through.
         m.SetAdsEnabled(false);
         m.ShowBanner();
         m.HideBanner();
       },
       0, 2, false},
  };
  for (const Case& c : cases) {
    // Removes the previous row's manager and provider, so one manager runs at a time and the
    // counters start from a new provider.
    engine::Scene::Clear();
    const TestAds ads = QuietAds();
    c.before(*ads.manager);
    // Whatever was wished for, the provider must not be asked for a banner before it is ready.
    EXPECT_EQ(ads.provider->banner_shows, 0) << c.name;
    Frames(1);
    ASSERT_TRUE(ads.manager->Initialized());
    c.after(*ads.manager);
    EXPECT_EQ(ads.provider->banner_shows, c.shows) << c.name;
    EXPECT_EQ(ads.provider->banner_hides, c.hides) << c.name;
    if (c.shows > 0) {
      EXPECT_EQ(ads.provider->banner_position, BannerPosition::Bottom) << c.name;
    }
    EXPECT_EQ(ads.manager->bannerShouldBeShown, c.wish) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Provider events
// ---------------------------------------------------------------------------

TEST_F(AdManagerTest, EveryProviderEventBecomesItsAnalyticsEvents) {
  // The provider leaves its requests open for 1000 s, so the only answers are those raised by hand
  // below and the counts stay at 1.
  const TestAds ads = AddTestAds([](TestAdProvider& p) { p.load_after = 1000; });
  // Interstitials already start at second 0. Bringing the video's delay down to 0 puts both
  // requests in the same frame, so both measure the same elapsed time.
  ads.manager->rewardedVideoPrefetchDelay = 0;
  Frames(1);  // initialised; one request of each kind made in this frame
  ASSERT_EQ(ads.provider->interstitial_requests, 1);
  ASSERT_EQ(ads.provider->rewarded_requests, 1);
  // 7 x 166666 ticks of 100 ns are 1166662 ticks, or 116.6662 ms, the exact "time" text expected
  // from both loaded events.
  Frames(7);  // 7 frames of 166666 ticks later
  TestAdProvider& p = *ads.provider;
  const EventParams one{{"count", "1"}};
  struct Case {
    const char* name;
    std::function<void()> raise;
    // Empty braces stand for an event sent without parameters, which is not equal to one sent with
    // an empty set.
    std::vector<Sent> sent;
  } cases[] = {
      {"InterstitialAdShown", [&] { p.OnInterstitialAdShown(); }, {{"Ad_Impression", {}}, {"Ad_Impression_Interstitial", {}}}},
      {"InterstitialAdClicked", [&] { p.OnInterstitialAdClicked(); }, {{"Ad_Click", {}}, {"Ad_Click_Interstitial", {}}}},
      {"InterstitialAdLoaded", [&] { p.OnInterstitialAdLoaded(); },
       {{"Ad_Request_Success_Interstitial", EventParams{{"count", "1"}, {"time", "116.6662"}}}}},
      {"InterstitialAdFailedToLoad", [&] { p.OnInterstitialAdFailedToLoad("no fill"); },
       {{"Ad_Request_FailedToLoad_Interstitial", EventParams{{"count", "1"}, {"error", "no fill"}}}}},
      {"RewardedAdShown", [&] { p.OnRewardedAdShown(); }, {{"Ad_Impression", {}}, {"Ad_Impression_Rewarded", {}}}},
      {"RewardedAdClicked", [&] { p.OnRewardedAdClicked(); }, {{"Ad_Click_Rewarded", {}}}},
      {"RewardedAdLoaded", [&] { p.OnRewardedAdLoaded(); },
       {{"Ad_Request_Success_Rewarded", EventParams{{"count", "1"}, {"time", "116.6662"}}}}},
      {"RewardedAdFailedToLoad", [&] { p.OnRewardedAdFailedToLoad("timeout"); },
       {{"Ad_Request_FailedToLoad_Rewarded", EventParams{{"count", "1"}, {"error", "timeout"}}}}},
      {"BannerAdClicked", [&] { p.OnBannerAdClicked(); }, {{"Ad_Click_Banner", {}}}},
      {"BannerAdLoaded", [&] { p.OnBannerAdLoaded(); }, {{"Ad_Impression_Banner", {}}}},
      {"BannerAdLoadedWhileAdsAreOff",
       [&] {
         // This row stays last because ads are not switched on again. Its empty list also shows
         // that the switch itself sends no event.
         ads.manager->SetAdsEnabled(false);
         p.OnBannerAdLoaded();
       },
       {}},
  };
  for (const Case& c : cases) {
    ClearEvents();
    c.raise();
    // No prefix is given, so the whole record is compared and an extra event under another name
    // fails the row too.
    EXPECT_EQ(Events(), c.sent) << c.name;
  }
  // The handlers only report: no flag or count changed.
  EXPECT_FALSE(p.InterstitialAdIsLoaded());
  EXPECT_EQ(ads.manager->InterstitialRequestCount, 1);
  EXPECT_EQ(ads.manager->RewardedRequestCount, 1);
}

// ---------------------------------------------------------------------------
// Consent and the provider's consent rules
// ---------------------------------------------------------------------------

TEST_F(AdManagerTest, ConsentIsStoredAndRead) {
  // The provider stays unready on purpose: storing consent and passing it on must work before
  // initialisation.
  const TestAds ads = QuietAds([](TestAdProvider& p) { p.initialize_after = -1; });
  AdManager& m = *ads.manager;
  Frames(1);
  EXPECT_FALSE(m.HasGDPRConsentStatus());
  // An unanswered question reads as false, just like a refusal. HasGDPRConsentStatus is what tells
  // the two apart.
  EXPECT_FALSE(m.GDPRConsentStatus());
  EXPECT_THROW(m.AppliesForGDPRConsent(), std::logic_error);  // the provider is not ready

  m.SetGDPRConsentStatus(true);
  // The default of -1 differs from both stored values, so a missing key cannot pass for a yes or a
  // no.
  EXPECT_EQ(engine::Prefs::GetInt(AdManager::GDPRConsentStatusPrefsKey, -1), 1);
  EXPECT_TRUE(m.HasGDPRConsentStatus());
  EXPECT_TRUE(m.GDPRConsentStatus());
  // The answer is handed to the provider right away, although it is not initialised yet.
  EXPECT_EQ(ads.provider->consent_calls, 1);
  EXPECT_TRUE(ads.provider->consent_given);

  m.SetGDPRConsentStatus(false);
  EXPECT_EQ(engine::Prefs::GetInt(AdManager::GDPRConsentStatusPrefsKey, -1), 0);
  EXPECT_TRUE(m.HasGDPRConsentStatus());
  EXPECT_FALSE(m.GDPRConsentStatus());
  EXPECT_FALSE(ads.provider->consent_given);
  engine::Prefs::SetInt(AdManager::GDPRConsentStatusPrefsKey, 2);
  EXPECT_FALSE(m.GDPRConsentStatus());  // only 1 is a yes

  // Makes the provider ready by hand, without the manager's routine. From then on
  // AppliesForGDPRConsent returns the provider's answer and no longer throws.
  ads.provider->initialize_after = 0;
  ads.provider->Initialize(nullptr);
  ads.provider->SetAppliesForGDPRConsent(true);
  EXPECT_TRUE(m.AppliesForGDPRConsent());
}

// ---------------------------------------------------------------------------
// Cross-promotion through the manager
// ---------------------------------------------------------------------------

TEST_F(AdManagerTest, CrossPromotionCallsBackEvenWithoutAProviderForIt) {
  const TestAds ads = QuietAds();  // a provider without cross-promotion
  Frames(1);
  int prepared = 0, shown = 0;
  // Starts as true so that the false checked below must have come through the callback.
  bool result = true;
  ads.manager->PrepareOrbenfellAd(AdManager::NewGamePlacement, [&](bool ok) {
    prepared += 1;
    result = ok;
  });
  // A caller may be holding back its next step until the show is over, so the callback has to come
  // even when there is nothing to show.
  ads.manager->ShowOrbenfellAd(AdManager::AppOpenPlacement, [&] { shown += 1; });
  EXPECT_EQ(prepared, 1);
  EXPECT_FALSE(result);
  EXPECT_EQ(shown, 1);
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

TEST_F(AdManagerTest, SettingsComeFromTheSettingsFile) {
  struct Case {
    const char* name;
    const char* text;
    void (*check)(const AdManager& m);
    // Error lines the text must cause. The damaged one has four bad values, namely the position 3,
    // the delay -1, a number for a string and a string for a number, and each is reported once.
    int errors;
  } cases[] = {
      {"AllGiven",
       R"({"AdManager": {"bannerPosition": 1, "interstitialAutoRequestInSeconds": 30,
                         "rewardedVideoAutoRequestInSeconds": 40, "interstitialPrefetchDelay": 2,
                         "rewardedVideoPrefetchDelay": 5, "adCallbackTimeoutInSeconds": 12},
           "AdUnitsConfig": {"orbenfellUrl": "http://127.0.0.1:9/", "orbenfellAppId": "app-1",
                             "useOrbenfell": true, "max": {"sdkKey": "k"},
                             "defaultAds": [{"Id": 4, "AdType": "video", "PlacementId": "p", "Placement": "new_game"}]}})",
       [](const AdManager& m) {
         EXPECT_EQ(m.bannerPosition, BannerPosition::Top);
         EXPECT_EQ(m.interstitialAutoRequestInSeconds, 30);
         EXPECT_EQ(m.rewardedVideoAutoRequestInSeconds, 40);
         EXPECT_EQ(m.interstitialPrefetchDelay, 2);
         EXPECT_EQ(m.rewardedVideoPrefetchDelay, 5);
         EXPECT_EQ(m.adCallbackTimeoutInSeconds, 12);
         EXPECT_EQ(m.adUnitsConfig.orbenfellUrl, "http://127.0.0.1:9/");
         EXPECT_EQ(m.adUnitsConfig.orbenfellAppId, "app-1");
         EXPECT_TRUE(m.adUnitsConfig.useOrbenfell);
         EXPECT_EQ(m.adUnitsConfig.max.sdkKey, "k");
         EXPECT_EQ(m.adUnitsConfig.defaultAds,
                   (std::vector<Corvix::Ads::CrossPromotionAd>{{4, "video", "p", "new_game"}}));
       },
       0},
      {"Damaged",
       R"({"AdManager": {"bannerPosition": 3, "interstitialPrefetchDelay": -1},
           "AdUnitsConfig": {"mopub": {"iosBannerId": 5}, "defaultAds": [{"Id": "four"}]}})",
       [](const AdManager& m) {
         // A bad value costs only its own field: the position ends as Bottom, the delay as 0 and
         // the banner id as empty. An ad with a bad Id is left out of the list altogether.
         EXPECT_EQ(m.bannerPosition, BannerPosition::Bottom);
         EXPECT_EQ(m.interstitialPrefetchDelay, 0);
         EXPECT_EQ(m.adUnitsConfig.mopub.iosBannerId, "");
         EXPECT_TRUE(m.adUnitsConfig.defaultAds.empty());
       },
       4},
  };
  for (const Case& c : cases) {
    engine::Scene::Clear();
    // The text has to be loaded before the manager is created, because the checks run without a
    // single frame in between.
    ASSERT_TRUE(engine::SettingsFile::LoadText(c.text)) << c.name;
    // The captured log goes on from row to row, so only the difference belongs to this one.
    const int errors_before = CountLines(engine::log::Level::Error, "");
    const TestAds ads = AddTestAds();
    c.check(*ads.manager);
    EXPECT_EQ(CountLines(engine::log::Level::Error, "") - errors_before, c.errors) << c.name;
    // Damaged keys count as read too: they are reported as errors, not a second time as unused.
    EXPECT_EQ(engine::SettingsFile::ReportUnused(), 0) << c.name;
  }
}
