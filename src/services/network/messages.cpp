// messages.cpp - wire JSON and binary records of sessions and stats.
#include "services/network/messages.h"

#include "engine/device.h"
#include "engine/screen.h"

namespace Corvix::Network {

// ============================================================================
// Session
// ============================================================================
Session Session::FromDevice(const std::string& appId) {
  // AdId is not filled here, so a session sent straight from this call carries "ad_id" as null.
  Session s;
  s.AppId = appId;
  s.AppVersion = engine::Device::AppVersion();
  s.DeviceId = engine::Device::UniqueId();
  s.Device = engine::Device::Model();
  s.Screen.Width = engine::Screen::width;
  s.Screen.Height = engine::Screen::height;
  s.Screen.Dpi = engine::Screen::dpi;
  s.OperatingSystem = engine::Device::OperatingSystem();
  s.SystemLanguage = engine::Device::Language();
  return s;
}

namespace {

// A text member: a string, or null / absent for "".
std::string Text(const Json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return "";
  if (!it->is_string()) throw JsonError(std::string("\"") + name + "\" is not a string");
  return it->get<std::string>();
}

}  // namespace

void to_json(Json& j, const Session::ScreenInfo& s) {
  j = Json::object();
  j["width"] = s.Width;
  j["height"] = s.Height;
  j["dpi"] = JSON::FloatNumber(s.Dpi);
}

void from_json(const Json& j, Session::ScreenInfo& s) {
  JSON::RequireObject(j, "screen");
  // at() throws when a member is missing, so the three screen numbers are required, while the
  // session's texts may be absent.
  s.Width = j.at("width").get<int32_t>();
  s.Height = j.at("height").get<int32_t>();
  s.Dpi = j.at("dpi").get<float>();
}

void to_json(Json& j, const Session& s) {
  // Members go out in the order of these assignments, so moving a line changes the wire form.
  j = Json::object();
  j["app_id"] = s.AppId;
  j["app_version"] = s.AppVersion;
  j["device_id"] = s.DeviceId;
  j["ad_id"] = s.AdId;
  j["device"] = s.Device;
  j["screen"] = s.Screen;
  j["operating_system"] = s.OperatingSystem;
  j["system_language"] = s.SystemLanguage;
}

void from_json(const Json& j, Session& s) {
  JSON::RequireObject(j, "session");
  s.AppId = Text(j, "app_id");
  s.AppVersion = Text(j, "app_version");
  s.DeviceId = Text(j, "device_id");
  auto ad = j.find("ad_id");
  // Null and absent are tested here because Text turns both into "". That keeps "no id" apart from
  // an id that is present but empty; a value that is not a string still throws in Text.
  s.AdId = ad == j.end() || ad->is_null() ? std::nullopt : std::optional<std::string>(Text(j, "ad_id"));
  s.Device = Text(j, "device");
  s.Screen = j.at("screen").get<Session::ScreenInfo>();
  s.OperatingSystem = Text(j, "operating_system");
  s.SystemLanguage = Text(j, "system_language");
}

// ============================================================================
// Stat, JSON
// ============================================================================
Json PayloadJson(const std::optional<StatPayload>& payload) {
  // No payload becomes null, while a payload without entries becomes {}.
  if (!payload) return nullptr;
  Json j = Json::object();
  for (const auto& [key, value] : *payload) j[key] = value;
  return j;
}

void to_json(Json& j, const Stat& s) {
  j = Json::object();
  j["message"] = s.Message;
  j["payload"] = PayloadJson(s.Payload);
  j["created_at"] = s.CreatedAt;
  j["app_version"] = s.AppVersion;
  j["type"] = s.Type == StatType::UserProperty ? "1" : "0";
}

void from_json(const Json& j, Stat& s) {
  JSON::RequireObject(j, "stat");
  s.Message = Text(j, "message");
  s.CreatedAt = Text(j, "created_at");
  s.AppVersion = Text(j, "app_version");
  // Set before the lookup so that a missing or null "type" reads as an event, whatever s held
  // before.
  s.Type = StatType::Event;
  if (auto t = j.find("type"); t != j.end() && !t->is_null()) {
    // Text and integer forms are both taken, "1" as well as 1. Anything else, such as 1.0, true or
    // "01", matches neither test and throws.
    const bool one = t->is_string() ? *t == "1" : t->is_number_integer() && *t == 1;
    const bool zero = t->is_string() ? *t == "0" : t->is_number_integer() && *t == 0;
    if (!one && !zero) throw JsonError("\"type\" is neither 0 nor 1");
    s.Type = one ? StatType::UserProperty : StatType::Event;
  }
  // Cleared first so that a reused s does not keep its old parameters when the member is missing
  // or null.
  s.Payload.reset();
  if (auto p = j.find("payload"); p != j.end() && !p->is_null()) {
    JSON::RequireObject(*p, "payload");
    StatPayload payload;
    for (const auto& [key, value] : p->items()) {
      if (value.is_structured()) throw JsonError("a payload value is not a plain value");
      // Strings are taken without quotes, which dump() would add; null becomes "". Other values
      // keep their JSON text, so 3 is stored as "3" and true as "true", and both are written back
      // as strings.
      payload.Set(key, value.is_string() ? value.get<std::string>() : value.is_null() ? "" : value.dump());
    }
    s.Payload = std::move(payload);
  }
}

// ============================================================================
// Stat, binary record
// ============================================================================
namespace {

// Seven bits go out per byte, low group first. A text of 300 bytes gets the prefix AC 02: 300 |
// 0x80 cut to eight bits is AC, then 300 >> 7 leaves 2, which is below 0x80 and ends the loop.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
  uint64_t n = text.size();
  while (n >= 0x80) {
    out.push_back(static_cast<uint8_t>(n | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<uint8_t>(n));
  out.insert(out.end(), text.begin(), text.end());
}

void PutInt32(std::vector<uint8_t>& out, int32_t v) {
  // Shifting the unsigned form gives the same bytes on any host: 1000 is written as E8 03 00 00.
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

}  // namespace

// The fields must be written in the order in which Deserialize reads them; the record holds no
// names or field tags, so a change on one side needs the same change on the other.
void Stat::SerializeTo(const Stat& stat, std::vector<uint8_t>& out) {
  out.push_back(1);
  out.push_back(stat.Type == StatType::UserProperty ? 1 : 0);
  PutText(out, stat.Message);
  PutText(out, stat.AppVersion);
  // A missing payload and an empty one both write 0, and Deserialize reads 0 as missing, so the
  // difference does not survive the binary form.
  const size_t count = stat.Payload ? stat.Payload->size() : 0;
  if (count > static_cast<size_t>(INT32_MAX)) throw StatDecodeError("a payload with too many entries");
  PutInt32(out, static_cast<int32_t>(count));
  if (stat.Payload) {
    for (const auto& [key, value] : *stat.Payload) {
      PutText(out, key);
      PutText(out, value);
    }
  }
  PutText(out, stat.CreatedAt);
}

std::vector<uint8_t> Stat::Serialize(const Stat& stat) {
  std::vector<uint8_t> out;
  SerializeTo(stat, out);
  return out;
}

uint8_t ByteReader::ReadByte() {
  // This check and the one in ReadText keep pos_ at or below size_, so the subtraction in
  // remaining() cannot wrap.
  if (pos_ >= size_) throw StatDecodeError("record cut short");
  return data_[pos_++];
}

int32_t ByteReader::ReadInt32() {
  uint32_t u = 0;
  // The cast comes before the shift because a plain byte would be promoted to signed int, where a
  // shift by 24 can reach the sign bit.
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(ReadByte()) << (8 * i);
  return static_cast<int32_t>(u);
}

std::string ByteReader::ReadText() {
  uint32_t n = 0;
  for (int shift = 0;; shift += 7) {
    // Shifts 0, 7, 14, 21 and 28 make five bytes; a fifth byte with its top bit set leads here
    // with shift 35 and throws.
    if (shift > 28) throw StatDecodeError("text length of more than five bytes");
    const uint8_t b = ReadByte();
    // Only four bits of the fifth byte fit into 32 bits: 0x0F fills bits 28 to 31, while 0x10
    // would be bit 32 and be lost without this check.
    if (shift == 28 && (b & 0x70)) throw StatDecodeError("text length out of range");
    n |= static_cast<uint32_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) break;
  }
  // Tested before the string is built, so a damaged length neither reads past the buffer nor asks
  // for a huge allocation.
  if (n > remaining()) throw StatDecodeError("text longer than the record");
  std::string text(reinterpret_cast<const char*>(data_ + pos_), n);
  pos_ += n;
  return text;
}

// Reads one record and leaves the reader just behind it, so repeated calls walk through records
// stored back to back. After a throw the reader stands somewhere inside the record.
Stat Stat::Deserialize(ByteReader& reader) {
  Stat s;
  const uint8_t marker = reader.ReadByte();
  // Only the marker byte is consumed here; the next record starts right after it.
  if (marker == 0) return s;
  if (marker != 1) throw StatDecodeError("bad record marker");
  const uint8_t type = reader.ReadByte();
  if (type > 1) throw StatDecodeError("bad record type");
  s.Type = type == 1 ? StatType::UserProperty : StatType::Event;
  s.Message = reader.ReadText();
  s.AppVersion = reader.ReadText();
  const int32_t count = reader.ReadInt32();
  // The sign is tested before the cast to size_t below, where -1 would become a huge number.
  if (count > 0) {
    // Every entry takes at least two bytes (two empty texts).
    if (static_cast<size_t>(count) > reader.remaining() / 2) throw StatDecodeError("payload count past the record");
    StatPayload payload;
    for (int32_t i = 0; i < count; ++i) {
      // The key is read in its own statement because C++ does not fix the order in which arguments
      // are evaluated; two ReadText calls inside Set could swap key and value.
      std::string key = reader.ReadText();
      payload.Set(key, reader.ReadText());
    }
    s.Payload = std::move(payload);
  }
  s.CreatedAt = reader.ReadText();
  return s;
}

// ============================================================================
// Controllers
// ============================================================================
void to_json(Json& j, const SessionsController::Create::Request& r) {
  j = Json::object();
  j["session"] = r.session;
}

void from_json(const Json& j, SessionsController::Create::Request& r) {
  JSON::RequireObject(j, "sessions request");
  r.session = j.at("session").get<Session>();
}

void to_json(Json& j, const StatsController::Create::Request& r) {
  j = Json::object();
  j["stats"] = r.stats;
}

void from_json(const Json& j, StatsController::Create::Request& r) {
  JSON::RequireObject(j, "stats request");
  r.stats = j.at("stats").get<std::vector<Stat>>();
}

void from_json(const Json& j, StatsController::Create::Response& r) {
  JSON::RequireObject(j, "response");
  const auto e = j.find("error");
  // Unlike Text, this does not throw on an "error" of another type: a number or an object gives
  // "".
  r.error = e != j.end() && e->is_string() ? e->get<std::string>() : std::string();
}

engine::Task<SessionsController::Create::Response> SessionsController::CreateAsync(
    EngineServiceClient& client, std::optional<Create::Request> request) {
  // The request is owned by this coroutine, but client is only a reference and must stay alive
  // until the task has finished. Without a request, a session with empty texts, a null "ad_id" and
  // a zero screen is sent.
  engine::Task<Create::Response> send =
      client.SendAsync<Create::Response>(Path, HttpMethod::POST, request ? std::move(*request) : Create::Request{});
  co_return co_await send;
}

engine::Task<StatsController::Create::Response> StatsController::CreateAsync(
    EngineServiceClient& client, std::optional<Create::Request> request) {
  // Without a request this posts an empty "stats" array. The number of records is not checked
  // against MaxBatch here, so the caller has to split longer lists.
  engine::Task<Create::Response> send =
      client.SendAsync<Create::Response>(Path, HttpMethod::POST, request ? std::move(*request) : Create::Request{});
  co_return co_await send;
}

}  // namespace Corvix::Network
