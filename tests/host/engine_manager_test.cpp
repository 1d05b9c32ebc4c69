// The host: start-up order, quality table, render queues, and saving on
// pause, resume and quit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/qgame.h"
#include "engine/gui.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "host/engine_audio_layer.h"
#include "host/engine_camera.h"
#include "host/engine_manager.h"
#include "host/engine_render_layer.h"
#include "host/game_scene.h"
#include "host_fixture.h"

namespace didovi {
namespace {

// Builds the complete game scene in a headless engine and checks what the host sets up, what its
// overlay draws, what each quality level selects, when the game is saved and how start-up fails. A
// test builds a host, drives it with whole frames or with broadcast pause, focus and quit events,
// then inspects the scene's objects or the save file. Settings kept in static fields carry over
// from one host to the next, so they are reset before a scene is built afresh.
class EngineManagerTest : public HostEngineTest {
 protected:
  void SetUp() override {
    EngineManager::ResetStatics();
    HostEngineTest::SetUp();
  }
  // A failed build is only recorded here, because a fatal assertion cannot be used in a function
  // that returns a value. Callers therefore assert on the pointer themselves before using it.
  EngineManager* Build(SceneSettings settings = {}) {
    std::string error;
    EngineManager* host = BuildGameScene(settings, &error);
    EXPECT_NE(host, nullptr) << error;
    return host;
  }
  std::filesystem::path SavePath() const { return data_dir() / "GameSaveData.txt"; }
  // Reports whether a save was there and deletes it, so a later true proves a new write and not a
  // leftover. Removing a file that does not exist is harmless.
  bool TakeSaveFile() {
    const bool existed = std::filesystem::exists(SavePath());
    std::filesystem::remove(SavePath());
    return existed;
  }
};

TEST_F(EngineManagerTest, BuildsInOrderCameraBeforeControllerAndLayersOnQueues0143) {
  EngineManager* host = Build();
  ASSERT_NE(host, nullptr);
  ASSERT_NE(host->game, nullptr);
  // The controller read the camera's size while it was built: the camera came first.
  EXPECT_GT(EngineCamera::WIDTH, 0.0f);
  EXPECT_FLOAT_EQ(host->game->SIDE_OFFSET, EngineCamera::WIDTH);
  EXPECT_EQ(host->audio_layer_script->game, host->game.get());
  EXPECT_NE(host->box, nullptr);
  ASSERT_EQ(host->num_render_layers, 4);
  // Indexed by layer. The last two do not rise with the index: layer 2 is on queue 4 and layer 3
  // on queue 3.
  const int queues[4] = {0, 1, 4, 3};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(host->render_layer_script[i]->meshRenderer, nullptr);
    EXPECT_EQ(host->render_layer_script[i]->meshRenderer->material->renderQueue, queues[i]);
  }
  EXPECT_EQ(engine::Screen::sleepTimeout, 180);
  EXPECT_EQ(engine::Time::targetFrameRate, 60);
  // Width over height of the fixture's default screen, 0.5625.
  EXPECT_FLOAT_EQ(EngineManager::ratio, 540.0f / 960.0f);
}

TEST_F(EngineManagerTest, OverlayDrawsTheFifteenDebugLinesInRedTopToBottom) {
  ASSERT_NE(Build(), nullptr);
  // Two frames, so labels that piled up from frame to frame would show as 30.
  RunFrames(2);
  auto labels = engine::Gui::Labels();
  ASSERT_EQ(labels.size(), 15u) << "one set a frame";
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i].text, "");
    EXPECT_EQ(labels[i].color, (engine::Color{1, 0, 0, 1}));
    if (i > 0) { EXPECT_GT(labels[i].rect.y, labels[i - 1].rect.y); }
  }

  // The newest message takes the top line and pushes the older ones down, so after these two calls
  // "second" is at index 0 and "first" at index 1.
  EngineManager::DebugOut("first");
  EngineManager::DebugOut("second");
  RunFrames(1);
  labels = engine::Gui::Labels();
  ASSERT_EQ(labels.size(), 15u);
  EXPECT_EQ(labels[0].text, "second");
  EXPECT_EQ(labels[1].text, "first");
  EXPECT_EQ(labels[2].text, "");

  EngineManager::debug_overlay = false;
  RunFrames(1);
  EXPECT_TRUE(engine::Gui::Labels().empty());
}

TEST_F(EngineManagerTest, QualityLevelPicksAtlasAndLayerZeroCapacity) {
  // Levels 3 and 4 share the larger layer 0 but differ in atlas. The out-of-range levels -1 and 7
  // get the high atlas together with the smaller particle value and the smaller layer 0.
  struct Row {
    int level, itexture, itexture_ui, iparticles, layer0_quads;
  } rows[] = {
      {3, 0, 0, 2, 2560},
      {4, 1, 1, 2, 2560},
      {-1, 1, 1, 1, 1408},
      {7, 1, 1, 1, 1408},
      {0, 0, 0, 1, 1408},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    // SetUp runs once per test, not once per row, so the previous row's scene and static choices
    // have to be cleared here.
    engine::Scene::Clear();
    EngineManager::ResetStatics();
    SceneSettings settings;
    settings.ipowerful = r.level;
    EngineManager* host = Build(settings);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(EngineManager::itexture, r.itexture);
    EXPECT_EQ(EngineManager::itexture_ui, r.itexture_ui);
    EXPECT_EQ(EngineManager::iparticles, r.iparticles);
    EXPECT_EQ(host->render_layer_script[0]->MXnumQuads, r.layer0_quads);
    EXPECT_EQ(host->render_layer_script[1]->MXnumQuads, 1408);
    // Index 1 means the high atlas and 0 the low one. Layer 0 follows the game index and layer 3
    // the interface index.
    engine::Texture* game_tex = r.itexture == 1 ? host->texture_hi : host->texture_low;
    engine::Texture* ui_tex = r.itexture_ui == 1 ? host->texture_hi : host->texture_low;
    EXPECT_EQ(host->render_layer_script[0]->material.mainTexture, game_tex);
    EXPECT_EQ(host->render_layer_script[3]->material.mainTexture, ui_tex);
    // Without this check the two comparisons above would also pass if no atlas had been loaded and
    // both sides were null.
    ASSERT_NE(game_tex, nullptr);
    // Only the atlas the level uses is read.
    if (r.itexture == r.itexture_ui) {
      // Holds only when both indices agree; a row that mixed them would need both atlases.
      EXPECT_EQ(r.itexture == 1 ? host->texture_low : host->texture_hi, nullptr);
    }
  }
}

