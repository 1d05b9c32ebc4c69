// scene_fixture.h - a controller drawing into four real render layers.
//
// The layers live on scene objects of the engine's scene (no backend needed);
// the base layer gets the doubled capacity step as on a high-quality device.
// Helpers run one block's drawing and report the quads it wrote.
#pragma once
#include <gtest/gtest.h>

#include "core/qgame.h"
#include "draw/atlas.h"
#include "engine/scene.h"
#include "host/engine_render_layer.h"
#include "support/core_fixture.h"

namespace didovi::test {

class SceneTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    game->InitAtlasUVs();
    game->SetColorInstant(0);
    for (int i = 0; i < 4; i++) {
      engine::SceneObject* o = engine::Scene::CreateObject("layer");
      layers[i] = o->AddComponent<EngineRenderLayer>();
      layers[i]->InitRenderLayer(i, i == 0 ? 2 : 1);
    }
    game->InitDrawing(layers[0], layers[1], layers[2], layers[3]);
    game->StartDrawing(game->url_base);
  }
  void TearDown() override {
    engine::Scene::Clear();
    CoreTest::TearDown();
  }

  // A block placed with its creation fade done, settled, not glowing and not movable.
  Block& Put(int col, int row, ShapeType st, BlockColor bc, BlockType bt = BlockType::NORMAL) {
    Block& b = Place(*grid, col, row, st, bc, bt);
    b.create_fade = 1;
    b.just_spawned = false;
    b.can_move = false;
    b.landing_glow = 0;
    return b;
  }

  // Quads one DrawSoloBlock writes into a fresh base batch.
  int SoloQuads(Block& b) {
    game->StartDrawing(game->url_base);
    game->DrawSoloBlock(b);
    return game->quadIndex;
  }

  engine::Vec2 P(int vertex) const {
    const engine::Vec3 v = game->vertices[vertex];
    return {v.x, -v.y};
  }
  const engine::Color& C(int vertex) const { return game->colors[vertex]; }

  EngineRenderLayer* layers[4] = {};
};

}  // namespace didovi::test
