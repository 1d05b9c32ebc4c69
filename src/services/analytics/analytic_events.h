// analytic_events.h - names of the services' analytics events.
//
// GeneralAppEvents: the start-up and session events the session base and the
// front end send, the ad manager's events, and a few game-level names that
// nothing sends. The "Mask" names are patterns with one {0} field. Common:
// older names kept for the publisher's other games; none of them is sent.
// The game's own events are plain literals where the game sends them.
#pragma once

namespace Corvix::Analytics::AnalyticEvents {

// The strings are what a receiver sees, so renaming a constant is harmless to recorded data while
// editing its text starts a separate event. Identifiers mostly drop the underscores of their text
// but cannot be converted mechanically: the failure reason stays one word, as in
// "Ad_Call_Fail_NoAdToShow_Interstitial". These are plain char pointers, so == between two of them
// compares addresses; compare through std::string or strcmp.
struct GeneralAppEvents {
  static constexpr const char* AppUpdate = "App_Update";
  // This text is also the beginning of the next one, "App_Start_Time_First", so a filter by prefix
  // matches both; tell them apart by the whole name.
  static constexpr const char* AppStartTime = "App_Start_Time";
  static constexpr const char* AppStartTimeFirst = "App_Start_Time_First";
  static constexpr const char* AppFirstOpen = "App_First_Open";
  static constexpr const char* SessionStart = "Session_Start";
  static constexpr const char* SessionEnd = "Session_End";
  static constexpr const char* AdManagerInitialized = "Ad_Manager_Initialized";
  // Ad_Call names concern an attempt to show an ad, while the Ad_Request names further down
  // concern loading one. Each outcome has an interstitial and a rewarded form; keep the pair
  // together when adding an outcome.
  static constexpr const char* AdCallInterstitial = "Ad_Call_Interstitial";
  static constexpr const char* AdCallRewarded = "Ad_Call_Rewarded";
  // Four reasons follow, each for both formats: no ad to show, still loading, not initialized and
  // not enabled. All eight share the prefix "Ad_Call_Fail_", so a new reason should keep it to be
  // found with the others.
  static constexpr const char* AdCallFailNoAdToShowInterstitial = "Ad_Call_Fail_NoAdToShow_Interstitial";
  static constexpr const char* AdCallFailNoAdToShowRewarded = "Ad_Call_Fail_NoAdToShow_Rewarded";
  static constexpr const char* AdCallFailStillLoadingInterstitial = "Ad_Call_Fail_StillLoading_Interstitial";
  static constexpr const char* AdCallFailStillLoadingRewarded = "Ad_Call_Fail_StillLoading_Rewarded";
  static constexpr const char* AdCallFailNotInitializedInterstitial = "Ad_Call_Fail_NotInitialized_Interstitial";
  static constexpr const char* AdCallFailNotInitializedRewarded = "Ad_Call_Fail_NotInitialized_Rewarded";
  static constexpr const char* AdCallFailNotEnabledInterstitial = "Ad_Call_Fail_NotEnabled_Interstitial";
  static constexpr const char* AdCallFailNotEnabledRewarded = "Ad_Call_Fail_NotEnabled_Rewarded";
  static constexpr const char* AdCallSuccessInterstitial = "Ad_Call_Success_Interstitial";
  static constexpr const char* AdCallSuccessRewarded = "Ad_Call_Success_Rewarded";
  static constexpr const char* AdRequestInterstitial = "Ad_Request_Interstitial";
  static constexpr const char* AdRequestRewarded = "Ad_Request_Rewarded";
  static constexpr const char* AdRequestSuccessInterstitial = "Ad_Request_Success_Interstitial";
  static constexpr const char* AdRequestSuccessRewarded = "Ad_Request_Success_Rewarded";
  // Load failures read "FailedToLoad" here, not "Fail" as for calls, so a search for
  // "Ad_Request_Fail_" finds nothing.
  static constexpr const char* AdRequestFailedToLoadInterstitial = "Ad_Request_FailedToLoad_Interstitial";
  static constexpr const char* AdRequestFailedToLoadRewarded = "Ad_Request_FailedToLoad_Rewarded";
  // The text has no "Total" suffix: it is "Ad_Click" alone, which is also the prefix of the four
  // per-format names below. Adding up everything that starts with it would mix the total with its
  // parts.
  static constexpr const char* AdClickTotal = "Ad_Click";
  static constexpr const char* AdClickInterstitial = "Ad_Click_Interstitial";
  static constexpr const char* AdClickNative = "Ad_Click_Native";
  static constexpr const char* AdClickBanner = "Ad_Click_Banner";
  static constexpr const char* AdClickRewarded = "Ad_Click_Rewarded";
  // As with clicks, the total is the bare "Ad_Impression" and the per-format names extend it.
  static constexpr const char* AdImpressionTotal = "Ad_Impression";
  static constexpr const char* AdImpressionInterstitial = "Ad_Impression_Interstitial";
  static constexpr const char* AdImpressionBanner = "Ad_Impression_Banner";
  static constexpr const char* AdImpressionNative = "Ad_Impression_Native";
  static constexpr const char* AdImpressionRewarded = "Ad_Impression_Rewarded";
  static constexpr const char* NewGameStartAll = "NewGameStart_All";
  static constexpr const char* GamePause = "Game_Pause";
  static constexpr const char* GameRestart = "Game_Restart";
  static constexpr const char* GameResume = "Game_Resume";
  // The field follows "Over" directly, without an underscore: filling in 10 gives
  // "GameCount_Over10". Sent unfilled, the name would contain the literal braces.
  static constexpr const char* GameCountOverMask = "GameCount_Over{0}";
  static constexpr const char* GameLost = "Game_Lost";
  static constexpr const char* GameEnded = "Game_Ended";
  // Filling in 3 gives "GameWon_3". The value "All" would give the same text as GameWonAll, so it
  // must not be used here.
  static constexpr const char* GameWonMask = "GameWon_{0}";
  static constexpr const char* GameWonAll = "GameWon_All";
  // The text begins with "GameComplete_" although the identifier says GameWon, so 5 gives
  // "GameComplete_5" and a filter on "GameWon_" misses it.
  static constexpr const char* GameWonCountMask = "GameComplete_{0}";
  static constexpr const char* SettingsOpen = "Settings_Open";
};

// Here each text equals its identifier, with no underscores, so "AdsRequestInterstitial" and
// "Ad_Request_Interstitial" above are different events despite the similar wording.
struct Common {
  static constexpr const char* ChallengeFriend = "ChallengeFriend";
  static constexpr const char* PopupInviteShown = "PopupInviteShown";
  static constexpr const char* PopupInviteSent = "PopupInviteSent";
  static constexpr const char* AdsRequestInterstitial = "AdsRequestInterstitial";
  static constexpr const char* AdsFetchedInterstitial = "AdsFetchedInterstitial";
  // Fill and Filled, like Show and Shown below, are separate names for a step and its completion;
  // the near-identical spelling makes them easy to swap.
  static constexpr const char* AdsFillInterstitial = "AdsFillInterstitial";
  static constexpr const char* AdsFilledInterstitial = "AdsFilledInterstitial";
  static constexpr const char* AdsShowInterstitial = "AdsShowInterstitial";
  static constexpr const char* AdsShownInterstitial = "AdsShownInterstitial";
  static constexpr const char* AdsFailedToFetchInterstitial = "AdsFailedToFetchInterstitial";
  static constexpr const char* AdsFailedToFillInterstitial = "AdsFailedToFillInterstitial";
  static constexpr const char* AdsFailedToShowInterstitial = "AdsFailedToShowInterstitial";
  // The same nine stages as for interstitials, in the same order, with only the suffix changed.
  static constexpr const char* AdsRequestRewardedVideo = "AdsRequestRewardedVideo";
  static constexpr const char* AdsFetchedRewardedVideo = "AdsFetchedRewardedVideo";
  static constexpr const char* AdsFillRewardedVideo = "AdsFillRewardedVideo";
  static constexpr const char* AdsFilledRewardedVideo = "AdsFilledRewardedVideo";
  static constexpr const char* AdsShowRewardedVideo = "AdsShowRewardedVideo";
  static constexpr const char* AdsShownRewardedVideo = "AdsShownRewardedVideo";
  static constexpr const char* AdsFailedToFetchRewardedVideo = "AdsFailedToFetchRewardedVideo";
  static constexpr const char* AdsFailedToFillRewardedVideo = "AdsFailedToFillRewardedVideo";
  static constexpr const char* AdsFailedToShowRewardedVideo = "AdsFailedToShowRewardedVideo";
};

}  // namespace Corvix::Analytics::AnalyticEvents
