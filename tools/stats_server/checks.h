// checks.h - what didovi-stats-server accepts, member by member.
//
// The checks are strict on purpose: the game's requests must have exactly
// the members of the back end's wire form, in order, with their types, in
// compact JSON. Each check returns "" when the value is fine, else the reason
// (sent back in the 400 reply and printed on stderr).
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace stats_server {

using Json = nlohmann::ordered_json;

constexpr size_t kMaxBatch = 50;

// The body as a request of ours: JSON without a byte-order mark, compact.
std::string ParseBody(const std::string& body, Json* out);

// {"session":{app_id, app_version, device_id, ad_id, device, screen, operating_system, system_language}}
// required_app_id: "" accepts any app id.
std::string CheckSessionRequest(const Json& j, const std::string& required_app_id);

// {"stats":[ 1 to 50 records of {message, payload, created_at, app_version, type} ]}
std::string CheckStatsRequest(const Json& j);

// "2024-05-07T10:20:30.1234567Z" or with an offset "+02:00".
bool IsRoundTripDate(const std::string& text);

}  // namespace stats_server
