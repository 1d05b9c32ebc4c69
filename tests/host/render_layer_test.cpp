// Render layers: size steps, stale-quad collapse, the hand-over to the mesh and the controller's batch on a layer.
#include <gtest/gtest.h>

#include <memory>

#include "core/qgame.h"
#include "engine/scene.h"
#include "host/engine_render_layer.h"

namespace didovi {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Drives a layer by hand through the sequence a frame uses: InitRenderLayer sizes the arrays,
// vertices are written, EndDrawing takes the quad count and DrawFinal passes the arrays to the
// mesh. The mesh's call counters show whether a frame cleared it or set its triangles. The batch
// tests put a QGame in front of the layer, so StartDrawing and EndDrawing pass the capacity one
// way and the count the other. The last test lets the engine's frame loop do the driving. Layers
// live in the global scene, which has to be emptied after each test.
class RenderLayerTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::Scene::Clear(); }

  EngineRenderLayer* MakeLayer(int multiplier = 1) {
    engine::SceneObject* obj = engine::Scene::CreateObject("layer");
    EngineRenderLayer* layer = obj->AddComponent<EngineRenderLayer>();
    layer->InitRenderLayer(0, multiplier);
    return layer;
  }
};

// The size grows from 256 quads in steps of 128 times the multiplier, and nine steps give the
// maximum: 256 + 9 * 128 = 1408, or 256 + 9 * 256 = 2560. A count is rounded up to the next step,
// so 256 stays at 256 and 257 takes 384, or 512 with multiplier 2. Counts outside the range are
// clamped: -3 gives 256 and 5000 gives 1408.
TEST_F(RenderLayerTest, SizeSteps) {
  const struct {
    int multiplier, qI, quads;
  } cases[] = {{1, 0, 256},   {1, 1, 256},   {1, 256, 256},  {1, 257, 384},   {1, 384, 384},  {1, 385, 512},
               {1, 1408, 1408}, {1, 5000, 1408}, {1, -3, 256},  {2, 257, 512},  {2, 2560, 2560}, {2, 1, 256}};
  for (const auto& c : cases) {
    EngineRenderLayer* layer = MakeLayer(c.multiplier);
    EXPECT_EQ(layer->MXnumQuads, c.multiplier == 2 ? 2560 : 1408);
    layer->EndDrawing(c.qI);
    EXPECT_EQ(layer->numTotalQuads, c.quads) << c.multiplier << " " << c.qI;
    layer->DrawFinal();
    // Each quad owns four vertices and six triangle indexes, and both arrays must follow the
    // chosen step, not the number of quads drawn.
    EXPECT_EQ(layer->mesh->vertices.size(), 4u * c.quads);
    EXPECT_EQ(layer->mesh->triangles.size(), 6u * c.quads);
  }
}

TEST_F(RenderLayerTest, InitialMeshAndTriangleOrder) {
  EngineRenderLayer* layer = MakeLayer();
  engine::Mesh& mesh = *layer->mesh;
  EXPECT_EQ(mesh.calls.triangles, 1);
  ASSERT_EQ(mesh.triangles.size(), 6u * 256);
  // Quad q uses vertices 4q to 4q + 3, here 4 to 7. Its two triangles share the diagonal from 5 to
  // 7.
  const uint16_t want[6] = {4, 5, 7, 7, 5, 6};  // quad 1
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mesh.triangles[6 + i], want[i]);
  // The first frame with few quads keeps the start-up arrays and sets no triangles.
  layer->EndDrawing(10);
  layer->DrawFinal();
  EXPECT_FALSE(layer->meshReset);
  EXPECT_EQ(mesh.calls.triangles, 1);
  EXPECT_EQ(mesh.calls.clear, 0);
  EXPECT_EQ(mesh.calls.vertices, 2);
}

TEST_F(RenderLayerTest, StepChangesClearTheMeshAndSetTriangles) {
  EngineRenderLayer* layer = MakeLayer();
  engine::Mesh& mesh = *layer->mesh;
  // 600 is 344 above the base of 256, which takes three steps of 128: 256 + 384 = 640.
  layer->EndDrawing(600);  // step 3: 640 quads
  layer->DrawFinal();
  EXPECT_EQ(mesh.calls.clear, 1);
  EXPECT_EQ(mesh.triangles.size(), 6u * 640);
  layer->EndDrawing(620);  // same step
  layer->DrawFinal();
  EXPECT_EQ(mesh.calls.clear, 1);
  EXPECT_EQ(mesh.calls.triangles, 2);
  // Shrinking needs the clear as much as growing does: indexes for 640 quads reach vertex 2559,
  // while 384 quads have only 1536 vertices.
  layer->EndDrawing(300);  // down to step 1: 384
  layer->DrawFinal();
  EXPECT_EQ(mesh.calls.clear, 2);
  EXPECT_EQ(mesh.calls.triangles, 3);
  EXPECT_EQ(mesh.triangles.size(), 6u * 384);
  EXPECT_EQ(mesh.vertices.size(), 4u * 384);
  EXPECT_EQ(mesh.colors.size(), 4u * 384);
}

