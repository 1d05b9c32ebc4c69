// The settings file: fields by component, absent ones kept, wrong types and
// unknown members reported once each.
#include "engine/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"

namespace {

// Loads JSON text into SettingsFile, applies it to a Tracker that starts with known values, and
// checks which fields changed and what was logged. The loaded text is static state shared by all
// tests, so a Captured is made before each load, and its destructor clears the text and takes the
// log hook away. Apply has to run before ReportUnused, which counts the members that no Apply
// asked for.
struct Captured {
  std::vector<std::string> errors;
  Captured() {
    // The hook holds a pointer to this object, so it must be gone before the object is. Lines
    // below or above the Error level are not counted.
    engine::log::SetHook([this](engine::log::Level l, std::string_view m) {
      if (l == engine::log::Level::Error) errors.emplace_back(m);
    });
  }
  ~Captured() {
    engine::log::SetHook({});
    engine::SettingsFile::Clear();
  }
};

// One field for each kind of value under test. The defaults differ from the values in the texts,
// so a field that was replaced can be told from one that was kept.
struct Tracker {
  std::string ServerUrl = "built-in";
  bool UseBinaryQueue = true;
  int32_t BatchSize = 50;
  float Delay = 1.5f;
  std::vector<std::string> Trackers{"a"};
};

// The component name must match the top-level member of the JSON. Apply writes through the
// pointers, so t must be alive during the call.
void ApplyTracker(Tracker& t) {
  engine::SettingsFile::Apply("CorvixAnalyticsTracker", {{"ServerUrl", &t.ServerUrl},
                                                         {"UseBinaryQueue", &t.UseBinaryQueue},
                                                         {"BatchSize", &t.BatchSize},
                                                         {"Delay", &t.Delay},
                                                         {"Trackers", &t.Trackers}});
}

TEST(SettingsFile, FieldsPresentReplaceBuiltInOnesAndAbsentOnesStay) {
  Captured log;
  ASSERT_TRUE(engine::SettingsFile::LoadText(
      R"({"CorvixAnalyticsTracker": {"ServerUrl": "http://127.0.0.1:8080/", "BatchSize": 7, "Trackers": ["x", "y"]}})"));
  Tracker t;
  ApplyTracker(t);
  EXPECT_EQ(t.ServerUrl, "http://127.0.0.1:8080/");
  EXPECT_EQ(t.BatchSize, 7);
  EXPECT_EQ(t.Trackers, (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(t.UseBinaryQueue);
  EXPECT_FLOAT_EQ(t.Delay, 1.5f);
  EXPECT_EQ(engine::SettingsFile::ReportUnused(), 0);
  EXPECT_TRUE(log.errors.empty());
}

TEST(SettingsFile, WrongTypesKeepTheBuiltInValueWithOneLineEach) {
  // Near misses rather than plain nonsense: 2.5 must not be cut to 2, 4294967296 is 2^32 and would
  // wrap to 0 in an int32_t, 1e300 is beyond float's range, and one bad element rejects the whole
  // list instead of leaving "x".
  struct Case {
    const char* json;
  } cases[] = {
      {R"({"CorvixAnalyticsTracker": {"ServerUrl": 5}})"},
      {R"({"CorvixAnalyticsTracker": {"UseBinaryQueue": "no"}})"},
      {R"({"CorvixAnalyticsTracker": {"BatchSize": 2.5}})"},
      {R"({"CorvixAnalyticsTracker": {"BatchSize": 4294967296}})"},
      {R"({"CorvixAnalyticsTracker": {"Delay": 1e300}})"},
      {R"({"CorvixAnalyticsTracker": {"Trackers": ["x", 1]}})"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so the error count starts at zero and the last text is gone.
    Captured log;
    ASSERT_TRUE(engine::SettingsFile::LoadText(c.json)) << c.json;
    Tracker t;
    ApplyTracker(t);
    EXPECT_EQ(t.ServerUrl, "built-in") << c.json;
    EXPECT_TRUE(t.UseBinaryQueue) << c.json;
    EXPECT_EQ(t.BatchSize, 50) << c.json;
    EXPECT_FLOAT_EQ(t.Delay, 1.5f) << c.json;
    EXPECT_EQ(t.Trackers, (std::vector<std::string>{"a"})) << c.json;
    EXPECT_EQ(log.errors.size(), 1u) << c.json;
  }
}

TEST(SettingsFile, UnknownComponentsAndFieldsAreReported) {
  Captured log;
  ASSERT_TRUE(engine::SettingsFile::LoadText(
      R"({"CorvixAnalyticsTracker": {"ServerUrl": "u", "ServerURL": "typo"}, "NoSuchThing": {}})"));
  Tracker t;
  ApplyTracker(t);
  // ServerURL differs from ServerUrl in case alone and still counts as unknown, as does the
  // component nobody applied.
  EXPECT_EQ(engine::SettingsFile::ReportUnused(), 2);
  ASSERT_EQ(log.errors.size(), 2u);
  EXPECT_NE(log.errors[0].find("ServerURL"), std::string::npos);
  EXPECT_NE(log.errors[1].find("NoSuchThing"), std::string::npos);
}

TEST(SettingsFile, ATextThatIsNotAnObjectLeavesEveryBuiltInValue) {
  // Nothing at all, an array, an object cut short and a bare string.
  for (const char* text : {"", "[1,2]", "{\"a\": ", "\"x\""}) {
    Captured log;
    EXPECT_FALSE(engine::SettingsFile::LoadText(text));
    Tracker t;
    // Applying after a failed load must change nothing and add no second error line.
    ApplyTracker(t);
    EXPECT_EQ(t.ServerUrl, "built-in");
    EXPECT_EQ(log.errors.size(), 1u) << text;
  }
}

TEST(SettingsFile, AMissingFileIsOneErrorLine) {
  Captured log;
  EXPECT_FALSE(engine::SettingsFile::Load("/nonexistent/didovi-settings.json"));
  EXPECT_EQ(log.errors.size(), 1u);
  // An empty path counts as success, unlike a path with no file behind it.
  EXPECT_TRUE(engine::SettingsFile::Load(""));
}

}  // namespace
