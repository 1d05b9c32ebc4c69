// qgame_draw_layers.cpp - opening and closing a quad batch on a render layer.
//
// StartDrawing borrows the layer's master arrays and capacity; every
// primitive then writes quad quadIndex and advances it; EndDrawing hands the
// count to the layer, which collapses the quads it did not get this frame.
#include "core/qgame.h"
#include "host/engine_render_layer.h"

namespace didovi {

// ============================================================================
// Batch
// ============================================================================

void QGame::InitDrawing(EngineRenderLayer* base, EngineRenderLayer* add, EngineRenderLayer* base2,
                        EngineRenderLayer* overlay) {
  url_base = base;
  url_add = add;
  url_base2 = base2;
  url_overlay = overlay;
}

void QGame::StartDrawing(EngineRenderLayer* url) {
  if (url == nullptr) {
    // Nothing to draw into: a batch of no capacity drops every primitive.
    quadIndex = 0;
    numTotalQuads = 0;
    url_drawing = nullptr;
    return;
  }
  if (url->atlas_index >= 0 && url->atlas_index < static_cast<int>(atlas.size())) cur_atlas = &atlas[url->atlas_index];
  quadIndex = 0;
  numTotalQuads = url->MXnumQuads;
  vertices = url->MXvertices.data();
  UVs = url->MXUVs.data();
  colors = url->MXcolors.data();
  url_drawing = url;
}

void QGame::EndDrawing() {
  if (url_drawing != nullptr) url_drawing->EndDrawing(quadIndex);
}

}  // namespace didovi
