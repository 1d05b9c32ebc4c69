// The host hands the controller its camera and collider, so a touch on the
// screen lands in game space: the screen's centre is the camera's position,
// with game space's y pointing down.
#include <gtest/gtest.h>

#include <string>

#include "core/qgame.h"
#include "engine/input.h"
#include "host/engine_camera.h"
#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "host_fixture.h"

namespace didovi {
namespace {

class PointerWiringTest : public HostEngineTest {};

TEST_F(PointerWiringTest, TouchAtTheScreenCentreHitsTheCameraCentre) {
  EngineManager::ResetStatics();
  std::string error;
  EngineManager* host = BuildGameScene(SceneSettings{}, &error);
  ASSERT_NE(host, nullptr) << error;
  RunFrames(2);
  ASSERT_EQ(host->game->pointer_box, host->box);
  ASSERT_NE(host->game->pointer_camera, nullptr);

  struct Case {
    float px, py;  // pixels, bottom-left origin
    float gx, gy;  // expected game space
  };
  const float half_h = EngineCamera::HEIGHT, half_w = EngineCamera::HEIGHT * 540.0f / 960.0f;
  const float cy = host->camera_script->cam_position.y;
  const Case cases[] = {
      {270, 480, 0, -cy},
      {540, 480, half_w, -cy},
      {270, 960, 0, -(cy + half_h)},
  };
  for (const Case& c : cases) {
    engine::InputState& in = engine::Input::state();
    in.touch_count = 1;
    in.touches[0].id = 0;
    in.touches[0].position = {c.px, c.py};
    in.touches[0].phase = engine::TouchPhase::Stationary;
    RunFrames(2);
    EXPECT_NEAR(host->game->mouse_position.x, c.gx, 0.5f) << c.px << "," << c.py;
    EXPECT_NEAR(host->game->mouse_position.y, c.gy, 0.5f) << c.px << "," << c.py;
  }
  engine::Input::state().touch_count = 0;
}

}  // namespace
}  // namespace didovi
