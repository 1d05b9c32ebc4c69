// The replay screen in a real window (Xvfb in the test run), played with the
// mouse as a player does: the tutorial's move is recorded from the drawn
// frames and kept once the board has settled; SAVE REPLAY in the settings
// opens the replay screen and EXPORT GIF exports it. Each way the export
// goes is read from the screen through the game's own record of what it
// shows (the banners' UI elements, drawn into a batch of our own to measure
// them): the GIF file cannot be written, the pictures folder is a file, and
// both work (the GIF of real pictures and its gallery copy).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/qgame.h"
#include "engine/desktop.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/time.h"
#include "host/engine_camera.h"
#include "host/engine_manager.h"
#include "host/game_scene.h"
#include "support/core_fixture.h"
#include "support/gif_frames.h"
#include "support/window/game_mouse.h"
#include "ui/ui_manager.h"

namespace didovi::test {
namespace {

namespace fs = std::filesystem;

// The horizontal extent of what one banner draws for its second line: the
// box under it and the line's glyphs, taken from the quads the banner writes
// into a batch of our own (box quads in the box's colour, glyphs in white).
struct SecondLine {
  float box_left = 1e9f, box_right = -1e9f;
  float text_left = 1e9f, text_right = -1e9f;
  int glyphs = 0;
};

SecondLine DrawnSecondLine(QGame& g, UIElement& banner) {
  constexpr int kQuads = 400;
  std::vector<engine::Vec3> verts(4 * kQuads);
  std::vector<engine::Vec2> uvs(4 * kQuads);
  std::vector<engine::Color> cols(4 * kQuads);
  engine::Vec3* const saved_v = g.vertices;
  engine::Vec2* const saved_uv = g.UVs;
  engine::Color* const saved_c = g.colors;
  const int32_t saved_total = g.numTotalQuads, saved_index = g.quadIndex;
  g.vertices = verts.data();
  g.UVs = uvs.data();
  g.colors = cols.data();
  g.numTotalQuads = kQuads;
  g.quadIndex = 0;
  banner.Draw();
  const int written = g.quadIndex;
  g.vertices = saved_v;
  g.UVs = saved_uv;
  g.colors = saved_c;
  g.numTotalQuads = saved_total;
  g.quadIndex = saved_index;

  SecondLine line;
  bool in_box = false, after_box = false;
  for (int q = 0; q < written; ++q) {
    const engine::Color& c = cols[4 * q];
    const bool box = std::fabs(c.r - g.C_gray7.r) < 1e-4f && std::fabs(c.g - g.C_gray7.g) < 1e-4f &&
                     std::fabs(c.b - g.C_gray7.b) < 1e-4f;
    float left = 1e9f, right = -1e9f;
    for (int v = 0; v < 4; ++v) {
      left = std::min(left, verts[4 * q + v].x);
      right = std::max(right, verts[4 * q + v].x);
    }
    if (box && !after_box) {
      in_box = true;
      line.box_left = std::min(line.box_left, left);
      line.box_right = std::max(line.box_right, right);
    } else if (in_box || after_box) {
      after_box = true;
      in_box = false;
      line.text_left = std::min(line.text_left, left);
      line.text_right = std::max(line.text_right, right);
      ++line.glyphs;
    }
  }
  return line;
}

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
    // The phone's shape at a quarter of the pixels: the replay's pictures
    // are the same 380 x 676, the frames four times quicker to draw.
    config_.width = 270;
    config_.height = 480;
    // With a seed and a script (one of no input) the window run steps
    // exactly 1/60 s a frame, so the game's timers do not follow the machine.
    config_.script = root_ + "/no_input.txt";
    std::ofstream(config_.script) << "# the mouse is pushed by the test\n";
    saved_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/.config").c_str(), 1);
  }
  void TearDown() override {
    if (engine::Engine::initialized()) engine::Engine::Shutdown();
    ResetAllStatics();
    setenv("HOME", saved_home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root_);
  }
  void Frames(int n) {
    for (int i = 0; i < n; i++) engine::Engine::RunFrame();
  }
  // Frames until `done` holds; false after `max` frames.
  bool Until(const std::function<bool()>& done, int max = 600) {
    for (int i = 0; i < max && !done(); ++i) Frames(1);
    return done();
  }
  // Frames until `done` holds, for up to `seconds` of the wall clock (the
  // GIF is written on a thread of its own).
  bool UntilWall(const std::function<bool()>& done, int seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) Frames(1);
    return done();
  }
  void Mouse(Uint32 type, float gx, float gy) {
    ASSERT_TRUE(test::PushGameMouse(type, gx, gy, config_.width, config_.height, camera_y_));
  }
  // A click at a game point, as a player's: press, hold a few frames, release.
  void Tap(float gx, float gy) {
    Mouse(SDL_MOUSEBUTTONDOWN, gx, gy);
    Frames(4);
    Mouse(SDL_MOUSEBUTTONUP, gx, gy);
    Frames(2);
  }
  // The screen's element of type t fully shown and its screen taking input.
  bool Shown(UIElementType t) const {
    for (const UIElement& e : game_->ui_front->ui_element)
      if (e.alive && e.type == t && !e.fade_die && e.alpha >= 1) return game_->menu_state == 1;
    return false;
  }
  // The banner on screen (alive, visible, not fading out), or nullptr.
  UIElement* Banner() {
    for (UIElement& e : game_->ui_front->ui_element)
      if (e.alive && e.type == UIElementType::MINOR_POPUP && !e.fade_die && e.alpha > 0) return &e;
    return nullptr;
  }
  bool BannerReads(const std::string& line1, const std::string& line2) {
    const UIElement* b = Banner();
    return b != nullptr && b->display_string == line1 && b->display_string2 == line2;
  }
  std::string BannerText() {
    const UIElement* b = Banner();
    return b == nullptr ? "(no banner)" : b->display_string + " / " + b->display_string2;
  }
  // GIF files written into the data folder.
  int DataGifs() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(config_.data_dir))
      n += e.is_regular_file() && e.path().extension() == ".gif";
    return n;
  }
  // From play: the pause button, then SAVE REPLAY in the settings.
  void OpenReplayScreen() {
    ASSERT_TRUE(Until([&] { return Shown(UIElementType::HUD); })) << "the game is on";
    Tap(QGame::UI_RIGHT - 80, QGame::UI_TOP + 35);
    ASSERT_TRUE(Until([&] { return Shown(UIElementType::OPTIONS_MENU); })) << "the pause button opens the settings";
    Tap(0, 0);
    ASSERT_TRUE(Until([&] { return Shown(UIElementType::SHARE_MENU); })) << "SAVE REPLAY opens the replay screen";
    ASSERT_EQ(game_->game_state, GameState::GS_SHARE2);
  }
  // EXPORT GIF: the screen says it has begun.
  void PressExportGif() {
    ASSERT_FALSE(game_->gif_export_started) << "EXPORT GIF can be pressed";
    Tap(0, 325);
    EXPECT_TRUE(game_->gif_export_started) << "EXPORT GIF was pressed";
    EXPECT_TRUE(BannerReads("EXPORTING GIF", "PLEASE WAIT")) << BannerText();
  }

  engine::EngineConfig config_;
  std::string root_, saved_home_;
  float camera_y_ = 0;
  QGame* game_ = nullptr;
};

