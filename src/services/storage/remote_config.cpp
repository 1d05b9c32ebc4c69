// remote_config.cpp - tuning values from the cached remote copy, and its fetch.
#include "services/storage/remote_config.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "core/qgame.h"
#include "engine/log.h"
#include "services/analytics/corvix_analytics_tracker.h"
#include "services/storage/simple_storage.h"

namespace Corvix {

// Serves tuning values out of a map loaded once per run, and fetches a newer map for the next run.
// The getters call Initialize themselves, look the key up in Values and convert what they find,
// giving the caller's default when nothing fits. Fetch waits for the tracker's session, then
// FetchAndStore asks the server, filters the reply and saves it. The saved copy goes to storage
// only and leaves Values alone.
bool RemoteConfig::initialized = false;
std::optional<std::map<std::string, nlohmann::json>> RemoteConfig::Values;

void RemoteConfig::Initialize() {
  if (initialized) return;
  // Set before the load, so storage is asked once per run even when it holds nothing.
  initialized = true;
  const auto stored =
      SimpleStorage::Instance().Load<std::optional<std::map<std::string, Json>>>(SimpleStorageKey, std::nullopt);
  Values.reset();
  if (!stored) return;
  std::map<std::string, nlohmann::json> values;
  // Storage gives ordered documents while Values holds plain ones, so each value is converted one
  // by one.
  for (const auto& [key, value] : *stored) values[key] = nlohmann::json(value);
  Values = std::move(values);
}

void RemoteConfig::SetCachedCopy(std::optional<std::map<std::string, nlohmann::json>> values) {
  Values = std::move(values);
  // Marks the copy as loaded; otherwise the next getter would replace it with the stored one.
  initialized = true;
}

void RemoteConfig::ResetStatics() {
  initialized = false;
  Values.reset();
}

namespace {

// Held as 64-bit numbers so that range checks happen before a value is narrowed to int.
constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

// A decimal integer with optional surrounding blanks and sign.
bool ParseDecimal(const std::string& text, int64_t* out) {
  size_t i = 0, n = text.size();
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) i++;
  while (n > i && std::isspace(static_cast<unsigned char>(text[n - 1]))) n--;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= n) return false;
  int64_t v = 0;
  for (; i < n; i++) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // One past the largest int is let through because the sign is applied last: "-2147483648"
    // needs it. A positive 2147483648 also passes here, and IntValue's range check then refuses
    // it. Stopping this early keeps v from overflowing on long digit strings.
    if (v > kMax + 1) return false;
  }
  *out = negative ? -v : v;
  return true;
}

// A stored value as GetInt reads it: none when it gives no integer.
std::optional<int> IntValue(const nlohmann::json& v) {
  // Must come before the signed test, which is true for unsigned numbers as well; a huge unsigned
  // value read as int64_t could turn negative.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(kMax)) return std::nullopt;
    return static_cast<int>(u);
  }
  if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    if (i < kMin || i > kMax) return std::nullopt;
    return static_cast<int>(i);
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding, so 2147483647.4 is still accepted.
    const double r = std::nearbyint(d);  // halves to the even neighbour
    if (r < kMin || r > kMax) return std::nullopt;
    return static_cast<int>(r);
  }
  if (v.is_string()) {
    int64_t i = 0;
    if (!ParseDecimal(v.get<std::string>(), &i) || i < kMin || i > kMax) return std::nullopt;
    return static_cast<int>(i);
  }
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  // A stored null counts as 0, not as a missing value, so the caller's default is not used.
  if (v.is_null()) return 0;
  return std::nullopt;
}

}  // namespace

int RemoteConfig::GetInt(const std::string& key, int defaultValue) {
  Initialize();
  if (!Values) return defaultValue;
  auto it = Values->find(key);
  if (it == Values->end()) return defaultValue;
  return IntValue(it->second).value_or(defaultValue);
}

