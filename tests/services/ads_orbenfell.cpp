// The cross-promotion provider against a real HTTP server on 127.0.0.1: the
// fetch's outcomes and events, the list it ends with, and the placement
// requests the ad manager makes of it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/web.h"
#include "services/ads/orbenfell_ad_provider.h"
#include "services/analytics/service_trackers.h"
#include "services/ads_fixture.h"

using namespace didovi;
using namespace didovi::test;
using Corvix::Ads::AdManager;
using Corvix::Ads::OrbenfellAdProvider;
using Ad = OrbenfellAdProvider::Ad;

namespace {

// The two lists share no ad id, so a look at the provider's list tells whether the fetch was
// accepted. The tests hold a loopback server's answer back until the engine's clock has reached a
// chosen second, then let the real transfer finish while that clock stands still. Both lists have
// an ad for app_open and one for new_game, the placements checked after initialisation.
const std::vector<Ad> kDefaults = {{100, "image", "d1", "app_open"}, {101, "image", "d2", "new_game"}};
// new_game occurs twice, so the test can see that the first match is prepared: ad 7, not ad 9.
const std::vector<Ad> kServed = {{7, "video", "s1", "new_game"}, {8, "video", "s2", "app_open"},
                                 {9, "video", "s3", "new_game"}};
// "weight" and "version" have no place in the expected list; the reader must pass over keys it
// does not use.
const char* const kServedJson =
    R"({"ads": [{"id": 7, "ad_type": "video", "placement_id": "s1", "placement": "new_game", "weight": 3},
                {"id": 8, "ad_type": "video", "placement_id": "s2", "placement": "app_open"},
                {"id": 9, "ad_type": "video", "placement_id": "s3", "placement": "new_game"}],
        "version": 2})";

// The Facebook Instant Games tracker, recording what it is given.
struct RecordingInstantTracker : Corvix::Analytics::FBInstantAnalyticsTracker {
  std::vector<Sent> events;
  void LogEventImplementation(const std::string& name, const std::optional<Corvix::Analytics::EventParams>& params,
                              const Corvix::Analytics::Timestamp&) override {
    events.push_back({name, params});
  }
};

// Answers replies once Answer() is called, Stalls takes the request and holds it until the test is
// torn down, and Refuses has no listener at all.
enum class Server { Answers, Stalls, Refuses };

// A loopback port that nothing listens on: bound for a moment, then closed.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  // The port is left at zero, which asks the system for a free one; getsockname then tells which
  // it was. If any step fails the result is 0, and SetUp stops on that.
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

struct FetchCase {
  const char* name;
  Server server;
  int status;
  const char* body;
  // Counted from the start of the engine, where the fetch begins in the first frame. 0 means at
  // once.
  double answer_at;  // engine seconds at which the server answers
  std::vector<std::string> events;
  bool served_list;  // the list ends as the server's, else the defaults
};

// The second event names the waiting time: 0 and 4 s give the whole second, 5.2 and 9.5 s fall
// under 5plus and 10.2 s under 10plus. An answer without ads, even an empty one, sends neither a
// success nor an error event, while unreadable content counts as an unknown error.
const FetchCase kFetches[] = {
    {"GoodList", Server::Answers, 200, kServedJson, 0,
     {"OrbenfellFetch", "OrbenfellFetch0", "OrbenfellFetchSuccess"}, true},
    {"AnswerAfter4s", Server::Answers, 200, kServedJson, 4.5,
     {"OrbenfellFetch", "OrbenfellFetch4", "OrbenfellFetchSuccess"}, true},
    {"AnswerAfter5s", Server::Answers, 200, kServedJson, 5.2,
     {"OrbenfellFetch", "OrbenfellFetch5plus", "OrbenfellFetchSuccess"}, true},
    {"AnswerAfter9s", Server::Answers, 200, kServedJson, 9.5,
     {"OrbenfellFetch", "OrbenfellFetch5plus", "OrbenfellFetchSuccess"}, true},
    {"AnswerAfter10s", Server::Answers, 200, kServedJson, 10.2,
     {"OrbenfellFetch", "OrbenfellFetch10plus", "OrbenfellFetchSuccess"}, true},
    {"EmptyList", Server::Answers, 200, R"({"ads": []})", 0, {"OrbenfellFetch"}, false},
    {"NoListAtAll", Server::Answers, 200, R"({"other": 1})", 0, {"OrbenfellFetch"}, false},
    {"EmptyAnswer", Server::Answers, 200, "", 0, {"OrbenfellFetch"}, false},
    {"NotJson", Server::Answers, 200, "<html>busy</html>", 0, {"OrbenfellFetch", "OrbenfellFetchErrorUnknown"}, false},
    {"DamagedAd", Server::Answers, 200, R"({"ads": [{"id": "seven", "placement": "new_game"}]})", 0,
     {"OrbenfellFetch", "OrbenfellFetchErrorUnknown"}, false},
    {"ServerErrorNotJson", Server::Answers, 500, "internal error", 0,
     {"OrbenfellFetch", "OrbenfellFetchErrorUnknown"}, false},
    {"Stalled", Server::Stalls, 200, kServedJson, 0, {"OrbenfellFetch", "OrbenfellFetchErrorTimeout"}, false},
    {"Refused", Server::Refuses, 0, "", 0, {"OrbenfellFetch", "OrbenfellFetchErrorUnknown"}, false},
};

