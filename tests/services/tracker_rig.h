// tracker_rig.h - a headless engine on its own data folder, a statistics
// tracker in its scene and a real didovi-stats-server on 127.0.0.1.
//
// Time is the engine's virtual clock, held by the rig: a frame advances it
// by `step` seconds, except while a request is on the wire (the real
// loopback exchange then takes the real time it needs and no virtual time
// passes), so the tracker's waits are measured exactly. Every request the
// engine sends goes through a recording layer over the real transport, which
// notes the virtual time and the address of each.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_fixture.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/web.h"
#include "services/analytics/corvix_analytics_tracker.h"
#include "services/storage/remote_config.h"
#include "services/storage/simple_storage.h"
#include "support/stats_server.h"

namespace trackertest {

using Corvix::Analytics::CorvixAnalyticsTracker;

// Records each request's virtual start time and address, then hands it on.
class RecordingTransport : public engine::WebTransport {
 public:
  struct Sent {
    double at;
    std::string method, url;
  };
  explicit RecordingTransport(engine::WebTransport* real) : real_(real) {}
  void Start(std::shared_ptr<engine::WebRequest> req) override {
    sent.push_back({engine::Time::realtimeSinceStartup(), req->method, req->url});
    live_.push_back(req);
    real_->Start(std::move(req));
  }
  void Poll() override { real_->Poll(); }
  void Abort(const std::shared_ptr<engine::WebRequest>& req) override { real_->Abort(req); }
  int Active() const override { return real_->Active(); }
  void AbortAll() override { real_->AbortAll(); }
  bool InFlight() {
    std::erase_if(live_, [](const std::shared_ptr<engine::WebRequest>& r) { return r->done; });
    return !live_.empty();
  }
  // Start times of the requests whose address ends with `path`.
  std::vector<double> Times(const std::string& path) const {
    std::vector<double> out;
    for (const Sent& s : sent)
      if (s.url.size() >= path.size() && s.url.compare(s.url.size() - path.size(), path.size(), path) == 0)
        out.push_back(s.at);
    return out;
  }
  std::vector<Sent> sent;

 private:
  engine::WebTransport* real_;
  std::vector<std::shared_ptr<engine::WebRequest>> live_;
};

using enginetest::MakeTempDir;

class TrackerRig {
 public:
  explicit TrackerRig(const std::string& data_dir) : dir_(data_dir) {}
  ~TrackerRig() { Stop(); }

  // Starts the engine on the data folder (kept across Stop and Start: a new launch).
  void Start() {
    enginetest::StartHeadlessEngine(dir_);
    clock_ = engine::ManualClock{};
    clock_.utc = engine::RealClock().UtcNow();
    engine::Time::SetClock(&clock_);
    engine::Time::Start();
    Corvix::SimpleStorage::ResetStatics();
    Corvix::RemoteConfig::ResetStatics();
    CorvixAnalyticsTracker::ResetStatics();
    recorder_ = std::make_unique<RecordingTransport>(&engine::Web::transport());
    engine::Web::SetTransport(recorder_.get());
    started_ = true;
  }

  // Ends the run as the app's end does (quitting steps, preferences saved).
  void Stop() {
    if (!started_) return;
    engine::Engine::Shutdown();
    engine::Web::SetTransport(nullptr);
    engine::Time::SetClock(nullptr);
    CorvixAnalyticsTracker::ResetStatics();
    started_ = false;
  }

  CorvixAnalyticsTracker* AddTracker(CorvixAnalyticsTracker::Settings s) {
    engine::SceneObject* obj = engine::Scene::CreateObject("Analytics");
    return obj->AddComponent<CorvixAnalyticsTracker>(std::move(s));
  }

  // One frame; the clock moves only while nothing is on the wire.
  void Frame() {
    if (recorder_->InFlight()) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    } else {
      clock_.Advance(step);
    }
    engine::Engine::RunFrame();
  }
  // Frames until pred() holds or `seconds` of virtual time (or 20 s of real time) have passed.
  bool RunUntil(const std::function<bool()>& pred, double seconds) {
    const double end = Now() + seconds;
    const auto real_end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
      if (Now() >= end || std::chrono::steady_clock::now() > real_end) return false;
      Frame();
    }
    return true;
  }
  void RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
  }
  double Now() const { return engine::Time::realtimeSinceStartup(); }

  RecordingTransport& web() { return *recorder_; }
  const std::string& dir() const { return dir_; }
  double step = 0.05;

 private:
  std::string dir_;
  engine::ManualClock clock_;
  std::unique_ptr<RecordingTransport> recorder_;
  bool started_ = false;
};

}  // namespace trackertest