float RemoteConfig::GetFloat(const std::string& key, float defaultValue) {
  Initialize();
  if (!Values) return defaultValue;
  auto it = Values->find(key);
  if (it == Values->end()) return defaultValue;
  const nlohmann::json& v = it->second;
  if (v.is_number()) return static_cast<float>(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? 1.0f : 0.0f;
  if (v.is_null()) return 0.0f;
  if (v.is_string()) {
    const std::string text = v.get<std::string>();
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // strtod leaves end at the start when it finds no number. After a number only blanks may
    // follow: "1.5 " gives 1.5, but "1.5x" gives the default.
    if (end == text.c_str()) return defaultValue;
    while (*end && std::isspace(static_cast<unsigned char>(*end))) end++;
    return *end ? defaultValue : static_cast<float>(d);
  }
  return defaultValue;
}

std::optional<std::string> RemoteConfig::GetString(const std::string& key,
                                                   const std::optional<std::string>& defaultValue) {
  Initialize();
  if (!Values) return defaultValue;
  auto it = Values->find(key);
  if (it == Values->end()) return defaultValue;
  if (it->second.is_string()) return it->second.get<std::string>();
  // A stored null yields an empty result even when the caller passed a default, while a number or
  // another type yields the default.
  if (it->second.is_null()) return std::nullopt;
  return defaultValue;
}

// ----------------------------------------------------------------------------
// The fetch
// ----------------------------------------------------------------------------

void to_json(Json& j, const RemoteConfig::Request&) { j = Json::object(); }

void from_json(const Json& j, RemoteConfig::Response& r) {
  JSON::RequireObject(j, "remote configuration reply");
  r.Values.reset();
  auto it = j.find("config");
  if (it == j.end()) return;
  JSON::RequireObject(*it, "\"config\"");
  // The map is created before the loop, so an empty "config" gives an empty map and not an absent
  // one. FetchAndStore tells the two apart: the first replaces the stored copy, the second leaves
  // it.
  r.Values.emplace();
  for (const auto& [key, value] : it->items()) (*r.Values)[key] = value;
}

void RemoteConfig::OnFirstFrame() { StartRoutine(Fetch()); }

engine::Routine RemoteConfig::Fetch() {
  // The stored copy must be loaded before the fetch can replace it. Otherwise a getter first
  // called after the save would pick up the new values within this run.
  Initialize();
  Analytics::CorvixAnalyticsTracker* tracker = Analytics::CorvixAnalyticsTracker::Instance();
  if (tracker == nullptr || Analytics::CorvixAnalyticsTracker::ServiceClient() == nullptr) co_return;
  co_await tracker->SessionCreated();
  try {
    engine::Task<bool> fetching = FetchAndStore(*Analytics::CorvixAnalyticsTracker::ServiceClient());
    co_await fetching;
  } catch (const std::exception& e) {
    engine::log::Warning(std::string("RemoteConfig: the fetched configuration is not used: ") + e.what());
  }
}

engine::Task<bool> RemoteConfig::FetchAndStore(Network::EngineServiceClient& client) {
  // (The task in a statement of its own: g++ 12 mishandles temporaries with
  // destructors inside a co_await expression.)
  engine::Task<Response> asking = client.SendAsync<Response>(Path, Network::HttpMethod::GET, Request{});
  Response reply = co_await asking;
  if (!reply.Values) co_return false;
  // A value that the game would read as an integer outside the bounds of
  // the tuning value of that name is not stored.
  std::map<std::string, Json> kept;
  for (auto& [key, value] : *reply.Values) {
    // Uses the same conversion as GetInt, so the bounds are tested on the number the game would
    // get: "12" is tested as 12 and 12.4 as 12 too. A value that gives no integer is kept without
    // a test.
    const std::optional<int> v = IntValue(nlohmann::json(value));
    if (v && !didovi::QGame::TuningValueInBounds(key, *v)) {
      engine::log::Warning("RemoteConfig: \"" + key + "\" of " + value.dump() + " is outside its bounds; it is not stored");
      continue;
    }
    kept.emplace(key, std::move(value));
  }
  // Saved even when every value was dropped, so the earlier copy does not survive a valid reply.
  SimpleStorage::Instance().Save(SimpleStorageKey, kept);
  co_return true;
}

}  // namespace Corvix