class OrbenfellFetch : public AdsEngineTest, public ::testing::WithParamInterface<FetchCase> {
 protected:
  void SetUp() override {
    AdsEngineTest::SetUp();
    const FetchCase& c = GetParam();
    // This handler runs on a server thread, so it works on its own copy of the case and touches
    // the shared members only under the mutex.
    server_.Post("/ads/index", [this, c](const httplib::Request& req, httplib::Response& res) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        bodies_.push_back(req.body);
        content_types_.push_back(req.get_header_value("Content-Type"));
        // Waiting releases the mutex, so the test can read bodies_ and set answer_ meanwhile. The
        // condition is a flag, so an answer given before the wait begins is not lost.
        answer_cv_.wait(lock, [this] { return answer_ || stopping_; });
      }
      res.status = c.status;
      res.set_content(c.body, "application/json");
    });
    server_.set_keep_alive_max_count(1);
    if (c.server == Server::Refuses) {
      // No thread is started in this case, which is why TearDown asks whether there is one to
      // join.
      port_ = ClosedPort();
      ASSERT_GT(port_, 0);
      return;
    }
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // The port is bound before the thread starts, so it is known here. The wait that follows makes
    // sure the server is running before a test, or the stop in TearDown, deals with it.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A stalled handler is still waiting at this point. It has to be released before the server
      // is stopped, or the join below would never return.
      stopping_ = true;
    }
    answer_cv_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
    AdsEngineTest::TearDown();
  }
  void Answer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      answer_ = true;
    }
    answer_cv_.notify_all();
  }
  // Moves the transfers along in real time, without moving the engine's
  // clock, until `done` holds (at most 5 s).
  static bool PumpTransfers(const std::function<bool()>& done) {
    // The limit is in real time because the engine's clock does not move here; without it a lost
    // request would hang the test.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < give_up) {
      engine::Web::Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // The request is recorded before the handler starts to wait, so this returns true while the
  // answer is still being held back.
  bool AwaitRequest() {
    return PumpTransfers([this] {
      std::lock_guard<std::mutex> lock(mutex_);
      return !bodies_.empty();
    });
  }
  static void FinishTransfers() {
    PumpTransfers([] { return engine::Web::transport().Active() == 0; });
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable answer_cv_;
  bool answer_ = false, stopping_ = false;
  std::vector<std::string> bodies_, content_types_;
};

}  // namespace

