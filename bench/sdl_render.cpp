// One frame of the game's drawing through the SDL backend: four quad meshes
// (2,560 + 3 x 1,408 quads) with fresh vertices, UVs and colours uploaded and
// drawn, then presented. Needs a display (Xvfb will do); skips without one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"

namespace {

// Builds four layers of textured quads in a scene and times how long the backend takes to render
// and present them. FillQuads rewrites a mesh's vertices, UVs and colours and marks them dirty; it
// runs before each timed frame with the clock paused, so Render meets changed vertices while the
// cost of making them is left out. The index lists are built once, because the quad count of a
// mesh does not change.
void FillQuads(engine::Mesh& mesh, int quads, float phase) {
  mesh.vertices.resize(4 * quads);
  mesh.uvs.resize(4 * quads);
  mesh.colors.resize(4 * quads);
  for (int q = 0; q < quads; ++q) {
    // Lays the quads out 40 to a row, 13 units apart. Quad 45 is column 5 of row 1: x = 5 * 13 -
    // 260 = -195 plus phase, y = 13 - 450 = -437. Rows wrap after 70, which the largest mesh
    // (2,560 quads, 64 rows) does not reach.
    const float x = static_cast<float>(q % 40) * 13 - 260 + phase, y = static_cast<float>(q / 40 % 70) * 13 - 450;
    const engine::Vec3 v[4] = {{x, y, 0}, {x, y + 12, 0}, {x + 12, y + 12, 0}, {x + 12, y, 0}};
    const engine::Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
      mesh.vertices[4 * q + k] = v[k];
      mesh.uvs[4 * q + k] = uv[k];
      mesh.colors[4 * q + k] = engine::Color(1, 0.5f, 0.25f, 0.5f);
    }
  }
  mesh.vertices_dirty = true;
}

void BM_SdlFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no display (run under xvfb-run)");
    // After SkipWithError the loop ends without running its body, so the benchmark is reported as
    // skipped.
    for (auto _ : state) {
    }
    return;
  }
  engine::EngineConfig config;
  config.data_dir = "/tmp/didovi_bench_sdl";
  std::string error;
  if (!engine::Engine::Init(config, engine::CreateSdlBackend(), &error)) {
    state.SkipWithError(("the SDL backend did not start: " + error).c_str());
    for (auto _ : state) {
    }
    return;
  }
  engine::SceneObject* cam_obj = engine::Scene::CreateObject("Main Camera");
  cam_obj->position = {0, 0, -250};
  auto* camera = cam_obj->AddComponent<engine::Camera>();
  camera->orthographicSize = 480;

  auto atlas = std::make_unique<engine::Texture>();
  atlas->width = atlas->height = 1024;
  atlas->pixels.assign(1024 * 1024 * 4, 200);
  atlas->mipMapBias = -0.5f;
  const int quads[4] = {2560, 1408, 1408, 1408};
  const int queues[4] = {0, 1, 4, 3};
  std::vector<std::unique_ptr<engine::Material>> materials;
  std::vector<engine::MeshRenderer*> sorted;
  std::vector<engine::Mesh*> meshes;
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject* o = engine::Scene::CreateObject("layer");
    auto* f = o->AddComponent<engine::MeshFilter>();
    auto* r = o->AddComponent<engine::MeshRenderer>();
    materials.push_back(std::make_unique<engine::Material>());
    materials.back()->blend = i == 1 ? engine::BlendMode::Additive : engine::BlendMode::Alpha;
    materials.back()->renderQueue = queues[i];
    materials.back()->mainTexture = atlas.get();
    r->material = materials.back().get();
    FillQuads(f->mesh, quads[i], 0);
    f->mesh.triangles.resize(6 * quads[i]);
    for (int q = 0; q < quads[i]; ++q) {
      // Indices are 16-bit: the largest mesh ends at 4 * 2559 + 3 = 10239, and a mesh of more than
      // 16,384 quads would overflow them.
      const uint16_t a = static_cast<uint16_t>(4 * q);
      // Two triangles, (0, 1, 3) and (3, 1, 2), share the diagonal between corners 1 and 3 and
      // keep the same winding.
      const uint16_t t[6] = {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3),
                             static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 2)};
      for (int k = 0; k < 6; ++k) f->mesh.triangles[6 * q + k] = t[k];
    }
    f->mesh.triangles_dirty = true;
    meshes.push_back(&f->mesh);
    sorted.push_back(r);
  }
  // Queues 0, 1, 4, 3 put the fourth layer ahead of the third. Only the renderers are reordered;
  // meshes stays in creation order, so meshes[i] still matches quads[i] in the loop.
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->material->renderQueue < b->material->renderQueue; });
  engine::Backend& backend = engine::Engine::backend();
  backend.Render(camera, sorted);  // first upload of textures and indices
  backend.Present(-1);
  float phase = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Runs 1 to 6, then 0, and repeats, so the positions differ from one frame to the next.
    phase = phase > 5 ? 0 : phase + 1;
    for (int i = 0; i < 4; ++i) FillQuads(*meshes[i], quads[i], phase);
    state.ResumeTiming();
    backend.Render(camera, sorted);
    backend.Present(-1);
  }
  state.SetLabel("6,784 quads, 4 meshes");
  materials.clear();
  engine::Engine::Shutdown();
}
BENCHMARK(BM_SdlFrame)->Unit(benchmark::kMillisecond);

}  // namespace
