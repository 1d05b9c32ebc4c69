// The scene in a real window (Xvfb in the test run): a seeded board drawn
// through the four render layers with the generated atlas, read back and
// checked where each block colour and the board frame must show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/qgame.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"
#include "host/engine_audio_layer.h"
#include "host/engine_camera.h"
#include "host/engine_render_layer.h"
#include "support/core_fixture.h"

namespace didovi::test {
namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kHalfHeight = 680;  // game units from the centre to the top of the picture
constexpr float kPixelsPerUnit = (kHeight / 2.0f) / kHalfHeight;

struct Rgb {
  float r, g, b;
};

class SceneWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStatics();
    char tmpl[] = "/tmp/didovi_scene_XXXXXX";
    const char* d = mkdtemp(tmpl);
    config_.data_dir = d ? d : "/tmp";
    config_.screenshot = config_.data_dir + "/scene.png";  // also keeps each frame readable
    config_.resource_dir = DIDOVI_RESOURCE_DIR;
    config_.width = kWidth;
    config_.height = kHeight;
    config_.seed_set = true;
    config_.seed = 2024;
  }
  void TearDown() override {
    game_.reset();
    audio_.reset();
    if (engine::Engine::initialized()) engine::Engine::Shutdown();
    ResetAllStatics();
  }

  bool Start() {
    std::string error;
    if (!engine::Engine::Init(config_, engine::CreateSdlBackend(), &error)) {
      ADD_FAILURE() << "the SDL backend did not start: " << error;
      return false;
    }
    engine::SceneObject* cam_obj = engine::Scene::CreateObject("Main Camera");
    cam_obj->position = {0, 0, -250};
    engine::Camera* cam = cam_obj->AddComponent<engine::Camera>();
    cam->orthographicSize = kHalfHeight;
    cam->backgroundColor = {0, 0, 0, 1};

    engine::Texture* atlas = engine::Resources::LoadTexture("atlas_hi");
    if (atlas == nullptr) {
      ADD_FAILURE() << "no atlas_hi in " << DIDOVI_RESOURCE_DIR;
      return false;
    }
    // Queues 0, 1, 4, 3: the replay preview's layer comes after the interface's.
    const int queues[4] = {0, 1, 4, 3};
    for (int i = 0; i < 4; i++) {
      layers_[i] = engine::Scene::CreateObject("layer")->AddComponent<EngineRenderLayer>();
      if (i == 1) layers_[i]->material.blend = engine::BlendMode::Additive;
      layers_[i]->InitRenderLayer(queues[i], i == 0 ? 2 : 1);
      layers_[i]->SetTexture(atlas);
    }
    audio_ = std::make_unique<EngineAudioLayer>();
    game_ = std::make_unique<QGame>(nullptr, audio_.get());
    game_->InitAtlasUVs();
    game_->InitDrawing(layers_[0], layers_[1], layers_[2], layers_[3]);
    return true;
  }

  void DrawFrames(int n) {
    for (int f = 0; f < n; f++) {
      game_->Draw();
      for (EngineRenderLayer* l : layers_) l->DrawFinal();
      engine::Engine::RunFrame();
    }
    ASSERT_TRUE(engine::Engine::backend().ReadFrame(rgba_, w_, h_));
    ASSERT_EQ(w_, kWidth);
    ASSERT_EQ(h_, kHeight);
  }

  // The pixel under game point (x, y) (y downward).
  Rgb At(float x, float y) const {
    const int px = std::clamp(static_cast<int>(std::lround(kWidth / 2.0f + x * kPixelsPerUnit)), 0, kWidth - 1);
    const int py = std::clamp(static_cast<int>(std::lround(kHeight / 2.0f + y * kPixelsPerUnit)), 0, kHeight - 1);
    const uint8_t* p = &rgba_[(static_cast<size_t>(py) * kWidth + px) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }

  static float Distance(Rgb a, engine::Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
  }

  engine::EngineConfig config_;
  EngineRenderLayer* layers_[4] = {};
  std::unique_ptr<EngineAudioLayer> audio_;
  std::unique_ptr<QGame> game_;
  std::vector<uint8_t> rgba_;
  int w_ = 0, h_ = 0;
};

