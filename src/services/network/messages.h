// messages.h - the statistics back end's records and messages.
//
// Session describes the device and the app once per back-end session; Stat
// is one analytics record (an event with its parameters, or a user
// property). The JSON member names and their order are the back end's wire
// form and are written exactly so (nlohmann::ordered_json keeps the order):
//
//   {"session":{"app_id":"..","app_version":"..","device_id":"..","ad_id":null,
//    "device":"..","screen":{"width":1080,"height":1920,"dpi":420.0},
//    "operating_system":"..","system_language":"English"}}
//   {"stats":[{"message":"Game_All","payload":{"Sessions":"3"},
//    "created_at":"2024-05-07T10:20:30.1234567Z","app_version":"1.0","type":"0"}]}
//
// Missing values are null ("ad_id" null, "payload" null for an event without
// parameters); the dpi always shows a fraction (420.0); "type" is the text
// "0" (event) or "1" (user property). Reading accepts the members in any
// order, "type" as text or number, and a missing or null "payload" as none.
//
// The binary record of a Stat (one entry of the binary queue file), in
// order: a presence byte 1, the type byte, Message, AppVersion, the payload
// entry count (32-bit little-endian, 0 for none), each entry's key and value,
// CreatedAt. A text is its UTF-8 byte count as a base-128 varint (low group
// first, the top bit on every byte but the last) followed by the bytes.
// Decoding a record that is cut short or holds an impossible length throws
// StatDecodeError; a presence byte 0 gives an empty record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/analytics/event_params.h"
#include "services/network/engine_service_client.h"
#include "services/storage/json.h"

namespace Corvix::Network {

// ============================================================================
// Records
// ============================================================================
struct Session {
  struct ScreenInfo {
    int32_t Width = 0;
    int32_t Height = 0;
    float Dpi = 0;  // dots per inch as the platform reports it; 0 when unknown
  };
  std::string AppId;
  std::string AppVersion;
  std::string DeviceId;
  std::optional<std::string> AdId;  // none: it did not arrive in time
  std::string Device;
  ScreenInfo Screen;
  std::string OperatingSystem;
  std::string SystemLanguage;  // English name of the device language

  // The device and app as the engine reports them (no advertising id yet).
  static Session FromDevice(const std::string& appId);
};

// The parameters of a record: the event's own parameters, text keys with
// text values in the order they were added (the order they are sent and
// stored in).
using StatPayload = Corvix::Analytics::EventParams;

// A payload as its JSON object, members in its order (null for none).
Json PayloadJson(const std::optional<StatPayload>& payload);

enum class StatType : int32_t { Event = 0, UserProperty = 1 };

class ByteReader;

struct Stat {
  std::string Message;                // event name; "" for a user property
  std::optional<StatPayload> Payload; // parameters, or the one property
  std::string CreatedAt;              // round-trip date text
  std::string AppVersion;
  StatType Type = StatType::Event;

  // The binary record.
  static std::vector<uint8_t> Serialize(const Stat& stat);
  static void SerializeTo(const Stat& stat, std::vector<uint8_t>& out);  // appends
  static Stat Deserialize(ByteReader& reader);

  bool operator==(const Stat&) const = default;
};

class StatDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads binary records from a byte range; every read past its end throws
// StatDecodeError.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t ReadByte();
  int32_t ReadInt32();
  std::string ReadText();
  size_t position() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void to_json(Json& j, const Session::ScreenInfo& s);
void from_json(const Json& j, Session::ScreenInfo& s);
void to_json(Json& j, const Session& s);
void from_json(const Json& j, Session& s);
void to_json(Json& j, const Stat& s);
void from_json(const Json& j, Stat& s);

// ============================================================================
// Controllers and their messages
// ============================================================================
class SessionsController : public Controller {
 public:
  static constexpr const char* Path = "/api/sessions.json";
  struct Create {
    struct Request : RequestMessage {
      Session session;
    };
    struct Response : ResponseMessage {};
  };
  // Posts the session through the given client (the statistics tracker's);
  // a missing request is sent as an empty one.
  static engine::Task<Create::Response> CreateAsync(EngineServiceClient& client,
                                                    std::optional<Create::Request> request);
};

class StatsController : public Controller {
 public:
  static constexpr const char* Path = "/api/stats.json";
  static constexpr size_t MaxBatch = 50;  // records per request the back end takes
  struct Create {
    struct Request : RequestMessage {
      std::vector<Stat> stats;
    };
    struct Response : ResponseMessage {
      std::string error;  // the back end's reason when it refuses a batch (400), "" otherwise
    };
  };
  static engine::Task<Create::Response> CreateAsync(EngineServiceClient& client,
                                                    std::optional<Create::Request> request);
};

void to_json(Json& j, const SessionsController::Create::Request& r);
void to_json(Json& j, const StatsController::Create::Request& r);
void from_json(const Json& j, StatsController::Create::Request& r);
void from_json(const Json& j, StatsController::Create::Response& r);
void from_json(const Json& j, SessionsController::Create::Request& r);

}  // namespace Corvix::Network
