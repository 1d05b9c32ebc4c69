// The scene host of the controllers' client: its settings, the environment
// and the stored override.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/settings_file.h"
#include "services/network/engine_service_client_host.h"
#include "support/service_fixture.h"

using namespace Corvix::Network;

namespace {

// Checks how the scene host turns settings text and a stored preference into the fields of the
// shared client. A test loads the settings first and then activates a host, either as a component
// of a scene object or by calling OnCreated and OnActivate itself; the result is read from the
// client that Controller hands out. That client and the preferences are shared state, so a test
// that runs several cases clears both between them.
class ClientHostTest : public didovi::test::ServiceTest {
 protected:
  EngineServiceClient& client() { return dynamic_cast<EngineServiceClient&>(Controller::ServiceClient()); }
  EngineServiceClientHost* AddHost() {
    return engine::Scene::CreateObject("EngineServiceClientHost")->AddComponent<EngineServiceClientHost>();
  }
  void LoadSettings(const std::string& environment) {
    // ASSERT_TRUE leaves only this helper when the text does not load; the calling test runs on.
    ASSERT_TRUE(engine::SettingsFile::LoadText(R"({"EngineServiceClientHost": {"Environment": ")" + environment +
                                               R"(", "ProductionUrl": "https://prod.example/",
        "StagingUrl": "https://staging.example/", "UATUrl": "https://uat.example/", "EnableLogging": true,
        "FailOnRequestNumber": 3, "BackgroundJsonParsing": true, "TimeoutMs": 5000}})"));
  }
};

TEST_F(ClientHostTest, ActivationConfiguresTheClientFromTheSettings) {
  LoadSettings("Staging");
  EngineServiceClientHost* host = AddHost();
  EXPECT_EQ(EngineServiceClientHost::Instance(), host);
  EXPECT_EQ(host->Environment, EngineServiceClientHost::ServerEnvironment::Staging);
  EXPECT_EQ(client().baseUri, "https://staging.example/");
  EXPECT_TRUE(client().LogToConsole);
  EXPECT_TRUE(client().BackgroundJsonParsing);
  EXPECT_EQ(client().FailOnRequestNumber, 3);
  EXPECT_EQ(client().TimeoutMs, 5000);
  // The settings text has no connect time-out, so this is the value the client keeps without one.
  EXPECT_EQ(client().ConnectTimeoutMs, 10000);
  // Zero unused entries means that each key in the text was taken up, so a misspelt or dropped key
  // would show here.
  EXPECT_EQ(engine::SettingsFile::ReportUnused(), 0);
}

TEST_F(ClientHostTest, StoredOverrideChoosesTheEnvironment) {
  struct Case {
    int stored;  // -1: none
    std::optional<std::string> base;
  } cases[] = {
      {-1, "https://prod.example/"},
      {1, "https://staging.example/"},
      {2, "https://uat.example/"},
      {3, std::nullopt},  // Disabled: the address stays as it was (none)
      {9, std::nullopt},
  };
  for (const Case& c : cases) {
    // Without this the address set by the case before would still be there, and the cases that
    // expect none would fail.
    Controller::ResetStatics();
    engine::Prefs::DeleteAll();
    if (c.stored >= 0) engine::Prefs::SetInt(EngineServiceClientHost::EnvironmentOverridePrefsKey, c.stored);
    LoadSettings("Production");
    EngineServiceClientHost host;
    // The host lives on the stack, outside a scene, so its two life-cycle calls are made by hand
    // and in this order.
    host.OnCreated();
    host.OnActivate();
    // The settings say Production throughout. A stored 9 names no environment and leaves no
    // address; it does not fall back to the settings.
    EXPECT_EQ(client().baseUri, c.base) << c.stored;
  }
  // An override stored as text is not the integer the key holds: ignored.
  Controller::ResetStatics();
  engine::Prefs::DeleteAll();
  engine::Prefs::SetString(EngineServiceClientHost::EnvironmentOverridePrefsKey, "2");
  EngineServiceClientHost host;
  host.OnCreated();
  host.OnActivate();
  EXPECT_EQ(client().baseUri, "https://prod.example/");
}

TEST_F(ClientHostTest, UnknownEnvironmentNameIsReportedAndKeepsProduction) {
  LoadSettings("Prod");
  AddHost();
  EXPECT_TRUE(Logged("EngineServiceClientHost.Environment \"Prod\""));
  EXPECT_EQ(client().baseUri, "https://prod.example/");
}

TEST_F(ClientHostTest, NoSettingsLeaveTheClientWithoutAnAddress) {
  AddHost();
  EXPECT_FALSE(client().baseUri.has_value());
  EXPECT_FALSE(client().LogToConsole);
}

}  // namespace
