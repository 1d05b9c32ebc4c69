// ads_fixture.h - a headless engine on its virtual clock (1/60 s a frame),
// with the log and the analytics events captured, for the ad manager's and
// the ad providers' tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/settings_file.h"
#include "host/host_fixture.h"
#include "host/logger.h"
#include "services/ads/ad_manager.h"
#include "services/analytics/analytics.h"
#include "support/test_ads.h"

namespace Corvix::Ads {
inline void PrintTo(const CrossPromotionAd& a, std::ostream* o) {
  *o << "{" << a.Id << ", " << a.AdType << ", " << a.PlacementId << ", " << a.Placement << "}";
}
}  // namespace Corvix::Ads

namespace didovi::test {

// One analytics event as sent.
struct Sent {
  std::string name;
  std::optional<Corvix::Analytics::EventParams> params;
  bool operator==(const Sent&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Sent& s) {
  o << s.name;
  if (s.params) {
    o << "{";
    for (const auto& [k, v] : *s.params) o << k << "=" << v << ";";
    o << "}";
  }
  return o;
}

class AdsEngineTest : public HostEngineTest {
 protected:
  void SetUp() override {
    HostEngineTest::SetUp();
    engine::SettingsFile::Clear();
    Logger::ReloadSettings();
    Corvix::Ads::AdManager::ResetStatics();
    Corvix::Analytics::VantrelAnalytics::ResetStatics();
  }
  void TearDown() override {
    if (HasFailure()) std::fprintf(stderr, "%s", AllLines().c_str());
    HostEngineTest::TearDown();
    engine::SettingsFile::Clear();
    Corvix::Ads::AdManager::ResetStatics();
    Corvix::Analytics::VantrelAnalytics::ResetStatics();
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::RunFrame();
  }
  // Frames until the engine's clock has reached `seconds`.
  static void RunUntilTime(double seconds) {
    while (engine::Time::realtimeSinceStartup() < seconds) engine::Engine::RunFrame();
  }

  // The analytics events sent so far (those whose names start with `prefix`).
  static std::vector<Sent> Events(const std::string& prefix = "") {
    std::vector<Sent> out;
    for (const auto& e : Corvix::Analytics::VantrelAnalytics::Instance().recorded)
      if (e.name.rfind(prefix, 0) == 0) out.push_back({e.name, e.parameters});
    return out;
  }
  static void ClearEvents() { Corvix::Analytics::VantrelAnalytics::ResetStatics(); }
};

}  // namespace didovi::test
