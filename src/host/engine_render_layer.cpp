// engine_render_layer.cpp - size steps, stale-quad collapse and the hand-over to the mesh.
#include "host/engine_render_layer.h"

#include <algorithm>
#include <string>

#include "engine/log.h"

namespace didovi {

// 16-bit triangle indices reach 65536 vertices: 16384 quads.
static constexpr int32_t kMaxQuads = 65536 / 4;

// ============================================================================
// Set-up
// ============================================================================

void EngineRenderLayer::InitRenderLayer(int queue, int x_multiplier) {
  if (engine::SceneObject* obj = object()) {
    meshFilter = obj->AddComponent<engine::MeshFilter>();
    meshRenderer = obj->AddComponent<engine::MeshRenderer>();
  }
  if (meshRenderer != nullptr) {
    meshRenderer->material = &material;
    meshRenderer->material->renderQueue = queue;
  } else {
    material.renderQueue = queue;
  }
  mesh = meshFilter != nullptr ? &meshFilter->mesh : nullptr;
  if (mesh != nullptr) mesh->MarkDynamic();
  if (x_multiplier < 1) x_multiplier = 1;
  // The scene's values are checked before any arithmetic uses them: a step
  // near the top of its range would overflow when it is multiplied.
  if (!StepsFit(X_QUADS_MIN, X_QUADS_STEP, X_STEPS, x_multiplier)) {
    UseDefaultSteps();
    if (!StepsFit(X_QUADS_MIN, X_QUADS_STEP, X_STEPS, x_multiplier)) x_multiplier = 1;
  }
  X_QUADS_STEP *= x_multiplier;
  InitXArrays();
  InitializeMeshArrays();
}

bool EngineRenderLayer::StepsFit(int32_t quads_min, int32_t quads_step, int32_t steps, int32_t multiplier) {
  // Each value alone first, so the sum below is taken only of small numbers.
  if (quads_min < 1 || quads_min > kMaxQuads || quads_step < 0 || quads_step > kMaxQuads || steps < 1 ||
      steps > kMaxQuads || multiplier < 1 || multiplier > kMaxQuads)
    return false;
  return int64_t{quads_min} + int64_t{quads_step} * multiplier * (steps - 1) <= kMaxQuads;
}

void EngineRenderLayer::UseDefaultSteps() {
  engine::log::Warning("EngineRenderLayer: size steps " + std::to_string(X_QUADS_MIN) + " + " +
                       std::to_string(X_QUADS_STEP) + " x " + std::to_string(X_STEPS) +
                       " do not fit a 16-bit mesh; using 256 + 128 x 10");
  X_QUADS_MIN = 256;
  X_QUADS_STEP = 128;
  X_STEPS = 10;
}

void EngineRenderLayer::InitXArrays() {
  // Settings come from the scene: keep them to sizes the mesh can index.
  if (!StepsFit(X_QUADS_MIN, X_QUADS_STEP, X_STEPS, 1)) UseDefaultSteps();
  MXnumQuads = X_QUADS_MIN + X_QUADS_STEP * (X_STEPS - 1);
  MXvertices.assign(4 * static_cast<size_t>(MXnumQuads), engine::Vec3{});
  MXUVs.assign(4 * static_cast<size_t>(MXnumQuads), engine::Vec2{});
  MXcolors.assign(4 * static_cast<size_t>(MXnumQuads), engine::Color{});

  // Triangles at the largest step, once; the triangle list of every smaller
  // step is a prefix of this one.
  AXtriIndices.assign(6 * static_cast<size_t>(MXnumQuads), 0);
  for (int32_t q = 0; q < MXnumQuads; ++q) {
    const uint16_t a = static_cast<uint16_t>(4 * q);
    uint16_t* t = &AXtriIndices[6 * static_cast<size_t>(q)];
    t[0] = a;
    t[1] = static_cast<uint16_t>(a + 1);
    t[2] = static_cast<uint16_t>(a + 3);
    t[3] = static_cast<uint16_t>(a + 3);
    t[4] = static_cast<uint16_t>(a + 1);
    t[5] = static_cast<uint16_t>(a + 2);
  }
  ResetAXArrays(0);
  b_vertices = MXvertices.data();
  b_UVs = MXUVs.data();
  b_colors = MXcolors.data();
  b_triIndices = AXtriIndices.data();
  meshReset = true;
  prevXSteps = 0;
  quadIndex = 0;
  numTotalQuads = AXnumQuads;
}

void EngineRenderLayer::InitializeMeshArrays() {
  if (mesh == nullptr) return;
  mesh->SetVertices(b_vertices, 4 * AXnumQuads);
  mesh->SetUVs(b_UVs, 4 * AXnumQuads);
  mesh->SetColors(b_colors, 4 * AXnumQuads);
  mesh->SetTriangles(b_triIndices, 6 * AXnumQuads);
}

void EngineRenderLayer::ResetAXArrays(int quad_steps) {
  const int k = std::clamp(quad_steps, 0, X_STEPS - 1);
  AXnumQuads = X_QUADS_MIN + k * X_QUADS_STEP;
}

void EngineRenderLayer::SetLayerDepth(int depth) {
  if (meshRenderer != nullptr && meshRenderer->material != nullptr)
    meshRenderer->material->renderQueue = depth;
  else
    material.renderQueue = depth;
}

void EngineRenderLayer::SetTexture(engine::Texture* new_texture) {
  engine::Material* m = meshRenderer != nullptr && meshRenderer->material != nullptr ? meshRenderer->material : &material;
  m->mainTexture = new_texture;
  if (new_texture != nullptr) new_texture->mipMapBias = MIP_BIAS;
}

// ============================================================================
// Per frame
// ============================================================================

int EngineRenderLayer::StepIndexFor(int qI) const {
  // Integer division truncates toward zero, so 0 or 1 quads need the branch.
  if (qI <= X_QUADS_MIN || X_QUADS_STEP <= 0) return 0;
  const int k = (qI + X_QUADS_STEP - X_QUADS_MIN - 1) / X_QUADS_STEP;
  return k >= X_STEPS ? X_STEPS - 1 : k;
}

void EngineRenderLayer::EndDrawing(int qI) {
  if (MXnumQuads <= 0) return;  // not set up
  // The batch never writes past the capacity; keep a bad count from doing so here.
  quadIndex = std::clamp(qI, 0, MXnumQuads);
  const int k = StepIndexFor(quadIndex);
  numTotalQuads = X_QUADS_MIN + X_QUADS_STEP * k;
  ZeroOutQuads();
  if (k == prevXSteps) {
    meshReset = false;
  } else {
    meshReset = true;
    ResetAXArrays(k);
  }
  prevXSteps = k;
  // The step's quads go to the mesh straight from the master arrays: the
  // next batch writes them only after DrawFinal has handed them over.
  b_vertices = MXvertices.data();
  b_UVs = MXUVs.data();
  b_colors = MXcolors.data();
  b_triIndices = AXtriIndices.data();
}

void EngineRenderLayer::ZeroOutQuads() {
  for (int32_t v = 4 * quadIndex; v < 4 * numTotalQuads; ++v) {
    MXvertices[v].x = 0;
    MXvertices[v].y = 0;
  }
}

void EngineRenderLayer::DrawFinal() {
  if (mesh == nullptr) return;
  if (meshReset) mesh->Clear();
  mesh->SetVertices(b_vertices, 4 * AXnumQuads);
  mesh->SetUVs(b_UVs, 4 * AXnumQuads);
  mesh->SetColors(b_colors, 4 * AXnumQuads);
  if (meshReset) mesh->SetTriangles(b_triIndices, 6 * AXnumQuads);
}

}  // namespace didovi
