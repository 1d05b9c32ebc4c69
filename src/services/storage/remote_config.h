// remote_config.h - tuning values from the publisher's back end.
//
// Values are read from the copy cached at an earlier launch, loaded once per
// run from simple storage (key "CVXAnalytics/remote_config"); a value that is
// absent or unusable gives the caller's default. The copy fetched during a
// run is only stored, for the next launch, so the values in force never
// change within a run.
//
// RemoteConfig is a scene component whose data is shared by the class. At
// its first frame it waits until the statistics tracker has created its
// back-end session (no tracker in the scene: nothing is fetched), then asks
// GET /api/remote_config through the tracker's client. A reply of the form
// {"config":{...}} replaces the cached copy (an empty object too: every value
// falls back to its default from the next launch); a reply without "config",
// or one that is not that JSON (an error page, a "config" that is not an
// object), leaves the cached copy as it was. Integer values that name a
// tuning value of the game and lie outside its bounds are left out of the
// stored copy with a log line, so they never reach the game.
#pragma once
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/routine.h"
#include "engine/scene.h"
#include "services/network/engine_service_client.h"
#include "services/storage/json.h"

namespace Corvix {

class RemoteConfig : public engine::Component {
 public:
  static constexpr const char* SimpleStorageKey = "CVXAnalytics/remote_config";
  static constexpr const char* Path = "/api/remote_config";

  static bool initialized;
  static std::optional<std::map<std::string, nlohmann::json>> Values;

  struct Request : Network::RequestMessage {};
  struct Response : Network::ResponseMessage {
    std::optional<std::map<std::string, Json>> Values;  // "config"
  };

  // Loads the cached copy once per run.
  static void Initialize();
  static int GetInt(const std::string& key, int defaultValue);
  static float GetFloat(const std::string& key, float defaultValue);
  static std::optional<std::string> GetString(const std::string& key, const std::optional<std::string>& defaultValue);

  // Puts a cached copy in place for this run (tests).
  static void SetCachedCopy(std::optional<std::map<std::string, nlohmann::json>> values);
  static void ResetStatics();

  // First frame: starts the fetch.
  void OnFirstFrame() override;
  // The fetch's steps after the session: ask, check, store. True when a new
  // copy was stored.
  static engine::Task<bool> FetchAndStore(Network::EngineServiceClient& client);

 private:
  engine::Routine Fetch();
};

void to_json(Json& j, const RemoteConfig::Request&);
void from_json(const Json& j, RemoteConfig::Response& r);

}  // namespace Corvix
