// Remote configuration: values from the cached copy, by kind of JSON value,
// and what a fetch from a loopback back end stores for the next launch.
#include <climits>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "services/network/engine_service_client.h"
#include "services/network/recording_server.h"
#include "services/storage/remote_config.h"
#include "support/service_fixture.h"

namespace didovi::test {
namespace {

using Corvix::RemoteConfig;

// Checks how stored remote configuration values turn into int and float, and which replies to a
// fetch replace the stored copy. The conversion tests plant a map through SetCachedCopy and read
// it back key by key, with a default that no convertible value yields. The fetch test runs one
// client against a loopback server through a chain of replies, each starting from what the one
// before left stored. The cached copy is static state shared by all three conversion tests and the
// fetch test, so each calls ResetStatics at its start and end.
TEST(RemoteConfigGetInt, Conversions) {
  RemoteConfig::ResetStatics();
  EXPECT_EQ(RemoteConfig::GetInt("A", 9), 9) << "no cached copy";
  RemoteConfig::SetCachedCopy(std::map<std::string, nlohmann::json>{
      {"f1", 7.5}, {"f2", 6.5}, {"s1", " 12 "}, {"s2", "12.5"}, {"n", nullptr}, {"t", true},
      {"big", 5000000000LL}, {"neg", "-4"}, {"obj", nlohmann::json::object()}});
  // Reals round half to even: 7.5 gives 8 but 6.5 gives 6. Text is trimmed and must be a whole
  // number, so " 12 " gives 12 while "12.5" falls back to the default. A null that is present
  // counts as 0, unlike a missing key.
  struct Case {
    const char* key;
    int want;
  } cases[] = {{"f1", 8}, {"f2", 6}, {"s1", 12}, {"s2", -1}, {"n", 0}, {"t", 1}, {"big", -1}, {"neg", -4},
               {"obj", -1}, {"missing", -1}};
  for (const Case& c : cases) EXPECT_EQ(RemoteConfig::GetInt(c.key, -1), c.want) << c.key;
  RemoteConfig::ResetStatics();
}

// The edges of the 32-bit range, as values come from the back end's JSON
// text (non-negative integers are read as unsigned, negative ones as signed).
TEST(RemoteConfigGetInt, TheEdgesOfTheRangeFromJsonText) {
  RemoteConfig::ResetStatics();
  const auto parsed = nlohmann::json::parse(R"({
      "max": 2147483647, "over": 2147483648, "min": -2147483648, "under": -2147483649,
      "max_text": "2147483647", "over_text": "2147483648", "min_text": "-2147483648", "under_text": "-2147483649",
      "max_real": 2147483647.0, "over_real": 2147483647.5, "min_real": -2147483648.0, "under_real": -2147483648.6})");
  RemoteConfig::SetCachedCopy(parsed.get<std::map<std::string, nlohmann::json>>());
  struct Case {
    const char* key;
    // Range is judged after rounding: 2147483647.5 rounds to 2147483648 and -2147483648.6 to
    // -2147483649, each one past the edge, so both give the default. Wrapping or clamping would
    // show up as a value other than -7.
    int want;
  } cases[] = {{"max", INT_MAX},      {"over", -7},      {"min", INT_MIN},       {"under", -7},
               {"max_text", INT_MAX}, {"over_text", -7}, {"min_text", INT_MIN},  {"under_text", -7},
               {"max_real", INT_MAX}, {"over_real", -7}, {"min_real", INT_MIN},  {"under_real", -7}};
  for (const Case& c : cases) EXPECT_EQ(RemoteConfig::GetInt(c.key, -7), c.want) << c.key;
  RemoteConfig::ResetStatics();
}

TEST(RemoteConfigGetFloat, Conversions) {
  RemoteConfig::ResetStatics();
  EXPECT_FLOAT_EQ(RemoteConfig::GetFloat("A", 9.5f), 9.5f) << "no cached copy";
  RemoteConfig::SetCachedCopy(std::map<std::string, nlohmann::json>{
      {"real", 2.25}, {"int", 7}, {"text", " 1.5 "}, {"sci", "-2e3"}, {"bad", "1.5x"}, {"empty", ""},
      {"t", true}, {"f", false}, {"n", nullptr}, {"obj", nlohmann::json::object()}, {"arr", nlohmann::json::array()}});
  struct Case {
    const char* key;
    // Float text may carry an exponent, so "-2e3" gives -2000, but it has to be used up whole:
    // "1.5x" gives the default, not 1.5. Objects and arrays give the default too, while null is 0
    // as in GetInt.
    float want;
  } cases[] = {{"real", 2.25f}, {"int", 7}, {"text", 1.5f}, {"sci", -2000}, {"bad", -1}, {"empty", -1},
               {"t", 1},        {"f", 0},   {"n", 0},       {"obj", -1},    {"arr", -1}, {"missing", -1}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(RemoteConfig::GetFloat(c.key, -1), c.want) << c.key;
  RemoteConfig::ResetStatics();
}

// A fetch stores the reply's "config" for the next launch, an empty one
// included; a reply without it, or a failed one, leaves the stored copy.
class RemoteConfigFetch : public ServiceTest {};

TEST_F(RemoteConfigFetch, OnlyAReplyWithAConfigReplacesTheStoredCopy) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    bool stored;
    int next_launch;  // GetInt("GAME_OVER_SAVES", 9) at the next launch
  };
  // The order matters, because a case that stores nothing expects the value of an earlier one. An
  // empty object does replace the copy, so the saved 2 disappears and GetInt returns its default
  // 9; a null config leaves the 3 before it alone.
  const Case cases[] = {
      {"a config", 200, R"({"config": {"GAME_OVER_SAVES": 2}})", true, 2},
      {"no config", 200, R"({"status": "ok"})", false, 2},
      {"an error without config", 500, R"({"error": "down"})", false, 2},
      {"an empty config", 200, R"({"config": {}})", true, 9},
      {"a config again", 200, R"({"config": {"GAME_OVER_SAVES": 3}})", true, 3},
      {"a null config", 200, R"({"config": null})", false, 3},
  };
  // The handler reads this pointer at each request, so it must be set before a fetch starts. It is
  // declared ahead of the server so that it outlives it.
  const Case* current = nullptr;
  RecordingServer server([&](const httplib::Request&, httplib::Response& res) {
    res.status = current->status;
    res.set_content(current->body, "application/json");
  });
  Corvix::Network::EngineServiceClient client;
  ASSERT_TRUE(client.SetBaseUri(server.Url()));
  int before = 9;  // nothing stored yet
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current = &c;
    RemoteConfig::ResetStatics();
    EXPECT_EQ(RemoteConfig::GetInt("GAME_OVER_SAVES", 9), before) << "the copy of the launch before";
    engine::Task<bool> fetching = RemoteConfig::FetchAndStore(client);
    bool stored = false;
    // A fetch may report failure by returning false or by throwing; either one counts as nothing
    // stored.
    try {
      stored = Await(fetching);
    } catch (const std::exception&) {
      stored = false;
    }
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(server.seen().back().path, "/api/remote_config");
    // Dropping the copy in memory makes the next GetInt show what the fetch left in storage.
    RemoteConfig::ResetStatics();  // the next launch
    EXPECT_EQ(RemoteConfig::GetInt("GAME_OVER_SAVES", 9), c.next_launch);
    before = c.next_launch;
  }
  RemoteConfig::ResetStatics();
}

}  // namespace
}  // namespace didovi::test
