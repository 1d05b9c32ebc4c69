// A render layer on the SDL backend: the batch's quads appear on screen, and
// quads not drawn again in a later frame (collapsed by the layer) vanish.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "core/qgame.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"
#include "host/engine_render_layer.h"

namespace didovi {
namespace {

using engine::Color;

TEST(RenderLayerWindow, BatchQuadsShowAndStaleQuadsVanish) {
  char tmpl[] = "/tmp/didovi_layer_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  engine::EngineConfig config;
  config.data_dir = dir ? dir : "/tmp";
  config.screenshot = config.data_dir + "/shot.png";  // the backend keeps each frame to read back
  std::string error;
  ASSERT_TRUE(engine::Engine::Init(config, engine::CreateSdlBackend(), &error)) << error;
  {
    engine::SceneObject* cam_obj = engine::Scene::CreateObject("Main Camera");
    cam_obj->position = {0, 0, -250};
    auto* cam = cam_obj->AddComponent<engine::Camera>();
    cam->orthographicSize = 480;  // one game unit per pixel of the 540 x 960 picture
    const Color bg{0, 0, 0, 1};
    cam->backgroundColor = bg;

    engine::Texture white;
    white.width = white.height = 8;
    white.pixels.assign(8 * 8 * 4, 255);
    EngineRenderLayer* layer = engine::Scene::CreateObject("layer")->AddComponent<EngineRenderLayer>();
    layer->InitRenderLayer(0, 1);
    layer->SetTexture(&white);

    auto game = std::make_unique<QGame>(nullptr);
    const auto frame = [&](bool both) {
      game->StartDrawing(layer);
      if (both) game->DrawTileFull({-100, -200}, 50, 50, Color{1, 0, 0, 1}, 1);  // upper left, red
      game->DrawTileFull({100, 200}, 50, 50, Color{0, 0, 1, 1}, 1);               // lower right, blue
      game->EndDrawing();
      layer->DrawFinal();
      engine::Engine::RunFrame();
    };
    // Game (x, y) with y downward lands on pixel (x + 270, y + 480).
    const auto pixel = [&](int px, int py) {
      std::vector<uint8_t> rgba;
      int w = 0, h = 0;
      if (!engine::Engine::backend().ReadFrame(rgba, w, h) || px >= w || py >= h) return std::vector<int>{-1};
      const uint8_t* p = &rgba[(static_cast<size_t>(py) * w + px) * 4];
      return std::vector<int>{p[0], p[1], p[2]};
    };
    frame(true);
    EXPECT_EQ(pixel(170, 280), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(370, 680), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(pixel(370, 280), (std::vector<int>{0, 0, 0}));
    frame(false);  // the blue quad moves to slot 0; the red one's slot is collapsed
    EXPECT_EQ(pixel(170, 280), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(370, 680), (std::vector<int>{0, 0, 255}));
    engine::Scene::Clear();
  }
  engine::Engine::Shutdown();
}

}  // namespace
}  // namespace didovi
