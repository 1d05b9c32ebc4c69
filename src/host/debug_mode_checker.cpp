// debug_mode_checker.cpp - see debug_mode_checker.h.
#include "host/debug_mode_checker.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/settings_file.h"
#include "engine/web.h"
#include "host/logger.h"
#include "platform/aes.h"

namespace didovi {

// Decides whether debug mode is on: at once in a debug build, otherwise through a chain that
// begins only when the stored switch is 1. OnCreated applies the settings and then starts that
// chain, because the later steps read them. The advertising id arrives in a callback, is kept in
// adId and starts a routine that fetches, deciphers and searches the list. A step that fails ends
// the chain early and leaves debug_enabled_ as it was. On destruction the static pointer is
// cleared only by the object it points to, so a newer instance stays reachable.
DebugModeChecker::~DebugModeChecker() {
  if (instance_ == this) instance_ = nullptr;
}

void DebugModeChecker::OnCreated() {
  engine::SettingsFile::Apply("DebugModeChecker", {{"FileHostUrl", &FileHostUrl}, {"Key", &Key}, {"IV", &IV}});
  instance_ = this;
  Initialize();
}

void DebugModeChecker::Initialize() {
  if (isDebugBuild()) {
    debug_enabled_ = true;
    return;
  }
  if (engine::Prefs::GetInt(PrefsKey, 0) != 1) return;
  requestAdId([this](const std::string& id, bool tracking, const std::string& error) { OnAdId(id, tracking, error); });
}

// The switch is stored before Initialize reads it back, so in a release build the check starts
// within this same call.
void DebugModeChecker::EnableCheck() {
  engine::Prefs::SetInt(PrefsKey, 1);
  Initialize();
}

void DebugModeChecker::OnAdId(const std::string& id, bool, const std::string&) {
  // The id itself identifies the player: only its length goes to the log.
  Logger::Log("GOT AD ID:", LogGroups::Ungrouped);
  Logger::Log("(hidden, " + std::to_string(id.size()) + " characters)", LogGroups::Ungrouped);
  // Stopping on an empty id means that the routine started below never compares the list with an
  // empty adId.
  if (id.empty()) return;
  adId = id;
  StartRoutine(CheckIfEglibleForDebugMode());
}

bool DebugModeChecker::AllowedAddress(const std::string& url) {
  // Searching from position 0 backwards can match only at the very start, so this is a prefix
  // test. The prefix has 8 characters, hence the scheme alone is refused. Case counts: a scheme in
  // capitals is refused too.
  return url.rfind("https://", 0) == 0 && url.size() > 8;
}

engine::Routine DebugModeChecker::CheckIfEglibleForDebugMode() {
  std::vector<uint8_t> key, iv;
  // The settings are tested in order and only the first bad one is named: with both wrong the
  // message is about Key. Null means that both vectors are filled.
  const char* bad_setting = !ParseHexBytes(Key, Aes::KeyBytes, &key) ? "Key (64 hexadecimal digits)"
                            : !ParseHexBytes(IV, Aes::IvBytes, &iv)  ? "IV (32 hexadecimal digits)"
                                                                      : nullptr;
  if (bad_setting) {
    engine::log::Error(std::string("DebugModeChecker: the setting ") + bad_setting +
                       " is missing or not valid; debug mode stays off");
    co_return;
  }
  if (!AllowedAddress(FileHostUrl)) {
    engine::log::Error("DebugModeChecker: no https address for the debug-id list (setting FileHostUrl); debug mode stays off");
    co_return;
  }
  Logger::Log("DebugModeChecker: Start Fetching Valid Debug Ids.", LogGroups::Ungrouped);
  engine::WebRequest r;
  r.method = "GET";
  // back() needs a non-empty string, which the address test above has ensured.
  r.url = FileHostUrl + (FileHostUrl.back() == '/' ? "" : "/") + "valid_ids";
  r.max_response_bytes = MaxListBytes;
  std::shared_ptr<engine::WebRequest> req = engine::Web::Send(std::move(r));
  co_await engine::WaitWeb(req);
  // This has to be tested before the status, which means nothing when no usable reply came. A list
  // over the cap set above also ends here.
  if (req->network_error) {
    engine::log::Error("DebugModeChecker: the debug-id list could not be fetched: " + req->error);
    co_return;
  }
  // Only a whole, successful reply is the list; an error page is not deciphered.
  if (req->status != 200) {
    engine::log::Error("DebugModeChecker: the file host answered status " + std::to_string(req->status) +
                       " for the debug-id list; debug mode stays off");
    co_return;
  }
  Logger::Log("DebugModeChecker: Valid Debug Ids Fetched. Downloaded Size in bytes: " +
                  std::to_string(req->response_body.size()),
              LogGroups::Ungrouped);
  std::string text, error;
  if (!Aes::Decipher256Cbc(key, iv, req->response_body, &text, &error)) {
    engine::log::Error("DebugModeChecker: the debug-id list does not decipher: " + error);
    co_return;
  }
  // Without exceptions, bad JSON gives a discarded value instead of a throw. The tests below run
  // from left to right, so "ids" is looked up only in an object that has it.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("ids") || !j["ids"].is_array()) {
    engine::log::Error("DebugModeChecker: the debug-id list is not {\"ids\": [...]}");
    co_return;
  }
  // The ids are other players' devices: the log gets their number only.
  Logger::Log("DebugModeChecker: Valid Debug Ids JSON: " + std::to_string(j["ids"].size()) + " ids",
              LogGroups::Ungrouped);
  const std::string device_id = engine::Device::UniqueId();
  for (const auto& id : j["ids"]) {
    // get<std::string>() would throw on a number or null, so such entries are passed over.
    if (!id.is_string()) continue;
    const std::string s = id.get<std::string>();
    if (s == adId || (!device_id.empty() && s == device_id)) debug_enabled_ = true;
  }
}

std::vector<uint8_t> DebugModeChecker::StringToByteArray(const std::string& hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<uint8_t> out(hex.size() / 2);
  // For "1fA" the loop runs once and gives 1 * 16 + 15 = 31; the last digit has no partner.
  for (size_t i = 0; i < out.size(); ++i) {
    const int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
    out[i] = hi < 0 || lo < 0 ? 0 : static_cast<uint8_t>(hi * 16 + lo);
  }
  return out;
}

bool DebugModeChecker::ParseHexBytes(const std::string& hex, size_t bytes, std::vector<uint8_t>* out) {
  // Length and digits are checked before the conversion because StringToByteArray turns a bad pair
  // into 0 silently, and a mistyped key would become a different key.
  if (hex.size() != 2 * bytes) return false;
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  *out = StringToByteArray(hex);
  return true;
}

}  // namespace didovi
