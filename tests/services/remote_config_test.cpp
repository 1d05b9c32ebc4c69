// Remote configuration: integer values from the cached copy, by kind of JSON value.
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "services/storage/remote_config.h"

namespace didovi::test {
namespace {

TEST(RemoteConfigGetInt, Conversions) {
  Corvix::RemoteConfig::ResetStatics();
  EXPECT_EQ(Corvix::RemoteConfig::GetInt("A", 9), 9) << "no cached copy";
  Corvix::RemoteConfig::SetCachedCopy(std::map<std::string, nlohmann::json>{
      {"f1", 7.5}, {"f2", 6.5}, {"s1", " 12 "}, {"s2", "12.5"}, {"n", nullptr}, {"t", true},
      {"big", 5000000000LL}, {"neg", "-4"}, {"obj", nlohmann::json::object()}});
  struct Case {
    const char* key;
    int want;
  } cases[] = {{"f1", 8}, {"f2", 6}, {"s1", 12}, {"s2", -1}, {"n", 0}, {"t", 1}, {"big", -1}, {"neg", -4},
               {"obj", -1}, {"missing", -1}};
  for (const Case& c : cases) EXPECT_EQ(Corvix::RemoteConfig::GetInt(c.key, -1), c.want) << c.key;
  Corvix::RemoteConfig::ResetStatics();
}
}  // namespace
}  // namespace didovi::test
