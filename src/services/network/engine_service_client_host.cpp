// engine_service_client_host.cpp - scene values and the environment override.
#include "services/network/engine_service_client_host.h"

#include <cstdint>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/settings_file.h"
#include "services/network/engine_service_client.h"

namespace Corvix::Network {

namespace {
// Indexed by the numeric value of ServerEnvironment, so the order must match the enum: entry 1 is
// "Staging" because Staging = 1. ApplySettings uses the table both ways, number to name and name
// back to number.
const char* const kEnvironmentNames[] = {"Production", "Staging", "UAT", "Disabled"};
}

void EngineServiceClientHost::ApplySettings() {
  EngineServiceClientHost& host = *this;
  const auto current = static_cast<uint32_t>(host.Environment);
  // The unsigned cast lets one comparison cover both ends: -1 becomes 4294967295, fails the test
  // and falls back to entry 0, "Production".
  std::string environment = kEnvironmentNames[current < 4 ? current : 0];
  engine::SettingsFile::Apply("EngineServiceClientHost",
                              {{"Environment", &environment},
                               {"ProductionUrl", &host.ProductionUrl},
                               {"StagingUrl", &host.StagingUrl},
                               {"UATUrl", &host.UATUrl},
                               {"BackgroundJsonParsing", &host.BackgroundJsonParsing},
                               {"EnableLogging", &host.EnableLogging},
                               {"FailOnRequestNumber", &host.FailOnRequestNumber},
                               {"ConnectTimeoutMs", &host.ConnectTimeoutMs},
                               {"TimeoutMs", &host.TimeoutMs}});
  // The match is exact, case included: "staging" finds no entry, so the error is logged and
  // Environment keeps its earlier value.
  for (int i = 0; i < 4; ++i) {
    if (environment == kEnvironmentNames[i]) {
      host.Environment = static_cast<ServerEnvironment>(i);
      return;
    }
  }
  engine::log::Error("settings: EngineServiceClientHost.Environment \"" + environment +
                     "\" is none of Production, Staging, UAT, Disabled");
}

void EngineServiceClientHost::OnCreated() {
  SingletonComponent::OnCreated();
  ApplySettings();
}

void EngineServiceClientHost::OnActivate() {
  auto* client = dynamic_cast<EngineServiceClient*>(&Controller::ServiceClient());
  // With a client of another type nothing is copied, and the stored override is not read either.
  if (client == nullptr) return;
  client->LogToConsole = EnableLogging;
  client->FailOnRequestNumber = FailOnRequestNumber;
  client->BackgroundJsonParsing = BackgroundJsonParsing;
  // Zero or a negative value leaves the client's own timeout in place.
  if (ConnectTimeoutMs > 0) client->ConnectTimeoutMs = ConnectTimeoutMs;
  if (TimeoutMs > 0) client->TimeoutMs = TimeoutMs;
  UpdateServerEnvironment();
}

void EngineServiceClientHost::UpdateServerEnvironment() {
  // Only an integer stored under the key counts.
  constexpr int kNone = INT32_MIN;
  // INT32_MIN stands for "nothing stored". A stored 1 selects Staging; a stored 7 is kept as it is
  // and ends in the default branch below.
  const int stored = engine::Prefs::GetInt(EnvironmentOverridePrefsKey, kNone);
  if (stored != kNone) Environment = static_cast<ServerEnvironment>(stored);
  auto* client = dynamic_cast<EngineServiceClient*>(&Controller::ServiceClient());
  if (client == nullptr) return;
  switch (Environment) {
    case ServerEnvironment::Production: client->SetBaseUri(ProductionUrl); break;
    case ServerEnvironment::Staging: client->SetBaseUri(StagingUrl); break;
    case ServerEnvironment::UAT: client->SetBaseUri(UATUrl); break;
    default: break;  // Disabled or unknown: the address stays as it was
  }
}

}  // namespace Corvix::Network
