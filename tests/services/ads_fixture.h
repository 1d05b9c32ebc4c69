// ads_fixture.h - a headless engine on its virtual clock (1/60 s a frame) in
// a fresh data folder, with the log and the analytics events captured, for
// the ad manager's and the ad providers' tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings_file.h"
#include "host/logger.h"
#include "services/ads/ad_manager.h"
#include "services/analytics/analytics.h"
#include "support/test_ads.h"

namespace didovi::test {

struct Sent {
  std::string name;
  std::optional<Corvix::Analytics::EventParams> params;
  bool operator==(const Sent&) const = default;
};

}  // namespace didovi::test

namespace Corvix::Ads {
inline void PrintTo(const CrossPromotionAd& a, std::ostream* o) {
  *o << "{" << a.Id << ", " << a.AdType << ", " << a.PlacementId << ", " << a.Placement << "}";
}
}  // namespace Corvix::Ads

namespace didovi::test {

inline std::ostream& operator<<(std::ostream& o, const Sent& s) {
  o << s.name;
  if (s.params) {
    o << "{";
    for (const auto& [k, v] : *s.params) o << k << "=" << v << ";";
    o << "}";
  }
  return o;
}

class AdsEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "didovi-ads-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    engine::EngineConfig config;
    config.headless = true;
    config.seed_set = true;
    config.seed = 3;
    config.data_dir = dir_;
    std::string error;
    ASSERT_TRUE(engine::Engine::Init(config, engine::CreateHeadlessBackend(), &error)) << error;
    engine::SettingsFile::Clear();
    Logger::ReloadSettings();
    Corvix::Ads::AdManager::ResetStatics();
    Corvix::Analytics::VantrelAnalytics::ResetStatics();
    engine::log::SetHook([this](engine::log::Level level, std::string_view m) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back({level, std::string(m)});
    });
  }

  void TearDown() override {
    engine::Engine::Shutdown();
    engine::log::SetHook({});
    if (HasFailure()) {
      for (const Line& l : lines_) std::fprintf(stderr, "log: %s\n", l.text.c_str());
    }
    engine::SettingsFile::Clear();
    Corvix::Ads::AdManager::ResetStatics();
    Corvix::Analytics::VantrelAnalytics::ResetStatics();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::RunFrame();
  }
  // Frames until the engine's clock has reached `seconds`.
  static void RunUntilTime(double seconds) {
    while (engine::Time::realtimeSinceStartup() < seconds) engine::Engine::RunFrame();
  }

  // The analytics events sent so far (the names starting with `prefix`).
  static std::vector<Sent> Events(const std::string& prefix = "") {
    std::vector<Sent> out;
    for (const auto& e : Corvix::Analytics::VantrelAnalytics::Instance().recorded)
      if (e.name.rfind(prefix, 0) == 0) out.push_back({e.name, e.parameters});
    return out;
  }
  static void ClearEvents() { Corvix::Analytics::VantrelAnalytics::ResetStatics(); }

  int CountLines(engine::log::Level level, const std::string& part) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Line& l : lines_)
      if (l.level == level && l.text.find(part) != std::string::npos) ++n;
    return n;
  }

 private:
  struct Line {
    engine::log::Level level;
    std::string text;
  };
  std::string dir_;
  std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace didovi::test
