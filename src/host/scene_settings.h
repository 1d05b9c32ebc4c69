// scene_settings.h - the values of the game's scene.
//
// The scene is built in code (game_scene.h) from these values: the quality
// level, the render layers' capacities, the resources of atlas and music,
// the box the pointer rays hit, and the services' addresses and ids.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/types.h"

namespace didovi {

struct SceneSettings {
  // Quality level: 0..2 low atlas, 3 low atlas with a doubled layer-0 step,
  // 4 high atlas with a doubled layer-0 step, anything else high and single.
  int32_t ipowerful = 4;

  // Render layers: size steps of X_QUADS_MIN + k * X_QUADS_STEP quads, k < X_STEPS.
  int32_t layer_quads_min = 256;
  int32_t layer_quads_step = 128;
  int32_t layer_steps = 10;

  // Resources (loaded by name, without extension).
  std::string texture_hi = "atlas_hi";
  std::string texture_low = "atlas_low";
  std::string music_clips[4] = {"Music/main_menu", "Music/gameplay1", "Music/gameplay2", "Music/gameplay3"};

  // The pointer rays hit a box this size around the host's object.
  engine::Vec3 box_size{4000, 4000, 10};

  // Engine settings of the host.
  int32_t target_frame_rate = 60;
  int32_t sleep_timeout = 180;

  // Services.
  std::string push_app_id = "didovi-desktop";
  bool push_initialize_on_start = true;
  float push_initialization_delay = 4;
  std::string server_address;  // the statistics back end (empty: none)

  // Analytics: the trackers on the front end's object, in order, by class
  // name (see game_scene.cpp), and the AppsFlyer tracker's ids and key.
  std::vector<std::string> analytics_trackers = {"AppsFlyerAnalyticsTracker", "FirebaseAnalyticsTracker",
                                                 "EngineAnalyticsTracker", "FBInstantAnalyticsTracker"};
  std::string appsflyer_apple_id;
  std::string appsflyer_android_package_name;
  std::string appsflyer_dev_key;
  bool appsflyer_is_debug_configuration = false;
};

}  // namespace didovi
