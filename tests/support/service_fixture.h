// service_fixture.h - a headless engine for the publisher services' tests.
//
// Each test gets a fresh data folder, a captured log, an empty settings file
// and fresh service statics. The clock is the real one by default (web
// exchanges take real time); a test may set `manual_clock` before SetUp to
// step engine time by hand. Await() runs frames until a task is done and
// gives its value (or rethrows its error).
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/settings_file.h"
#include "services/network/engine_service_client.h"
#include "services/storage/simple_storage.h"

namespace didovi::test {

class ServiceTest : public ::testing::Test {
 protected:
  bool manual_clock = false;

  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "didovi-services-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    engine::log::SetHook([this](engine::log::Level, std::string_view m) {
      std::lock_guard<std::mutex> lock(log_mu_);
      log_.emplace_back(m);
    });
    engine::EngineConfig c;
    c.headless = true;
    c.data_dir = dir_;
    c.seed_set = true;
    c.seed = 1;
    c.fixed_step = manual_clock;
    std::string err;
    ASSERT_TRUE(engine::Engine::Init(c, engine::CreateHeadlessBackend(), &err)) << err;
    engine::SettingsFile::Clear();
    Corvix::SimpleStorage::ResetStatics();
    Corvix::Network::Controller::ResetStatics();
  }

  void TearDown() override {
    engine::Engine::Shutdown();
    engine::SettingsFile::Clear();
    Corvix::SimpleStorage::ResetStatics();
    Corvix::Network::Controller::ResetStatics();
    engine::log::SetHook({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::RunFrame();
  }

  // Runs frames (real time) until the task is done, at most `seconds`.
  template <class T>
  T Await(engine::Task<T>& task, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!task.done() && std::chrono::steady_clock::now() < until) {
      Frames(1);
      if (!manual_clock) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!task.done()) throw std::runtime_error("the task did not end in time");
    return task.await_resume();
  }
  template <class T>
  T Await(engine::Task<T>&& task, double seconds = 10) {
    return Await(task, seconds);
  }

  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> lock(log_mu_);
    return log_;
  }
  bool Logged(const std::string& part) {
    for (const auto& l : Log())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::string dir_;
  std::mutex log_mu_;
  std::vector<std::string> log_;
};

}  // namespace didovi::test
