// The whole game in a real window (Xvfb in the test run): the scene as the
// program builds it, the tutorial's first board on screen, and a mouse drag
// that moves the tutorial's block to its target column.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "core/qgame.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_backend.h"
#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "support/core_fixture.h"
#include "support/window/game_mouse.h"

namespace didovi::test {
namespace {

class PlayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStatics();
    char tmpl[] = "/tmp/didovi_play_XXXXXX";
    const char* d = mkdtemp(tmpl);
    config_.data_dir = d ? d : "/tmp";
    config_.resource_dir = DIDOVI_RESOURCE_DIR;
    config_.screenshot = config_.data_dir + "/play.png";
    config_.seed_set = true;
    config_.seed = 5;
  }
  void TearDown() override {
    if (engine::Engine::initialized()) engine::Engine::Shutdown();
    ResetAllStatics();
  }

  void Frames(int n) {
    for (int i = 0; i < n; i++) engine::Engine::RunFrame();
  }
  void Mouse(Uint32 type, float gx, float gy) {
    ASSERT_TRUE(test::PushGameMouse(type, gx, gy, config_.width, config_.height, camera_y_));
  }

  engine::EngineConfig config_;
  float camera_y_ = 0;  // the camera's vertical offset in game units (y downward)
};

TEST_F(PlayWindow, TutorialBlockFollowsAMouseDragToItsTarget) {
  std::string error;
  if (!engine::Engine::Init(config_, engine::CreateSdlBackend(), &error)) {
    ADD_FAILURE() << "the SDL backend did not start: " << error;
    return;
  }
  SceneSettings settings;
  EngineManager* host = BuildGameScene(settings, &error);
  ASSERT_NE(host, nullptr) << error;
  QGame& g = *host->game;
  ASSERT_NE(g.pointer_box, nullptr) << "the pointer is cast against the host object's collider";
  Frames(120);  // start-up, then the tutorial's first board settles
  ASSERT_EQ(g.game_state, GameState::GS_GAMEPLAY);
  ASSERT_GE(QGame::HINT_COL, 0) << "the tutorial names its move";
  const int from = QGame::ORIG_COL, to = QGame::HINT_COL, row = QGame::HINT_ROW;
  ASSERT_TRUE(g.grid->didovi[from][row].alive);
  ASSERT_NE(g.camera->engine_camera, nullptr);
  camera_y_ = g.camera->engine_camera->cam_offset_y;
  const ShapeType shape = g.grid->didovi[from][row].shape_type;

  // Press on the block's anchor cell, drag across to the target column, hold.
  const float y = (7 - row) * 69.0f;
  Mouse(SDL_MOUSEBUTTONDOWN, (from - 3.5f) * 69, y);
  Frames(3);
  const int steps = 12;
  for (int i = 1; i <= steps; i++) {
    const float col = from + (to - from) * static_cast<float>(i) / steps;
    Mouse(SDL_MOUSEMOTION, (col - 3.5f) * 69, y);
    Frames(2);
  }
  Frames(10);
  EXPECT_TRUE(g.grid->didovi[to][row].alive) << "the block followed the mouse from column " << from << " to " << to;
  EXPECT_EQ(g.grid->didovi[to][row].shape_type, shape);
  EXPECT_TRUE(g.grid->didovi[to][row].highlight) << "and is held";

  // Release: the board takes the move (falls, clears, spawns) and the picture shows the new board.
  Mouse(SDL_MOUSEBUTTONUP, (to - 3.5f) * 69, y);
  Frames(120);
  EXPECT_FALSE(g.grid->didovi[to][row].alive && g.grid->didovi[to][row].highlight) << "released";
  EXPECT_GT(g.game_score, 0) << "the tutorial's first move clears a row";
}

}  // namespace
}  // namespace didovi::test
