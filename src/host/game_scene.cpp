// game_scene.cpp - the game's scene, built in code (see game_scene.h).
#include "host/game_scene.h"

#include <vector>

#include "core/qgame.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/settings_file.h"
#include "host/engine_audio_layer.h"
#include "host/engine_camera.h"
#include "host/engine_manager.h"
#include "host/debug_mode_checker.h"
#include "host/engine_render_layer.h"
#include "host/push_notifications.h"
#include "services/ads/ad_manager.h"
#include "services/analytics/analytics.h"
#include "services/analytics/corvix_analytics_tracker.h"
#include "services/analytics/service_trackers.h"
#include "services/network/engine_service_client_host.h"
#include "services/storage/remote_config.h"
#include "ui/screen_manager.h"

namespace didovi {

namespace {
// Indexed by the same i as the layer loop in BuildGameScene, so the four entries must keep pace
// with that loop's bound; each string names both the scene object and its material.
const char* const kLayerNames[4] = {"RenderLayer0", "RenderLayer1", "RenderLayer2", "RenderLayer3"};

// The analytics trackers the scene can carry, by the names the settings use.
struct TrackerKind {
  // Compared character for character with the entries of analytics_trackers, so a different case
  // or a stray space makes the entry unknown.
  const char* name;
  // A plain function pointer, which a lambda converts to only when it captures nothing; whatever a
  // tracker needs has to come in through the settings argument.
  void (*add)(engine::SceneObject* object, const SceneSettings& settings);
};
// The order of the rows has no effect, because trackers are added in the order of the settings
// list. A new kind of tracker needs only a row here.
const TrackerKind kTrackerKinds[] = {
    {"AppsFlyerAnalyticsTracker",
     [](engine::SceneObject* o, const SceneSettings& s) {
       // The fields are filled in on the returned component, which is still before BuildAnalytics
       // adds the front end as its last step.
       auto* t = o->AddComponent<Corvix::Analytics::AppsFlyerAnalyticsTracker>();
       t->AppsflyerAppleId = s.appsflyer_apple_id;
       t->AppsflyerAndroidPackageName = s.appsflyer_android_package_name;
       t->AppsflyerDevKey = s.appsflyer_dev_key;
       t->IsDebugConfiguration = s.appsflyer_is_debug_configuration;
     }},
    {"FirebaseAnalyticsTracker",
     [](engine::SceneObject* o, const SceneSettings&) { o->AddComponent<Corvix::Analytics::FirebaseAnalyticsTracker>(); }},
    {"EngineAnalyticsTracker",
     [](engine::SceneObject* o, const SceneSettings&) { o->AddComponent<Corvix::Analytics::EngineAnalyticsTracker>(); }},
    {"FBInstantAnalyticsTracker",
     [](engine::SceneObject* o, const SceneSettings&) { o->AddComponent<Corvix::Analytics::FBInstantAnalyticsTracker>(); }},
};

// The "Analytics" object: its trackers first, then the front end, which
// takes the trackers it finds there at its creation. The statistics back
// end's tracker comes first, and only when its ServerUrl is set.
void BuildAnalytics(const SceneSettings& settings) {
  engine::SceneObject* obj = engine::Scene::CreateObject("Analytics");
  if (!settings.stats_server_url.empty()) {
    // The values go in by position, so their order has to follow the declaration of Settings.
    obj->AddComponent<Corvix::Analytics::CorvixAnalyticsTracker>(Corvix::Analytics::CorvixAnalyticsTracker::Settings{
        settings.stats_server_url, settings.stats_app_id, settings.stats_use_binary_queue,
        settings.stats_enable_debug_logs, settings.stats_emulate_no_internet});
  }
  // An empty list adds nothing here, and the front end is still created below. A name listed twice
  // runs its add function twice.
  for (const std::string& name : settings.analytics_trackers) {
    const TrackerKind* kind = nullptr;
    // Runs through the whole table without stopping at a match; the names in it all differ, so one
    // row at most can fit.
    for (const TrackerKind& k : kTrackerKinds)
      if (name == k.name) kind = &k;
    if (kind == nullptr) {
      // An unknown name costs only its own tracker: the remaining names are still handled and the
      // scene build goes on.
      engine::log::Error("Analytics: no tracker called \"" + name + "\"; it is left out");
      continue;
    }
    kind->add(obj, settings);
  }
  obj->AddComponent<Corvix::Analytics::VantrelAnalytics>();
}

// Appends the name of T to the list when T has no instance, and leaves the list alone otherwise. T
// has to offer a static Instance().
template <class T>
void Require(std::string& missing) {
  if (T::Instance() != nullptr) return;
  // The separator goes in only when a name is already there, so one missing type reads "A" and two
  // read "A, B".
  if (!missing.empty()) missing += ", ";
  missing += SimpleTypeName<T>();
}
}  // namespace

// Collects every absent type before it answers, so one failed start names them all. On success the
// error string is left untouched, and a null error is allowed.
bool CheckSingletons(std::string* error) {
  std::string missing;
  Require<PushNotifications>(missing);
  // Asked for by the type Analytics, while the component that BuildAnalytics adds is
  // VantrelAnalytics.
  Require<Corvix::Analytics::Analytics>(missing);
  Require<Corvix::Ads::AdManager>(missing);
  Require<Corvix::Network::EngineServiceClientHost>(missing);
  Require<ScreenManager>(missing);
  if (missing.empty()) return true;
  if (error) *error = "the scene lacks the component(s) that must exist once: " + missing;
  return false;
}

// Has to run before BuildGameScene, which copies values such as the layer sizes into components as
// it creates them; a later change to the settings would not reach those.
void ApplySettingsFile(SceneSettings& s) {
  using engine::SettingsFile;
  SettingsFile::Apply("EngineManager", {{"ipowerful", &s.ipowerful},
                                        {"GiphyUploadUrl", &s.giphy_upload_url},
                                        {"GiphyPageUrl", &s.giphy_page_url},
                                        {"GiphyBetaApiKey", &s.giphy_beta_api_key},
                                        {"GiphyUserName", &s.giphy_user_name},
                                        {"GiphyApiKey", &s.giphy_api_key}});
  // These targets are static members of QGame and not fields of s, so this call changes state
  // shared by the whole program, whichever settings object was passed in.
  SettingsFile::Apply("QGame", {{"STORE_PAGE_URL", &QGame::STORE_PAGE_URL},
                                {"IOS_STORE_PAGE_URL", &QGame::IOS_STORE_PAGE_URL},
                                {"IOS_DEVELOPER_URL", &QGame::IOS_DEVELOPER_URL},
                                {"GOOGLE_DEVELOPER_URL", &QGame::GOOGLE_DEVELOPER_URL},
                                {"DEVELOPER_SITE_URL", &QGame::DEVELOPER_SITE_URL},
                                {"NEWSLETTER_URL", &QGame::NEWSLETTER_URL}});
  // Not range-checked here: InitRenderLayer does that through StepsFit. For example 256, 2048 and
  // 10 ask for 256 + 2048 * 9 = 18688 quads, above the limit of 16384, so the layer falls back to
  // 256, 128 and 10.
  SettingsFile::Apply("EngineRenderLayer", {{"X_QUADS_MIN", &s.layer_quads_min},
                                            {"X_QUADS_STEP", &s.layer_quads_step},
                                            {"X_STEPS", &s.layer_steps}});
  SettingsFile::Apply("PushNotifications", {{"AppId", &s.push_app_id},
                                            {"initializeOnStart", &s.push_initialize_on_start},
                                            {"initializationDelay", &s.push_initialization_delay}});
  // AppId is also a key of PushNotifications; the section name keeps the two apart. While
  // ServerUrl stays empty, BuildAnalytics leaves this tracker out and the other values here go
  // unused.
  SettingsFile::Apply("CorvixAnalyticsTracker", {{"ServerUrl", &s.stats_server_url},
                                                 {"AppId", &s.stats_app_id},
                                                 {"UseBinaryQueue", &s.stats_use_binary_queue},
                                                 {"EnableDebugLogs", &s.stats_enable_debug_logs},
                                                 {"EmulateNoInternet", &s.stats_emulate_no_internet}});
  SettingsFile::Apply("VantrelAnalytics", {{"Trackers", &s.analytics_trackers}});
  SettingsFile::Apply("AppsFlyerAnalyticsTracker",
                      {{"AppsflyerAppleId", &s.appsflyer_apple_id},
                       {"AppsflyerAndroidPackageName", &s.appsflyer_android_package_name},
                       {"AppsflyerDevKey", &s.appsflyer_dev_key},
                       {"IsDebugConfiguration", &s.appsflyer_is_debug_configuration}});
}

// Returns names only and loads nothing. The list holds the music entries followed by NUM_EFFECTS -
// 1 effects.
std::vector<std::string> StartupClips(const SceneSettings& settings) {
  std::vector<std::string> clips(std::begin(settings.music_clips), std::end(settings.music_clips));
  // As the audio layer names them; effect 0 ("none") has no clip.
  for (int e = 1; e < EngineAudioLayer::NUM_EFFECTS; ++e)
    clips.push_back(std::string("SoundFX/") + EngineAudioLayer::EffectName(static_cast<SoundEffect>(e)));
  return clips;
}

// The order of creation matters, since a component's creation step runs inside AddComponent:
// whatever the host looks up at start-up must already exist when it is added near the end.
EngineManager* BuildGameScene(const SceneSettings& settings, std::string* error) {
  engine::SceneObject* audio = engine::Scene::CreateObject("AudioLayer");
  EngineAudioLayer* audio_layer = audio->AddComponent<EngineAudioLayer>();
  // Reads one entry per track, so settings.music_clips must hold at least NUM_TRACKS names.
  for (int t = 0; t < EngineAudioLayer::NUM_TRACKS; ++t)
    audio_layer->music_clips[t] = engine::Resources::LoadAudioClip(settings.music_clips[t]);

  engine::SceneObject* cam = engine::Scene::CreateObject("Main Camera");
  cam->AddComponent<engine::Camera>();
  cam->AddComponent<EngineCamera>();

  // Holds the scene objects, not the layer components, in drawing-layer order: the index in this
  // vector is the layer's number.
  std::vector<engine::SceneObject*> layers;
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject* obj = engine::Scene::CreateObject(kLayerNames[i]);
    EngineRenderLayer* layer = obj->AddComponent<EngineRenderLayer>();
    layer->material.name = kLayerNames[i];
    layer->material.blend = i == 1 ? engine::BlendMode::Additive : engine::BlendMode::Alpha;
    layer->atlas_index = 0;
    // Raw scene values, which must be in place before InitRenderLayer runs, because that call
    // checks them, scales the step and sizes the arrays from them.
    layer->X_QUADS_MIN = settings.layer_quads_min;
    layer->X_QUADS_STEP = settings.layer_quads_step;
    layer->X_STEPS = settings.layer_steps;
    layers.push_back(obj);
  }

