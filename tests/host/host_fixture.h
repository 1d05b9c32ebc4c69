// A headless engine per test, in a fresh data folder, with the engine's log captured.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"

namespace didovi {

class HostEngineTest : public ::testing::Test {
 protected:
  struct Line {
    engine::log::Level level;
    std::string text;
  };

  // Screen size of the run; tests may change it before SetUp runs.
  int width = 540, height = 960;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A fresh folder of its own (mkdtemp), so runs at the same time never share one.
    std::string templ = (std::filesystem::temp_directory_path() /
                         (std::string("didovi-host-") + info->test_suite_name() + "-" + info->name() + "-XXXXXX"))
                            .string();
    data_dir_ = ::mkdtemp(templ.data()) ? templ : std::string();
    engine::EngineConfig config;
    config.headless = true;
    config.seed_set = true;
    config.seed = 7;
    config.data_dir = data_dir_.string();
    config.width = width;
    config.height = height;
#ifdef DIDOVI_RESOURCE_DIR
    config.resource_dir = DIDOVI_RESOURCE_DIR;
#endif
    std::string error;
    ASSERT_TRUE(engine::Engine::Init(config, engine::CreateHeadlessBackend(), &error)) << error;
    engine::log::SetHook([this](engine::log::Level l, std::string_view m) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back({l, std::string(m)});
    });
  }

  void TearDown() override {
    engine::Engine::Shutdown();
    engine::log::SetHook({});
    std::filesystem::remove_all(data_dir_);
  }

  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::RunFrame();
  }
  // Frames of 1/60 s covering at least `seconds`.
  void RunSeconds(float seconds) { RunFrames(static_cast<int>(std::ceil(seconds * 60.0f))); }

  int CountLines(engine::log::Level level, const std::string& part) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Line& l : lines_)
      if (l.level == level && l.text.find(part) != std::string::npos) ++n;
    return n;
  }
  std::string AllLines() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    for (const Line& l : lines_) out += l.text + "\n";
    return out;
  }

  const std::filesystem::path& data_dir() const { return data_dir_; }

 private:
  std::filesystem::path data_dir_;
  std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace didovi