TEST_F(RenderLayerTest, StaleQuadsCollapseButKeepTheirOtherData) {
  EngineRenderLayer* layer = MakeLayer();
  for (int v = 0; v < 4 * 20; ++v) {
    // x differs for every vertex, so a vertex that was moved or collapsed by mistake shows up in
    // the comparison.
    layer->MXvertices[v] = {1.0f + v, 2.0f, 3.0f};
    layer->MXUVs[v] = {0.25f, 0.5f};
    layer->MXcolors[v] = {1, 0, 0, 0.5f};
  }
  layer->EndDrawing(20);
  // A second, shorter frame without new writes: quads 12 to 19 still hold the first frame's data
  // and are the stale ones.
  layer->EndDrawing(12);
  layer->DrawFinal();
  const engine::Mesh& mesh = *layer->mesh;
  EXPECT_EQ(mesh.vertices[4 * 11 + 3], Vec3(1.0f + 4 * 11 + 3, 2, 3));  // written this frame
  // Collapsing sets x and y to 0 and leaves z alone. With all four corners on one point the quad
  // covers no area, so its UVs and colours can stay as they were.
  for (int v = 4 * 12; v < 4 * 20; ++v) {
    EXPECT_EQ(mesh.vertices[v], Vec3(0, 0, 3)) << v;
    EXPECT_EQ(mesh.uvs[v], Vec2(0.25f, 0.5f));
    EXPECT_EQ(mesh.colors[v], Color(1, 0, 0, 0.5f));
  }
}

TEST_F(RenderLayerTest, TextureGetsTheMipBiasAndDepthMovesTheQueue) {
  EngineRenderLayer* layer = MakeLayer();
  engine::Texture tex;
  layer->SetTexture(&tex);
  EXPECT_EQ(layer->meshRenderer->material->mainTexture, &tex);
  EXPECT_EQ(tex.mipMapBias, -0.5f);
  layer->SetLayerDepth(4);
  EXPECT_EQ(layer->meshRenderer->material->renderQueue, 4);
  layer->SetTexture(nullptr);
  EXPECT_EQ(layer->meshRenderer->material->mainTexture, nullptr);
}

TEST_F(RenderLayerTest, BadSettingsFallBackToTheDefaults) {
  engine::SceneObject* obj = engine::Scene::CreateObject("layer");
  EngineRenderLayer* layer = obj->AddComponent<EngineRenderLayer>();
  // Has to be set before InitRenderLayer, which works out the capacity. A step this large is
  // refused, and the result is the same 1408 as with an untouched layer.
  layer->X_QUADS_STEP = 100000;
  layer->InitRenderLayer(0, 1);
  EXPECT_EQ(layer->MXnumQuads, 1408);
}

// The controller's batch on a real layer.
class LayerBatchTest : public RenderLayerTest {
 protected:
  void SetUp() override {
    // DrawQuadUI is given a box such as BOX_SOLID0 to draw with, so the atlas is built and made
    // current before any batch starts.
    BuildAtlas0(game->atlas[0]);
    game->cur_atlas = &game->atlas[0];
  }
  std::unique_ptr<QGame> game = std::make_unique<QGame>(nullptr);
};

TEST_F(LayerBatchTest, EmptyBatchHandsZeroAndQuadsReachTheMesh) {
  EngineRenderLayer* layer = MakeLayer();
  game->StartDrawing(layer);
  // StartDrawing takes the layer's capacity over into the game, which is the limit DrawQuadUI
  // later stops at.
  EXPECT_EQ(game->numTotalQuads, 1408);
  game->DrawQuadUI({10, 20}, 5, 3, Color{1, 1, 1, 1}, 1, BOX_SOLID0);
  game->EndDrawing();
  EXPECT_EQ(layer->quadIndex, 1);
  layer->DrawFinal();
  // The sizes are half extents and y is flipped: the lower left corner is x = 10 - 5 = 5 and y =
  // -(20 + 3) = -23.
  EXPECT_EQ(layer->mesh->vertices[0], Vec3(5, -23, 0));
  game->StartDrawing(layer);
  // An empty batch must still hand over its 0. Without it the layer would keep the count of 1 and
  // show the old quad again.
  game->EndDrawing();
  EXPECT_EQ(layer->quadIndex, 0);
  layer->DrawFinal();
  EXPECT_EQ(layer->mesh->vertices[0], Vec3(0, 0, 0));  // collapsed
}

