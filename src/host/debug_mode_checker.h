// debug_mode_checker.h - whether this device may run the game in debug mode.
//
// A debug build is always in debug mode. A release build is only when the
// check has been switched on for the device (the stored integer
// "DebugModeChecker" = 1; nothing in the game sets it) and the device's
// advertising id or unique id is in the list of debug devices. The list is
// downloaded from a file host ("valid_ids" below the https address
// `FileHostUrl`, TLS verified), enciphered with AES-256-CBC; the key and
// initialisation vector are settings of exactly 64 and 32 hexadecimal digits.
// Deciphered, it is {"ids": ["...", ...]}.
//
//   off -> (switch set) waiting for the ad id -> fetching -> comparing -> on / off
//
// The check runs once per start; any failure (a key or vector that is not
// exact hexadecimal, no answer, a status other than 200, a body over
// MaxListBytes, a body that does not decipher or parse) is one error line and
// leaves debug mode off. The log shows neither the advertising id nor the
// list's ids, only their length and count. Nothing in the game reads
// `DebugEnabled`.
//
// Settings ("DebugModeChecker"): FileHostUrl (an https address), Key, IV.
// A private file host's certificate authority is the web layer's CaFile.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/routine.h"
#include "engine/scene.h"

namespace didovi {

class DebugModeChecker : public engine::Component {
 public:
  static constexpr const char* PrefsKey = "DebugModeChecker";
  // The largest list the file host may send (some 1,500 ids of 36 characters).
  static constexpr long MaxListBytes = 64 * 1024;

  static DebugModeChecker* Instance() { return instance_; }
  bool DebugEnabled() const { return debug_enabled_; }
  std::string adId;

  // Settings.
  std::string FileHostUrl;
  std::string Key;  // 64 hexadecimal digits
  std::string IV;   // 32 hexadecimal digits

  // Where the build kind and the advertising id come from (tests replace them).
  std::function<bool()> isDebugBuild = engine::Device::IsDebugBuild;
  std::function<bool(engine::Device::AdIdCallback)> requestAdId = engine::Device::RequestAdvertisingIdentifier;

  ~DebugModeChecker() override;
  void OnCreated() override;
  void Initialize();
  // Stores the switch and runs the check; nothing in the game calls it.
  void EnableCheck();
  engine::Routine CheckIfEglibleForDebugMode();

  // Two hexadecimal digits a byte, in order; a last odd digit is ignored and
  // a pair that is not hexadecimal gives 0.
  static std::vector<uint8_t> StringToByteArray(const std::string& hex);
  // The strict form the check uses: exactly `bytes` * 2 digits, every one
  // hexadecimal; false (and `out` untouched) otherwise.
  static bool ParseHexBytes(const std::string& hex, size_t bytes, std::vector<uint8_t>* out);

  // Whether the address may carry the list: https with a host.
  static bool AllowedAddress(const std::string& url);

  static void ResetStatics() { instance_ = nullptr; }

 private:
  void OnAdId(const std::string& id, bool tracking_enabled, const std::string& error);
  static inline DebugModeChecker* instance_ = nullptr;
  bool debug_enabled_ = false;
};

}  // namespace didovi