TEST_F(ReplayWindow, TheReplayScreenExportsTheMoveAndSaysWhenTheFileOrTheGalleryFails) {
  std::string error;
  if (!engine::Engine::Init(config_, engine::CreateSdlBackend(), &error)) {
    ADD_FAILURE() << "the SDL backend did not start: " << error;
    return;
  }
  EngineManager* host = BuildGameScene(SceneSettings{}, &error);
  ASSERT_NE(host, nullptr) << error;
  engine::Time::targetFrameRate = -1;  // frames as fast as they come: the clock steps 1/60 s each
  QGame& g = *host->game;
  game_ = &g;

  // The tutorial's move, played with the mouse.
  ASSERT_TRUE(Until([&] { return QGame::HINT_COL >= 0 && g.grid->state == GridState::READY && Shown(UIElementType::HUD); }))
      << "the tutorial names its move";
  Frames(10);
  camera_y_ = g.camera->engine_camera->cam_offset_y;
  test::DragHintedMove([&](Uint32 type, float gx, float gy) { Mouse(type, gx, gy); }, [&](int n) { Frames(n); }, 10);
  // The board falls, clears and spawns; 1.25 s of quiet later the clip is kept.
  ASSERT_TRUE(Until([&] { return host->CanShareGIF(); })) << "the move's clip is kept";

  // SAVE REPLAY is greyed during the tutorial: SKIP TUTORIAL (shown after
  // the first move) ends it.
  ASSERT_TRUE(Until([&] { return g.skip_tut_fade >= 1 && g.grid->state == GridState::READY; }));
  Tap(0, QGame::UI_TOP + 35);
  ASSERT_EQ(g.tutorial_state, TutorialState::DONE) << "SKIP TUTORIAL ends the tutorial";

  // 1. The GIF file cannot be written (every name the export can take is a
  //    folder): the screen says so, EXPORT GIF can be pressed again, no file.
  OpenReplayScreen();
  const engine::DateTime now = engine::Time::NowLocal();
  for (int hour : {now.Hour(), (now.Hour() + 1) % 24})
    for (int second = 0; second < 60; ++second) {
      const std::string name = std::string(QGame::GAME_NAME) + "_" + std::to_string(now.Month()) + "_" +
                               std::to_string(now.Day()) + "_" + std::to_string(hour) + "_" + std::to_string(second);
      fs::create_directories(fs::path(config_.data_dir) / (name + ".gif") / "x");
    }
  PressExportGif();
  ASSERT_TRUE(UntilWall([&] { return !host->gif_export_error.empty(); })) << "the export fails";
  Frames(2);
  EXPECT_TRUE(BannerReads("EXPORT FAILED", "PLEASE TRY AGAIN")) << BannerText();
  EXPECT_FALSE(host->gif_export_complete);
  EXPECT_EQ(DataGifs(), 0) << "nothing written, whole or in part";
  for (const auto& e : fs::directory_iterator(config_.data_dir))
    if (e.is_directory() && e.path().extension() == ".gif") fs::remove_all(e.path());

  // 2. The pictures folder is a file: the GIF is written and stays in the
  //    data folder, and the banner says that only the gallery copy failed.
  std::ofstream(fs::path(root_) / "Pictures") << "not a folder";
  PressExportGif();
  ASSERT_TRUE(UntilWall([&] { return host->gif_export_complete || !host->gif_export_error.empty(); }));
  ASSERT_TRUE(host->gif_export_complete) << host->gif_export_error;
  Frames(2);
  EXPECT_TRUE(BannerReads("GALLERY COPY FAILED", "GIF KEPT IN THE GAME FOLDER")) << BannerText();
  EXPECT_TRUE(host->gif_gallery_path.empty());
  EXPECT_EQ(fs::path(host->gif_path).parent_path(), fs::path(config_.data_dir));
  EXPECT_TRUE(fs::is_regular_file(host->gif_path)) << "the exported file stays";
  EXPECT_EQ(DataGifs(), 1);
  // The banner's second line reads whole: every letter is drawn, inside its box.
  Frames(30);  // fully shown
  UIElement* banner = Banner();
  ASSERT_NE(banner, nullptr);
  const SecondLine line = DrawnSecondLine(g, *banner);
  EXPECT_EQ(line.glyphs, 22) << "every letter of \"GIF KEPT IN THE GAME FOLDER\" is drawn";
  EXPECT_GE(line.text_left, line.box_left) << "the line starts inside its box";
  EXPECT_LE(line.text_right, line.box_right) << "the line ends inside its box";
  fs::remove(fs::path(root_) / "Pictures");

  // 3. Back to play for another move (the drop button), then its replay:
  //    the GIF and its gallery copy.
  Tap(200, -400);  // the replay screen's close button
  ASSERT_TRUE(Until([&] { return Shown(UIElementType::OPTIONS_MENU); })) << "back in the settings";
  Tap(200, -360);  // the settings' close button
  ASSERT_TRUE(Until([&] { return Shown(UIElementType::HUD) && !g.paused && g.grid->state == GridState::READY; }))
      << "back in the game";
  Tap(0, QGame::UI_BOTTOM - 20);  // DROP
  ASSERT_TRUE(Until([&] { return host->CanShareGIF() && !host->gif_export_complete; })) << "the drop's clip is kept";
  OpenReplayScreen();
  PressExportGif();
  ASSERT_TRUE(UntilWall([&] { return host->gif_export_complete || !host->gif_export_error.empty(); }));
  ASSERT_TRUE(host->gif_export_complete) << host->gif_export_error;
  Frames(2);
  // The "EXPORTING GIF" banner lasts 3 s of game time, which a slow build's
  // export can outlast: either it or no banner, never a failure's.
  const std::string shown = Banner() != nullptr ? Banner()->display_string : "";
  EXPECT_TRUE(shown.empty() || shown == "EXPORTING GIF") << "no failure banner: " << BannerText();
  EXPECT_TRUE(fs::is_regular_file(host->gif_path));
  EXPECT_EQ(fs::path(host->gif_gallery_path), fs::path(root_) / "Pictures" / "DCIM" / "RaziroVED1.gif");
  EXPECT_EQ(fs::file_size(host->gif_gallery_path), fs::file_size(host->gif_path));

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

  // The desktop's clipboard works (nothing on the replay screen uses it).
  EXPECT_TRUE(engine::Desktop::SetClipboardText("Check it out! "));
  char* text = SDL_GetClipboardText();
  EXPECT_STREQ(text, "Check it out! ");
  SDL_free(text);
}

}  // namespace
}  // namespace didovi::test
