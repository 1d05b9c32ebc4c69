// remote_config.h - tuning values from the publisher's back end.
//
// Values are read from the copy cached at an earlier launch (loaded once per
// run); a value that is absent or unusable gives the caller's default. The
// copy fetched during a run is only stored, for the next launch.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

namespace Corvix {

class RemoteConfig {
 public:
  static constexpr const char* SimpleStorageKey = "CVXAnalytics/remote_config";
  static bool initialized;
  static std::optional<std::map<std::string, nlohmann::json>> Values;

  static void Initialize();
  static int GetInt(const std::string& key, int defaultValue);
  // Puts a cached copy in place (the storage loader and tests use it).
  static void SetCachedCopy(std::optional<std::map<std::string, nlohmann::json>> values);
  static void ResetStatics();
};

}  // namespace Corvix
