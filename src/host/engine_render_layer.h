// engine_render_layer.h - one drawing layer: fixed master arrays and one dynamic quad mesh.
//
// There are four layers (base, additive, replay preview, overlay), each a
// scene component on its own object with its own material. Every frame the
// drawing writes quads straight into the layer's master arrays (four
// consecutive vertex, texture-coordinate and colour entries per quad) and
// ends the batch with EndDrawing(quads written). The layer then:
//
//   1. rounds the count up to a size step: X_QUADS_MIN + k * X_QUADS_STEP
//      quads, k in 0..X_STEPS-1 (256, 384, ..., 1408 with the defaults;
//      256, 512, ..., 2560 with a doubled step);
//   2. collapses the quads of the step that were not written this frame to
//      points (x = y = 0; z, UVs and colours untouched);
//   3. points the hand-over (b_ arrays) at the step's part of the master
//      arrays: no copy, since nothing writes them between EndDrawing and the
//      host's DrawFinal, and the mesh takes its own copy there.
//
// In the host's late frame step DrawFinal hands the step's arrays to the
// mesh. The triangle list is set again (after a mesh clear) only when the
// step changed, so a frame that stays in its step only sends vertices, UVs
// and colours.
//
// The triangle list is made once at the largest step; a step change only
// changes how much of it is handed over (the triangle list of a smaller step
// is a prefix of the larger one's). Nothing allocates per frame.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render.h"
#include "engine/scene.h"
#include "engine/types.h"

namespace didovi {

class EngineRenderLayer : public engine::Component {
 public:
  // ---- settings of the scene object ----
  engine::Material material;  // the layer's material; the renderer points at it
  int32_t atlas_index = 0;    // which of the controller's atlases this layer draws from
  int32_t X_QUADS_MIN = 256;  // smallest size step in quads
  int32_t X_QUADS_STEP = 128;  // quads added per size step (times the multiplier after init)
  int32_t X_STEPS = 10;       // number of size steps
  static constexpr float MIP_BIAS = -0.5f;

  // ---- set at start-up ----
  engine::MeshFilter* meshFilter = nullptr;
  engine::MeshRenderer* meshRenderer = nullptr;
  engine::Mesh* mesh = nullptr;

  // ---- master arrays, written by the drawing, never re-allocated ----
  int32_t MXnumQuads = 0;
  std::vector<engine::Vec3> MXvertices;
  std::vector<engine::Vec2> MXUVs;
  std::vector<engine::Color> MXcolors;

  // ---- what is handed to the mesh: the step's quads of the master arrays ----
  int32_t AXnumQuads = 0;
  std::vector<uint16_t> AXtriIndices;
  const engine::Vec3* b_vertices = nullptr;
  const engine::Vec2* b_UVs = nullptr;
  const engine::Color* b_colors = nullptr;
  const uint16_t* b_triIndices = nullptr;

  // ---- per-frame state ----
  int32_t quadIndex = 0;      // quads written in the current batch
  int32_t numTotalQuads = 0;  // quads of the size step chosen for this batch
  int32_t prevXSteps = 0;     // step index of the previous batch
  bool meshReset = false;     // the step changed in this batch

  // One-time set-up: mesh filter and renderer on this object, material with
  // render queue `queue`, step scaled by x_multiplier, arrays, first mesh upload.
  void InitRenderLayer(int queue, int x_multiplier);
  void SetLayerDepth(int depth);
  // Binds a texture to the material and gives it the layer's mip bias.
  void SetTexture(engine::Texture* new_texture);
  // Ends the frame's batch with qI quads written into the master arrays.
  void EndDrawing(int qI);
  // Hands the upload arrays to the mesh.
  void DrawFinal();

  // Size step index for qI quads written (0 for 0 or 1 quads, capped at X_STEPS - 1).
  int StepIndexFor(int qI) const;

  // Whether size steps of quads_min + k * quads_step * multiplier quads,
  // k < steps, fit a mesh with 16-bit indices (every value checked alone
  // before any arithmetic). A layer given steps that do not fit uses the
  // defaults, 256 + 128 x 10, with a warning.
  static bool StepsFit(int32_t quads_min, int32_t quads_step, int32_t steps, int32_t multiplier);
  void UseDefaultSteps();

  void InitXArrays();
  void InitializeMeshArrays();
  void ResetAXArrays(int quad_steps);
  void ZeroOutQuads();
};

}  // namespace didovi