TEST_P(OrbenfellFetch, EndsInitialisedWithTheServersListOrTheDefaults) {
  const FetchCase& c = GetParam();
  auto* tracker = engine::Scene::CreateObject("Analytics")->AddComponent<RecordingInstantTracker>();
  OrbenfellAdProvider* provider = nullptr;
  // The factory hands the provider over to the manager and keeps only a plain pointer for the
  // checks, which is valid as long as the manager keeps the provider.
  AdManager* manager = engine::Scene::CreateObject("AdManager")->AddComponent<AdManager>([&](AdManager& host) {
    auto p = std::make_unique<OrbenfellAdProvider>(&host);
    provider = p.get();
    return p;
  });
  // Set after the manager is created and before the first frame, since the fetch starts in that
  // frame with these values.
  manager->adUnitsConfig.orbenfellUrl = "http://127.0.0.1:" + std::to_string(port_) + "/";
  manager->adUnitsConfig.orbenfellAppId = "app-42";
  manager->adUnitsConfig.defaultAds = kDefaults;

  Frames(1);  // the first-frame routine starts the fetch
  EXPECT_FALSE(provider->Initialized());
  EXPECT_EQ(provider->Ads(), kDefaults);  // the defaults while it runs
  // A refused connection never delivers a request, so waiting for one would only use up the 5 s
  // and fail.
  if (c.server != Server::Refuses) {
    ASSERT_TRUE(AwaitRequest());
  }
  if (c.server == Server::Answers) {
    // The order matters: the clock is moved while the request is held, then the answer is released
    // and the transfer finished without moving the clock. This places the answer at 4.5 s, for
    // example, however fast the machine is.
    RunUntilTime(c.answer_at);
    Answer();
    FinishTransfers();
  }
  // The loop runs at most one second past the provider's own time limit, so a fetch that never
  // ends becomes a failed assertion and not an endless test.
  const double limit = OrbenfellAdProvider::FetchTimeoutSeconds;
  while (!manager->Initialized() && engine::Time::realtimeSinceStartup() < limit + 1) Frames(1);
  ASSERT_TRUE(manager->Initialized());
  const double ended = engine::Time::realtimeSinceStartup();
  // Only the stalled case may use up the whole time limit; the others must end within 0.1 s of
  // engine time after their answer or refusal.
  if (c.server == Server::Stalls) EXPECT_NEAR(ended, limit, 0.1);
  else EXPECT_LT(ended, c.answer_at + 0.1);

  std::vector<std::string> events;
  for (const Sent& s : tracker->events) {
    events.push_back(s.name);
    EXPECT_FALSE(s.params.has_value()) << s.name;
  }
  EXPECT_EQ(events, c.events);
  EXPECT_TRUE(Events("Orbenfell").empty());  // nothing through the front end
  EXPECT_EQ(provider->Ads(), c.served_list ? kServed : kDefaults);
  if (c.server != Server::Refuses) {
    // The bodies were written by a server thread, so they are read under the same mutex. A size of
    // exactly 1 also rules out a repeated request.
    std::lock_guard<std::mutex> lock(mutex_);
    ASSERT_EQ(bodies_.size(), 1u);
    EXPECT_EQ(bodies_[0], R"({"fb_app_id":"app-42"})");
    EXPECT_EQ(content_types_[0], "application/json");
  }

  // The app-open ad was shown, and the first new-game ad of the list prepared.
  ASSERT_TRUE(provider->PreparedAd().has_value());
  EXPECT_EQ(provider->PreparedAd()->first, AdManager::NewGamePlacement);
  EXPECT_EQ(provider->PreparedAd()->second.Id, c.served_list ? 7 : 101);
  EXPECT_EQ(CountLines(engine::log::Level::Info, c.served_list ? "ad 8 (video) shown for app_open"
                                                                : "ad 100 (image) shown for app_open"),
            1);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, OrbenfellFetch, ::testing::ValuesIn(kFetches),
                         [](const ::testing::TestParamInfo<FetchCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Without a service, and the placement requests
// ---------------------------------------------------------------------------

TEST_F(AdsEngineTest, WithoutAnAddressTheDefaultsServeAtOnce) {
  OrbenfellAdProvider provider(nullptr);
  Corvix::Ads::AdUnitsConfig config;
  config.defaultAds = kDefaults;
  provider.Initialize(&config);
  EXPECT_TRUE(provider.Initialized());
  EXPECT_EQ(provider.Ads(), kDefaults);
  // With no address in the config no transfer may be started, and the provider is ready without a
  // frame having run.
  EXPECT_EQ(engine::Web::transport().Active(), 0);
}

TEST_F(AdsEngineTest, EveryPlacementRequestAndShowCallsBackOnce) {
  OrbenfellAdProvider provider(nullptr);
  Corvix::Ads::AdUnitsConfig config;
  config.defaultAds = kDefaults;
  provider.Initialize(&config);
  // The rows share one provider and build on each other: the first prepares the new_game ad, the
  // second uses it up, and the rest must leave nothing prepared. Changing their order changes the
  // results.
  struct Case {
    const char* name;
    bool show;
    const char* placement;
    int answer;        // a request's answer: 1 true, 0 false
    bool prepared_after;
  } cases[] = {
      {"RequestWithAnAd", false, "new_game", 1, true},
      {"ShowThePreparedAd", true, "new_game", -1, false},
      {"ShowWithoutPreparing", true, "app_open", -1, false},
      {"RequestWithoutAnAd", false, "level_end", 0, false},
      {"ShowWithoutAnAd", true, "level_end", -1, false},
  };
  for (const Case& c : cases) {
    // The answer starts at -1, which a request overwrites with 0 or 1. For a show it has to stay
    // -1, as that callback has no result.
    int calls = 0, answer = -1;
    if (c.show) {
      provider.ShowOrbenfellAd(c.placement, [&] { calls += 1; });
    } else {
      provider.RequestOrbenfellAd(c.placement, [&](bool loaded) {
        calls += 1;
        answer = loaded;
      });
    }
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(provider.PreparedAd().has_value(), c.prepared_after) << c.name;
  }
  // Absent callbacks are not called and do not fail.
  provider.RequestOrbenfellAd("new_game", nullptr);
  provider.ShowOrbenfellAd("new_game", nullptr);
  // This provider serves cross-promotion only: the ordinary kinds are reported as unavailable, and
  // asking for an interstitial all the same throws.
  EXPECT_THROW(provider.ShowInterstitialAd(nullptr), std::logic_error);
  EXPECT_FALSE(provider.InterstitialAdsAvailable() || provider.RewardedVideoAdsAvailable() ||
               provider.BannerAdsAvailable());
}
