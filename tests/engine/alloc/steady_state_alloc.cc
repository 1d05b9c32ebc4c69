// Steady-state frames allocate nothing: operator new and delete are replaced
// by counting versions, and 100 frames of a scene with components, meshes,
// a playing source, routines and a task that wait every frame must count
// zero allocations. (Built as test_engine_alloc; .cc keeps it out of test_engine.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "support/alloc_counter.h"
#include "support/temp_dir.h"


namespace {

using namespace engine;

struct Busy : Component {
  int frames = 0, late = 0;
  Vec3 verts[64]{};
  void OnFrame() override { ++frames; }
  void OnLateFrame() override {
    ++late;
    if (auto* f = object()->GetComponent<MeshFilter>()) {
      f->mesh.SetVertices(verts, 64);
      f->mesh.SetColors(nullptr, 0);
    }
  }
};

Routine EveryFrame(int* n) {
  for (;;) {
    ++*n;
    co_await WaitFrame();
  }
}

Routine EveryFewSeconds(int* n) {
  for (;;) {
    ++*n;
    co_await WaitSeconds(0.05f);
  }
}

Task<> TaskLoop(int* n) {
  for (;;) {
    ++*n;
    co_await Delay(16);
  }
}

TEST(SteadyState, FramesDoNotAllocate) {
  const std::string dir = didovi::test::MakeTempDir("alloc");
  EngineConfig c;
  c.headless = true;
  c.data_dir = dir;
  c.seed_set = true;
  ASSERT_TRUE(Engine::Init(c, CreateHeadlessBackend(), nullptr));

  Material mat;
  AudioClip clip;
  clip.data.assign(44100, 0.0f);
  int every = 0, timed = 0, tasks = 0;
  for (int i = 0; i < 8; ++i) {
    auto* o = Scene::CreateObject("obj" + std::to_string(i));
    o->AddComponent<MeshFilter>();
    o->AddComponent<MeshRenderer>()->material = &mat;
    auto* b = o->AddComponent<Busy>();
    b->StartRoutine(EveryFrame(&every));
    b->StartRoutine(EveryFewSeconds(&timed));
  }
  auto* src = Scene::CreateObject("audio")->AddComponent<AudioSource>();
  src->clip = &clip;
  src->loop = true;
  src->Play();
  Task<> task = TaskLoop(&tasks);

  for (int i = 0; i < 20; ++i) Engine::RunFrame();  // warm up: vectors reach their sizes
  // The counter is hooked in: one new is one count.
  g_allocs = 0;
  g_counting = true;
  int* volatile probe = new int(1);  // volatile: the pair cannot be optimised away
  delete probe;
  g_counting = false;
  ASSERT_EQ(g_allocs.load(), 1);
  const int every_before = every, tasks_before = tasks;
  g_allocs = 0;
  g_counting = true;
  for (int i = 0; i < 100; ++i) Engine::RunFrame();
  g_counting = false;
  EXPECT_EQ(g_allocs.load(), 0);
  EXPECT_EQ(every - every_before, 800);  // the routines really ran
  EXPECT_GT(tasks - tasks_before, 50);
  EXPECT_GT(timed, 8);
  EXPECT_TRUE(src->isPlaying());
  Engine::Shutdown();
  task.Detach();
  std::filesystem::remove_all(dir);
}

}  // namespace
