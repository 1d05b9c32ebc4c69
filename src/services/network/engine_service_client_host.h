// engine_service_client_host.h - configures the controllers' client from the scene.
//
// EngineServiceClientHost is a scene component that exists once. When it is
// activated it copies its switches to Controller::ServiceClient() and points
// the client at the base address of its server environment. The stored
// integer preference "USC_ServerEnvironmentOverride" (0 Production,
// 1 Staging, 2 UAT, 3 Disabled), when present, replaces the environment of
// the scene; Disabled, or any other value, leaves the address as it was.
//
// Its fields come from the settings file's member "EngineServiceClientHost":
// Environment ("Production", "Staging", "UAT" or "Disabled"), ProductionUrl,
// StagingUrl, UATUrl, BackgroundJsonParsing, EnableLogging,
// FailOnRequestNumber, ConnectTimeoutMs and TimeoutMs. No address is built in.
#pragma once
#include <cstdint>
#include <string>

#include "host/singleton_component.h"

namespace Corvix::Network {

class EngineServiceClientHost : public didovi::SingletonComponent<EngineServiceClientHost> {
 public:
  enum class ServerEnvironment : int32_t { Production = 0, Staging = 1, UAT = 2, Disabled = 3 };
  static constexpr const char* EnvironmentOverridePrefsKey = "USC_ServerEnvironmentOverride";

  ServerEnvironment Environment = ServerEnvironment::Production;
  std::string ProductionUrl;
  std::string StagingUrl;
  std::string UATUrl;
  bool BackgroundJsonParsing = false;
  bool EnableLogging = false;
  int32_t FailOnRequestNumber = 0;
  int32_t ConnectTimeoutMs = 10000;
  int32_t TimeoutMs = 30000;

  // Creation step: registers the one instance and reads the fields from the
  // settings file (before the activation step uses them).
  void OnCreated() override;
  void OnActivate() override;
  void UpdateServerEnvironment();

 private:
  void ApplySettings();
};

}  // namespace Corvix::Network