TEST_F(EngineManagerTest, PauseAndResumeEachSaveFocusOnlyResetsTheCounterQuitSaves) {
  EngineManager* host = Build();
  ASSERT_NE(host, nullptr);
  RunFrames(2);
  // Drops any save written during start-up or the first frames, so the next check sees the pause
  // alone.
  TakeSaveFile();

  engine::Scene::BroadcastPause(true);
  EXPECT_EQ(host->game->app_focus_counter, 5);
  EXPECT_TRUE(TakeSaveFile());

  // The pause left the counter at 5, so it is zeroed before the next event; otherwise the check
  // would pass even if resuming did nothing.
  host->game->app_focus_counter = 0;
  engine::Scene::BroadcastPause(false);
  EXPECT_EQ(host->game->app_focus_counter, 5);
  EXPECT_TRUE(TakeSaveFile());

  host->game->app_focus_counter = 0;
  engine::Scene::BroadcastFocus(false);
  // Losing focus leaves the counter alone; gaining it sets it to 5.
  EXPECT_EQ(host->game->app_focus_counter, 0);
  engine::Scene::BroadcastFocus(true);
  EXPECT_EQ(host->game->app_focus_counter, 5);
  // One check covers both focus events, since neither may write a file.
  EXPECT_FALSE(TakeSaveFile());

  engine::Scene::BroadcastQuitting();
  EXPECT_TRUE(TakeSaveFile());
}

TEST_F(EngineManagerTest, LateFrameCentresLayerBoundsOnTheCamera) {
  EngineManager* host = Build();
  ASSERT_NE(host, nullptr);
  RunFrames(3);
  // Moves the camera away from its starting place, so bounds left where they were would not match.
  // The frame that follows brings them up to date.
  host->camera_script->UpdateCamera(12, -4);
  RunFrames(1);
  for (EngineRenderLayer* layer : host->render_layer_script) {
    EXPECT_EQ(layer->mesh->bounds.center, host->camera_script->cam_position);
    EXPECT_EQ(layer->mesh->bounds.size, engine::Vec3(10000, 10000, 10000));
  }
}

// A hand-built scene without one of the objects the host looks up.
EngineManager* BuildWithout(const std::string& skip) {
  if (skip != "AudioLayer") engine::Scene::CreateObject("AudioLayer")->AddComponent<EngineAudioLayer>();
  if (skip != "Main Camera") {
    engine::SceneObject* cam = engine::Scene::CreateObject("Main Camera");
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<EngineCamera>();
  }
  std::vector<engine::SceneObject*> layers;
  const int count = skip == "layer" ? 3 : 4;
  for (int i = 0; i < count; ++i) {
    engine::SceneObject* obj = engine::Scene::CreateObject("RenderLayer" + std::to_string(i));
    obj->AddComponent<EngineRenderLayer>();
    layers.push_back(obj);
  }
  engine::SceneObject* host_obj = engine::Scene::CreateObject("EngineManager");
  if (skip != "box") host_obj->AddComponent<engine::BoxCollider>();
  // The host is added last because its start-up runs inside this call: callers read startup_error
  // straight afterwards, without running a frame. Everything it looks up, its own collider
  // included, must exist by then.
  return host_obj->AddComponent<EngineManager>(SceneSettings{}, layers);
}

TEST_F(EngineManagerTest, MissingSceneObjectStopsStartUpWithAClearMessage) {
  const struct {
    const char* skip;
    const char* message_part;
  } cases[] = {
      {"AudioLayer", "\"AudioLayer\""},
      {"Main Camera", "\"Main Camera\""},
      {"layer", "4 render layers"},
      {"box", "box collider"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skip);
    engine::Scene::Clear();
    EngineManager* host = BuildWithout(c.skip);
    EXPECT_EQ(host->game, nullptr);
    EXPECT_NE(host->startup_error.find(c.message_part), std::string::npos) << host->startup_error;
    // Captured lines gather over all the cases of the loop, so the total grows and an exact count
    // would not hold.
    EXPECT_GE(CountLines(engine::log::Level::Error, "Start-up stopped"), 1);
    // The steps of a host that did not start do nothing.
    RunFrames(2);
    engine::Scene::BroadcastPause(true);
    engine::Scene::BroadcastQuitting();
    // Pausing and quitting both save in a running host, so the absent file shows that neither step
    // went ahead.
    EXPECT_FALSE(TakeSaveFile());
  }
}

TEST_F(EngineManagerTest, MissingSingletonStopsStartUp) {
  ASSERT_NE(Build(), nullptr);
  std::string error;
  // The intact scene has to pass first, so that the failure below can only come from the destroyed
  // object.
  EXPECT_TRUE(CheckSingletons(&error));
  engine::Scene::Destroy(engine::Scene::Find("PushNotifications"));
  EXPECT_FALSE(CheckSingletons(&error));
  EXPECT_NE(error.find("PushNotifications"), std::string::npos) << error;
}

}  // namespace
}  // namespace didovi