  engine::SceneObject* push = engine::Scene::CreateObject("PushNotifications");
  // Passed as constructor arguments, so the component has them by the time its creation step runs.
  push->AddComponent<PushNotifications>(settings.push_app_id, settings.push_initialize_on_start,
                                        settings.push_initialization_delay);

  BuildAnalytics(settings);
  // Fetches the tuning values for the next launch once the tracker has a session.
  engine::Scene::CreateObject("RemoteConfig")->AddComponent<Corvix::RemoteConfig>();
  // Watches the screen's width and orientation (default thresholds: no
  // device counts as wide, so it rotates nothing).
  engine::Scene::CreateObject("ScreenManager")->AddComponent<ScreenManager>();
  engine::Scene::CreateObject("DebugModeChecker")->AddComponent<DebugModeChecker>();
  // Reads its own settings ("AdManager", "AdUnitsConfig") at creation.
  engine::Scene::CreateObject("AdManager")->AddComponent<Corvix::Ads::AdManager>();
  engine::Scene::CreateObject("EngineServiceClientHost")->AddComponent<Corvix::Network::EngineServiceClientHost>();

  engine::SceneObject* host_obj = engine::Scene::CreateObject("EngineManager");
  engine::BoxCollider* box = host_obj->AddComponent<engine::BoxCollider>();
  // Set before the host is added to the same object, so the host's creation step already finds the
  // final size.
  box->size = settings.box_size;
  EngineManager* host = host_obj->AddComponent<EngineManager>(settings, layers);
  // Can be read straight away because the start-up ran within AddComponent. It is tested before
  // the singletons, so the host's own reason is the one reported.
  if (!host->startup_error.empty()) {
    if (error) *error = host->startup_error;
    return nullptr;
  }
  if (!CheckSingletons(error)) {
    // With a null error CheckSingletons has nowhere to put the names, so the log gets a general
    // text instead.
    engine::log::Error("Start-up stopped: " + (error ? *error : std::string("a singleton is missing")));
    return nullptr;
  }
  return host;
}

}  // namespace didovi
