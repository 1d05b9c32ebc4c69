// The replay in a real window (Xvfb in the test run): a move played with
// the mouse is recorded from the drawn frames, kept once the board has
// settled, exported as a GIF of real pictures and copied to the gallery.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/qgame.h"
#include "engine/desktop.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_backend.h"
#include "host/engine_camera.h"
#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "support/core_fixture.h"
#include "support/gif_frames.h"
#include "support/window/game_mouse.h"

namespace didovi::test {
namespace {

class ReplayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStatics();
    char tmpl[] = "/tmp/didovi_replay_window_XXXXXX";
    const char* d = mkdtemp(tmpl);
    root_ = d ? d : "/tmp/didovi_replay_window";
    config_.data_dir = root_ + "/data";
    config_.resource_dir = DIDOVI_RESOURCE_DIR;
    config_.seed_set = true;
    config_.seed = 5;
    saved_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/.config").c_str(), 1);
  }
  void TearDown() override {
    if (engine::Engine::initialized()) engine::Engine::Shutdown();
    ResetAllStatics();
    setenv("HOME", saved_home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(root_);
  }
  void Frames(int n) {
    for (int i = 0; i < n; i++) engine::Engine::RunFrame();
  }
  void Mouse(Uint32 type, float gx, float gy) {
    ASSERT_TRUE(test::PushGameMouse(type, gx, gy, config_.width, config_.height, camera_y_));
  }

  engine::EngineConfig config_;
  std::string root_, saved_home_;
  float camera_y_ = 0;
};

TEST_F(ReplayWindow, AMovePlayedWithTheMouseIsExportedAndCopiedToTheGallery) {
  std::string error;
  if (!engine::Engine::Init(config_, engine::CreateSdlBackend(), &error)) {
    ADD_FAILURE() << "the SDL backend did not start: " << error;
    return;
  }
  EngineManager* host = BuildGameScene(SceneSettings{}, &error);
  ASSERT_NE(host, nullptr) << error;
  QGame& g = *host->game;
  Frames(120);
  ASSERT_GE(QGame::HINT_COL, 0) << "the tutorial names its move";
  camera_y_ = g.camera->engine_camera->cam_offset_y;
  const int from = QGame::ORIG_COL, to = QGame::HINT_COL, row = QGame::HINT_ROW;
  const float y = (7 - row) * 69.0f;
  Mouse(SDL_MOUSEBUTTONDOWN, (from - 3.5f) * 69, y);
  Frames(3);
  for (int i = 1; i <= 12; i++) {
    Mouse(SDL_MOUSEMOTION, (from - 3.5f + (to - from) * i / 12.0f) * 69, y);
    Frames(2);
  }
  Frames(10);
  Mouse(SDL_MOUSEBUTTONUP, (to - 3.5f) * 69, y);
  // The board falls, clears and spawns; 1.25 s of quiet later the clip is kept.
  for (int i = 0; i < 600 && !host->CanShareGIF(); ++i) Frames(1);
  ASSERT_TRUE(host->CanShareGIF()) << "the move's clip is kept";

  host->ExportRecording();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!host->gif_export_complete && host->gif_export_error.empty() && std::chrono::steady_clock::now() < until)
    Frames(1);
  ASSERT_TRUE(host->gif_export_complete) << host->gif_export_error;
  EXPECT_TRUE(std::filesystem::exists(host->gif_path));
  EXPECT_EQ(std::filesystem::path(host->gif_gallery_path),
            std::filesystem::path(root_) / "Pictures" / "DCIM" / "RaziroVED1.gif");
  EXPECT_TRUE(std::filesystem::exists(host->gif_gallery_path));

  // Real pictures of the game: the board's blocks are bright, its background dark.
  const DecodedGif gif = ReadGif(host->gif_path);
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  EXPECT_EQ(gif.width, 380);
  EXPECT_EQ(gif.height, 676);
  ASSERT_EQ(static_cast<int>(gif.frames.size()), host->gif_last_frame_count);
  int bright = 0;
  const std::vector<uint8_t>& last = gif.frames.back();
  for (size_t i = 0; i < last.size(); i += 3) bright += last[i] + last[i + 1] + last[i + 2] > 300 ? 1 : 0;
  EXPECT_GT(bright, 380 * 676 / 50) << "the picture shows the board, not a black frame";

  // The desktop's clipboard takes the shared caption.
  EXPECT_TRUE(engine::Desktop::SetClipboardText("Check it out! "));
  char* text = SDL_GetClipboardText();
  EXPECT_STREQ(text, "Check it out! ");
  SDL_free(text);
}

}  // namespace
}  // namespace didovi::test
