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
//   "Analytics"         CorvixAnalyticsTracker (only with a ServerUrl), the
//                       analytics trackers the settings name, in order,
//                       then VantrelAnalytics (the front end takes them)
//   "RemoteConfig"      RemoteConfig (fetches the next launch's tuning values)
//   "ScreenManager"     ScreenManager (checks the screen every 0.3 s)
//   "DebugModeChecker"  DebugModeChecker (debug mode for listed devices)
//   "AdManager"         AdManager (its settings and the ad-unit asset from the settings file)
//   "EngineServiceClientHost" EngineServiceClientHost (its settings: see its header)
//   "EngineManager"     BoxCollider, EngineManager (builds the game)
//
// Then every component that exists once is checked: a missing one, or a
// host whose start-up stopped, fails the build with a clear message.
#pragma once
#include <string>
#include <vector>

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

// The clips the scene loads as it starts (the music, then every sound
// effect), for a window run to read while the window opens.
std::vector<std::string> StartupClips(const SceneSettings& settings);

// Builds the scene. Returns the host, or nullptr with `error` set.
EngineManager* BuildGameScene(const SceneSettings& settings, std::string* error);

// The components that exist once and are reached through Instance(): true
// when all are present, else false with the missing names in `error`.
bool CheckSingletons(std::string* error);

}  // namespace didovi