TEST_F(LayerBatchTest, AtlasIndexOutOfRangeKeepsTheCurrentAtlas) {
  EngineRenderLayer* layer = MakeLayer();
  GameAtlas other;
  game->cur_atlas = &other;
  // StartDrawing picks the game's atlas by this index. An index without an atlas leaves cur_atlas
  // as it was, while a valid one replaces it.
  layer->atlas_index = 5;
  game->StartDrawing(layer);
  EXPECT_EQ(game->cur_atlas, &other);
  layer->atlas_index = 0;
  game->StartDrawing(layer);
  EXPECT_EQ(game->cur_atlas, &game->atlas[0]);
}

TEST_F(LayerBatchTest, FullLayerDropsFurtherQuads) {
  EngineRenderLayer* layer = MakeLayer();
  game->StartDrawing(layer);
  // 1408 of the 1500 calls fit, and the remaining 92 must leave both the index and the arrays
  // untouched.
  for (int i = 0; i < 1500; ++i) game->DrawQuadUI({0, 0}, 1, 1, Color{1, 1, 1, 1}, 1, BOX_SOLID0);
  EXPECT_EQ(game->quadIndex, 1408);
  game->EndDrawing();
  EXPECT_EQ(layer->numTotalQuads, 1408);
}

}  // namespace
}  // namespace didovi

#include <filesystem>

#include "engine/engine.h"
#include "support/temp_dir.h"

namespace didovi {
namespace {

// Draws one quad per frame into its layer after the frame steps, and hands it over, as the host does.
class LayerDriver : public engine::Component {
 public:
  QGame* game = nullptr;
  EngineRenderLayer* layer = nullptr;
  int frames = 0;
  void OnLateFrame() override {
    ++frames;
    game->StartDrawing(layer);
    // Frame n draws n quads, so the third frame has quads 0 to 2 with their centres at x = 0, 10
    // and 20.
    for (int i = 0; i < frames; ++i) game->DrawQuadUI({i * 10.0f, 0}, 4, 4, Color{1, 1, 1, 1}, 1, BOX_SOLID0);
    game->EndDrawing();
    layer->DrawFinal();
  }
};

TEST(RenderLayerHeadless, TheEngineRendersTheLayersMesh) {
  engine::EngineConfig config;
  config.headless = true;
  config.seed_set = true;
  config.data_dir = test::MakeTempDir("render-layer");
  std::string error;
  ASSERT_TRUE(engine::Engine::Init(config, engine::CreateHeadlessBackend(), &error)) << error;
  auto game = std::make_unique<QGame>(nullptr);
  BuildAtlas0(game->atlas[0]);
  game->cur_atlas = &game->atlas[0];

  engine::SceneObject* cam = engine::Scene::CreateObject("Main Camera");
  cam->AddComponent<engine::Camera>();
  engine::SceneObject* obj = engine::Scene::CreateObject("layer");
  EngineRenderLayer* layer = obj->AddComponent<EngineRenderLayer>();
  layer->InitRenderLayer(3, 1);
  LayerDriver* driver = obj->AddComponent<LayerDriver>();
  // The driver keeps plain pointers, so the game has to outlive the scene's components. Clearing
  // the scene at the end of the test comes before the game's destruction.
  driver->game = game.get();
  driver->layer = layer;

  for (int i = 0; i < 3; ++i) engine::Engine::RunFrame();
  const engine::Mesh& mesh = *layer->mesh;
  EXPECT_EQ(mesh.vertices.size(), 4u * 256);
  // Quad 2 starts at vertex 2 * 4 = 8. Its centre (20, 0) less the half size 4 gives (16, -4).
  EXPECT_EQ(mesh.vertices[8], Vec3(16, -4, 0));  // quad 2 of the third frame, lower left
  EXPECT_FALSE(mesh.vertices_dirty);             // the backend took it
  EXPECT_EQ(layer->meshRenderer->material->renderQueue, 3);
  const auto& all = engine::MeshRenderer::all();
  EXPECT_NE(std::find(all.begin(), all.end(), layer->meshRenderer), all.end());
  engine::Scene::Clear();
  engine::Engine::Shutdown();
}

}  // namespace
}  // namespace didovi