TEST_F(SceneWindow, SeededBoardShowsEachBlockColourAndTheFrame) {
  if (!Start()) return;
  QGame& g = *game_;
  Grid& grid = *g.grid;
  for (int c = 0; c < Grid::COLS; c++)
    for (int r = 0; r < Grid::ROWS; r++) grid.didovi[c][r].alive = false;
  g.game_state = g.next_game_state = GameState::GS_GAMEPLAY;
  g.tutorial_state = TutorialState::DONE;
  g.SetColorInstant(0);
  g.ui_bg = false;
  g.ui_bg_fade = 0;
  struct Placed {
    int col, row;
    BlockColor color;
  } placed[] = {{0, 0, BlockColor::RED}, {3, 0, BlockColor::BLUE}, {6, 4, BlockColor::RED}, {2, 7, BlockColor::BLUE}};
  for (const Placed& p : placed) {
    grid.AddNewBlock(p.col, p.row, ShapeType::_1x1, p.color, BlockType::NORMAL, false, false);
    Block& b = grid.didovi[p.col][p.row];
    b.create_fade = 1;
    b.just_spawned = false;
    b.landing_glow = 0;
  }
  grid.AddNewBlock(5, 0, ShapeType::_2x2, BlockColor::NONE, BlockType::GRAY, false, false);
  grid.didovi[5][0].create_fade = 1;
  grid.didovi[5][0].just_spawned = false;
  grid.didovi[5][0].landing_glow = 0;
  DrawFrames(3);

  const Rgb empty = At((4 - 3.5f) * 69, (7 - 10) * 69);  // an empty cell
  for (const Placed& p : placed) {
    // Inside the body band, 20 units in from the block's left edge.
    const Block& b = grid.didovi[p.col][p.row];
    const engine::Color body = b.GetColor(2);
    const Rgb got = At((p.col - 3.5f) * 69 - 33.81f + 20, (7 - p.row) * 69);
    EXPECT_LT(Distance(got, body), 0.12f) << "block at (" << p.col << ", " << p.row << ") shows " << got.r << " "
                                          << got.g << " " << got.b << ", body " << body.r << " " << body.g << " "
                                          << body.b;
  }
  // The red and blue shades differ, and so do the pixels.
  const Rgb red = At((0 - 3.5f) * 69 - 13.81f, 7 * 69), blue = At((3 - 3.5f) * 69 - 13.81f, 7 * 69);
  EXPECT_GT(std::max({std::fabs(red.r - blue.r), std::fabs(red.g - blue.g), std::fabs(red.b - blue.b)}), 0.2f)
      << "see " << config_.screenshot;
  // The gray 2 x 2 block: its square body at the middle of its four cells.
  const engine::Color gray_body = grid.didovi[5][0].GetColor(1);
  const Rgb gray = At((5 - 3.5f) * 69 + 34.5f, 7 * 69 - 34.5f);
  EXPECT_LT(Distance(gray, gray_body), 0.12f) << gray.r << " " << gray.g << " " << gray.b;

  // The board frame: brighter than the empty cells somewhere across the left and right frame bands.
  for (const float side : {-1.0f, 1.0f}) {
    float brightest = 0;
    for (float x = 241.5f; x <= 283; x += 0.5f) {
      const Rgb p = At(side * x, 0);
      brightest = std::max(brightest, std::max({p.r, p.g, p.b}));
    }
    EXPECT_GT(brightest, std::max({empty.r, empty.g, empty.b}) + 0.25f) << "frame on side " << side;
  }
  // Outside the board and its stripes the picture stays black.
  const Rgb outside = At(0, -640);
  EXPECT_LT(std::max({outside.r, outside.g, outside.b}), 0.05f);
}

}  // namespace
}  // namespace didovi::test
