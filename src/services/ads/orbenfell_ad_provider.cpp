// orbenfell_ad_provider.cpp - the cross-promotion fetch, requests and shows.
#include "services/ads/orbenfell_ad_provider.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

#include "engine/time.h"
#include "engine/web.h"
#include "host/logger.h"
#include "services/analytics/service_trackers.h"

namespace Corvix::Ads {

namespace {

using didovi::LogGroups;
using didovi::Logger;

// The fetch's events go to the Facebook Instant Games tracker alone (which
// sends nothing on); without one in the scene they have no receiver.
void SendFetchEvent(const std::string& name) {
  if (auto* tracker = Corvix::Analytics::FBInstantAnalyticsTracker::Instance()) tracker->LogEvent(name, std::nullopt);
}

[[noreturn]] void NotOffered(const char* what) {
  throw std::logic_error(std::string(what) + " is not offered by the cross-promotion provider");
}

// A text member of a reply's ad: absent or null reads as empty.
std::string TextMember(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return "";
  return it->get<std::string>();  // throws for any other type
}

// The event of a fetch that took `seconds` (whole seconds, the fraction cut off).
std::string TimingEvent(double seconds) {
  const long s = static_cast<long>(std::floor(seconds));
  if (s <= 4) return "OrbenfellFetch" + std::to_string(s < 0 ? 0 : s);
  if (s <= 9) return "OrbenfellFetch5plus";
  return "OrbenfellFetch10plus";
}

}  // namespace

// ---------------------------------------------------------------------------
// Initialisation: the fetch
// ---------------------------------------------------------------------------

std::string OrbenfellAdProvider::IndexUrl(const std::string& base) {
  const size_t first = base.find_first_not_of('/');
  if (first == std::string::npos) return IndexPath;
  const size_t last = base.find_last_not_of('/');
  return base.substr(first, last - first + 1) + IndexPath;
}

void OrbenfellAdProvider::Initialize(const AdUnitsConfig* config) {
  AdProvider::Initialize(config);
  if (config == nullptr || config->orbenfellUrl.empty()) {
    // No service configured: the default list is all there is.
    if (config != nullptr) ads = config->defaultAds;
    initialized = true;
    Logger::Log("Cross-promotion: no service address; " + std::to_string(ads.size()) + " default ads",
                LogGroups::Advertising);
    return;
  }
  adManager->StartRoutine(LoadOrbenfellConfiguration());
}

bool OrbenfellAdProvider::ParseReply(const std::string& body, std::vector<Ad>& out) {
  if (body.empty()) return false;
  const nlohmann::json reply = nlohmann::json::parse(body);  // throws when it is not JSON
  if (!reply.is_object()) throw std::runtime_error("the reply is not a JSON object");
  auto list = reply.find("ads");
  if (list == reply.end() || list->is_null()) return false;
  if (!list->is_array()) throw std::runtime_error("\"ads\" is not a list");
  if (list->empty()) return false;
  std::vector<Ad> read;
  read.reserve(list->size());
  for (const nlohmann::json& e : *list) {
    if (!e.is_object()) throw std::runtime_error("an ad is not a JSON object");
    Ad a;
    auto id = e.find("id");
    if (id != e.end() && !id->is_null()) {
      if (!id->is_number_integer()) throw std::runtime_error("an ad's id is not a whole number");
      a.Id = id->get<int64_t>();
    }
    a.AdType = TextMember(e, "ad_type");
    a.PlacementId = TextMember(e, "placement_id");
    a.Placement = TextMember(e, "placement");
    read.push_back(std::move(a));
  }
  out = std::move(read);
  return true;
}

engine::Routine OrbenfellAdProvider::LoadOrbenfellConfiguration() {
  const std::weak_ptr<bool> alive = alive_;
  // 1-2. The address, the default list, the request.
  const std::string url = IndexUrl(adUnitsConfig->orbenfellUrl);
  ads = adUnitsConfig->defaultAds;
  engine::WebRequest post;
  post.method = "POST";
  post.url = url;
  post.SetJsonBody(nlohmann::json{{"fb_app_id", adUnitsConfig->orbenfellAppId}}.dump());
  post.connect_timeout_ms = post.total_timeout_ms = static_cast<long>(FetchTimeoutSeconds * 1000);

  // 3. Send it and wait, at most the time-out.
  const double started = engine::Time::realtimeSinceStartup();
  SendFetchEvent("OrbenfellFetch");
  const std::shared_ptr<engine::WebRequest> req = engine::Web::Send(std::move(post));
  // The limit counts in engine time, as the game's other waits do; the
  // transport holds the same limits in real time. The wait captures only
  // plain values: g++ 12 may destroy a lambda temporary inside co_await
  // twice, which would drop a shared_ptr it held.
  const engine::WebRequest* pending = req.get();
  co_await engine::WaitUntil([pending, started] {
    return pending->done || engine::Time::realtimeSinceStartup() - started >= FetchTimeoutSeconds;
  });
  if (alive.expired()) {
    engine::Web::Abort(req);
    co_return;
  }

  // 4-7. The outcome. The transport's own time-outs count as ours.
  const bool timed_out = !req->done || req->failure == engine::WebFailure::TimedOut;
  if (!req->done) engine::Web::Abort(req);
  if (timed_out || req->network_error) {
    const std::string failure = timed_out ? "Request timeout" : req->error;
    SendFetchEvent(timed_out ? "OrbenfellFetchErrorTimeout" : "OrbenfellFetchErrorUnknown");
    Logger::LogWarning("Cross-promotion fetch from " + url + " failed (" + failure + "); keeping the " +
                           std::to_string(ads.size()) + " default ads",
                       LogGroups::Advertising);
  } else {
    try {
      std::vector<Ad> fetched;
      if (ParseReply(req->response_body, fetched)) {
        ads = std::move(fetched);
        SendFetchEvent(TimingEvent(engine::Time::realtimeSinceStartup() - started));
        SendFetchEvent("OrbenfellFetchSuccess");
        Logger::Log("Cross-promotion: " + std::to_string(ads.size()) + " ads from " + url, LogGroups::Advertising);
      } else {
        Logger::Log("Cross-promotion: the service lists no ads (status " + std::to_string(req->status) +
                        "); keeping the " + std::to_string(ads.size()) + " default ads",
                    LogGroups::Advertising);
      }
    } catch (const std::exception& e) {
      SendFetchEvent("OrbenfellFetchErrorUnknown");
      Logger::LogWarning("Cross-promotion: unreadable reply from " + url + " (status " + std::to_string(req->status) +
                             ": " + e.what() + "); keeping the " + std::to_string(ads.size()) + " default ads",
                         LogGroups::Advertising);
    }
  }
  // 8.
  initialized = true;
}

// ---------------------------------------------------------------------------
// Requests and shows
// ---------------------------------------------------------------------------

void OrbenfellAdProvider::RequestOrbenfellAd(const std::string& placement, AdResultCallback callback) {
  ad.reset();
  for (const Ad& a : ads) {
    if (a.Placement != placement) continue;
    // The first ad of the placement is the one prepared.
    ad.emplace(placement, a);
    if (callback) callback(true);
    return;
  }
  if (callback) callback(false);
}

void OrbenfellAdProvider::ShowOrbenfellAd(const std::string& placement, AdCallback callback) {
  if (ad && ad->first == placement) {
    const Ad shown = std::move(ad->second);
    ad.reset();
    Logger::Log("Cross-promotion ad " + std::to_string(shown.Id) + " (" + shown.AdType + ") shown for " + placement,
                LogGroups::Advertising);
    if (callback) callback();
    return;
  }
  RequestOrbenfellAd(placement, [this, placement, callback](bool loaded) {
    if (loaded) {
      ShowOrbenfellAd(placement, callback);
    } else if (callback) {
      callback();
    }
  });
}

void OrbenfellAdProvider::RequestInterstitialAd() { NotOffered("RequestInterstitialAd"); }
void OrbenfellAdProvider::ShowInterstitialAd(AdCallback) { NotOffered("ShowInterstitialAd"); }
void OrbenfellAdProvider::RequestRewardedVideo() { NotOffered("RequestRewardedVideo"); }
void OrbenfellAdProvider::ShowRewardedVideo(AdResultCallback) { NotOffered("ShowRewardedVideo"); }
void OrbenfellAdProvider::ShowBanner(BannerPosition) { NotOffered("ShowBanner"); }
void OrbenfellAdProvider::HideBanner() { NotOffered("HideBanner"); }

}  // namespace Corvix::Ads
