// game_scene.h - builds the game's scene in code.
//
// The scene, in creation order (each component's creation step runs as it is
// added, so the host comes after everything its start-up looks up):
//
//   "AudioLayer"        EngineAudioLayer (music clips from the settings)
//   "Main Camera"       Camera, EngineCamera
//   "RenderLayer0..3"   EngineRenderLayer each: base, additive, replay
//                       preview, overlay (the additive one blends additively)
//   "PushNotifications" PushNotifications
//   "Analytics"         the analytics trackers the settings name, in order,
//                       then VantrelAnalytics (the front end takes them)
//   "ScreenManager"     ScreenManager (checks the screen every 0.3 s)
//   "DebugModeChecker"  DebugModeChecker (debug mode for listed devices)
//   "EngineManager"     BoxCollider, EngineManager (builds the game)
//
// Then every component that exists once is checked: a missing one, or a
// host whose start-up stopped, fails the build with a clear message.
#pragma once
#include <string>

#include "host/scene_settings.h"

namespace didovi {

class EngineManager;

// Takes the scene's values that the settings file holds (engine/settings_file.h):
//   "EngineManager":     ipowerful
//   "EngineRenderLayer": X_QUADS_MIN, X_QUADS_STEP, X_STEPS (every layer)
//   "PushNotifications": AppId, initializeOnStart, initializationDelay
//   "VantrelAnalytics":  Trackers (the tracker components' names, in order)
//   "AppsFlyerAnalyticsTracker": AppsflyerAppleId, AppsflyerAndroidPackageName,
//                        AppsflyerDevKey, IsDebugConfiguration
void ApplySettingsFile(SceneSettings& settings);

// Builds the scene. Returns the host, or nullptr with `error` set.
EngineManager* BuildGameScene(const SceneSettings& settings, std::string* error);

// The components that exist once and are reached through Instance(): true
// when all are present, else false with the missing names in `error`.
bool CheckSingletons(std::string* error);

}  // namespace didovi
