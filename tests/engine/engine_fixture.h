// engine_fixture.h - a headless engine on a temporary data folder, with a
// captured log, for the engine's tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "support/temp_dir.h"

namespace enginetest {

using didovi::test::MakeTempDir;

// Starts a headless engine with the seed 1 on the data folder `dir`.
inline void StartHeadlessEngine(const std::string& dir, engine::EngineConfig c = {}) {
  c.headless = true;
  c.data_dir = dir;
  c.seed_set = true;
  c.seed = 1;
  std::string err;
  ASSERT_TRUE(engine::Engine::Init(c, engine::CreateHeadlessBackend(), &err)) << err;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("engine");
    engine::log::SetHook([this](engine::log::Level, std::string_view m) { log_.emplace_back(m); });
    StartHeadlessEngine(dir_, config());
  }
  void TearDown() override {
    engine::Engine::Shutdown();
    engine::log::SetHook({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  virtual engine::EngineConfig config() { return {}; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::RunFrame();
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::string dir_;
  std::vector<std::string> log_;
};

}  // namespace enginetest
