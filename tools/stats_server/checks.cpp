// checks.cpp - the request checks of didovi-stats-server.
#include "checks.h"

#include <vector>

namespace stats_server {

namespace {

// Joins the expected and the found names into two comma-separated strings and compares them, so a
// missing, extra or reordered member fails alike. A screen sent as height, width, dpi gives
// "height,width,dpi" against "width,height,dpi" and is refused. This relies on Json keeping
// members in the order they were parsed.
std::string Members(const Json& j, const std::vector<const char*>& names, const std::string& what) {
  if (!j.is_object()) return what + " is not an object";
  std::string expected, got;
  for (const char* n : names) expected += std::string(expected.empty() ? "" : ",") + n;
  for (const auto& [k, v] : j.items()) got += (got.empty() ? "" : ",") + k;
  if (expected != got) return what + " must have the members " + expected + " in this order, not " + got;
  return "";
}

// Call it after Members: at() throws when the member is absent. An empty string passes.
std::string String(const Json& j, const char* name, const std::string& what, bool may_be_null = false) {
  const Json& v = j.at(name);
  if (v.is_string() || (may_be_null && v.is_null())) return "";
  return what + "." + name + " must be a string" + (may_be_null ? " or null" : "") + ", not " + v.type_name();
}

// A range that runs past the end of s gives false, so callers may ask about positions a short text
// lacks.
bool Digits(const std::string& s, size_t at, size_t n) {
  if (at + n > s.size()) return false;
  for (size_t i = at; i < at + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

bool IsRoundTripDate(const std::string& s) {
  // The size test stands before the first plain index, so a short text stops there. Date, time and
  // fraction fill positions 0 to 26, and more than 27 characters means that a zone follows.
  if (!(Digits(s, 0, 4) && s.size() > 27 && s[4] == '-' && Digits(s, 5, 2) && s[7] == '-' && Digits(s, 8, 2) &&
        s[10] == 'T' && Digits(s, 11, 2) && s[13] == ':' && Digits(s, 14, 2) && s[16] == ':' && Digits(s, 17, 2) &&
        s[19] == '.' && Digits(s, 20, 7)))
    return false;
  // "+02:00" passes with its sign at 0, digits at 1 and 2, the colon at 3 and digits at 4 and 5.
  const std::string zone = s.substr(27);
  if (zone == "Z") return true;
  return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && Digits(zone, 1, 2) && zone[3] == ':' &&
         Digits(zone, 4, 2);
}

std::string ParseBody(const std::string& body, Json* out) {
  // Tested before parsing because the parser skips a leading mark by itself.
  if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) return "the body starts with a byte-order mark";
  try {
    *out = Json::parse(body);
  } catch (const std::exception& e) {
    return std::string("the body is not JSON: ") + e.what();
  }
  // Writing the parsed value out again must give back the same bytes. {"a": 1} comes back without
  // its space, 1e2 as 100.0, and a repeated member name only once, so each of these is refused.
  if (out->dump() != body) return "the body is not compact JSON (white space or another number form)";
  return "";
}

std::string CheckSessionRequest(const Json& j, const std::string& required_app_id) {
  if (auto e = Members(j, {"session"}, "the request"); !e.empty()) return e;
  const Json& s = j["session"];
  if (auto e = Members(s, {"app_id", "app_version", "device_id", "ad_id", "device", "screen", "operating_system",
                           "system_language"},
                       "session");
      !e.empty())
    return e;
  for (const char* n : {"app_id", "app_version", "device_id", "device", "operating_system", "system_language"})
    if (auto e = String(s, n, "session"); !e.empty()) return e;
  // Kept out of the loop above because ad_id alone may be null.
  if (auto e = String(s, "ad_id", "session", true); !e.empty()) return e;
  if (s["app_id"].get<std::string>().empty()) return "session.app_id is empty";
  if (!required_app_id.empty() && s["app_id"] != required_app_id) return "session.app_id is not this server's app";
  const Json& screen = s["screen"];
  if (auto e = Members(screen, {"width", "height", "dpi"}, "session.screen"); !e.empty()) return e;
  for (const char* n : {"width", "height"}) {
    const Json& v = screen[n];
    // An unsigned value too large for int64_t turns negative in the conversion, so the test below
    // zero refuses it too. Zero is accepted.
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > INT32_MAX)
      return std::string("session.screen.") + n + " must be a whole number of pixels";
  }
  // The parser makes 420 an integer and 420.0 a float, so the sender has to write the fraction
  // even when it is zero.
  if (!screen["dpi"].is_number_float()) return "session.screen.dpi must be a number with a fraction (420.0)";
  if (screen["dpi"].get<double>() < 0) return "session.screen.dpi is negative";
  return "";
}

std::string CheckStatsRequest(const Json& j) {
  if (auto e = Members(j, {"stats"}, "the request"); !e.empty()) return e;
  const Json& stats = j["stats"];
  if (!stats.is_array()) return "stats must be an array";
  if (stats.empty()) return "stats is empty";
  // The 50 in this text is written out by hand and has to change together with kMaxBatch.
  if (stats.size() > kMaxBatch) return "stats holds " + std::to_string(stats.size()) + " records, more than 50";
  for (size_t i = 0; i < stats.size(); ++i) {
    const Json& r = stats[i];
    // Names the record in each reason, counting from zero: stats[2] is the third one. The first
    // bad record ends the check.
    const std::string what = "stats[" + std::to_string(i) + "]";
    if (auto e = Members(r, {"message", "payload", "created_at", "app_version", "type"}, what); !e.empty()) return e;
    for (const char* n : {"message", "created_at", "app_version", "type"})
      if (auto e = String(r, n, what); !e.empty()) return e;
    const Json& payload = r["payload"];
    if (!payload.is_null()) {
      if (!payload.is_object()) return what + ".payload must be an object or null";
      for (const auto& [k, v] : payload.items())
        if (!v.is_string()) return what + ".payload." + k + " must be a string";
    }
    if (!IsRoundTripDate(r["created_at"].get<std::string>()))
      return what + ".created_at must be a date with seven fractional digits and a zone";
    const std::string type = r["type"].get<std::string>();
    if (type != "0" && type != "1") return what + ".type must be \"0\" or \"1\"";
    // A type "0" record may have a null payload or an object of any size; type "1" needs exactly
    // one name and value.
    if (type == "1" && (r["message"] != "" || !payload.is_object() || payload.size() != 1))
      return what + " is a user property: message \"\" and a payload of one entry";
  }
  return "";
}

}  // namespace stats_server
