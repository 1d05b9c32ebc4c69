// device.h - what the game may know about the device.
//
// The unique id is a random UUID kept in the preference store under
// "engine.device_id" (never the machine's own id). The advertising-id request
// answers, on this platform, an empty id with tracking off.
#pragma once
#include <functional>
#include <string>

namespace engine {

class Device {
 public:
  static std::string UniqueId();
  static std::string Model();
  static std::string OperatingSystem();
  static std::string Language();  // English name, e.g. "English"
  static std::string AppVersion();
  static long long StartupMilliseconds();  // since process start; never throws
  static bool IsDebugBuild();
  using AdIdCallback = std::function<void(const std::string& id, bool tracking_enabled, const std::string& error)>;
  // Calls back on the main thread (the next routine phase).
  static bool RequestAdvertisingIdentifier(AdIdCallback cb);
};

}  // namespace engine
