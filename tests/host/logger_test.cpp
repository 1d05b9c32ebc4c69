// The services' logger: which lines pass the settings asset and the stored
// switch, the line's text, and what happens without (or with a damaged) asset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "host/logger.h"
#include "support/temp_dir.h"

namespace didovi {
namespace {

// Runs the logger against a settings asset in a temporary resource folder and reads back the lines
// it hands to the engine log. The fixture points the resource root there, empties the preferences
// and hooks the log, so a test shapes the outcome through the JSON asset and the stored switch.
// Resource root, preferences, hook and the logger's loaded settings are shared by the whole
// process, so TearDown resets them for the next test. After a change to the asset, the resource
// cache is cleared before the logger reloads, or the old text could be read again.
struct Line {
  engine::log::Level level;
  std::string text;
};

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::MakeTempDir("logger-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    old_root_ = engine::Resources::root();
    engine::Resources::SetRoot(dir_.string());
    engine::Resources::ClearCache();
    // A switch left at 1 by another test would let lines through that the filter should stop.
    engine::Prefs::DeleteAll();
    Logger::ReloadSettings();
    // The hook goes in last, so lines_ starts without anything the setup itself logs. The view is
    // copied into a string because its text need not outlive the call.
    engine::log::SetHook([this](engine::log::Level l, std::string_view m) { lines_.push_back({l, std::string(m)}); });
  }
  void TearDown() override {
    // The hook captures this fixture, so it goes before the steps that could still log and before
    // lines_ is destroyed.
    engine::log::SetHook({});
    engine::Prefs::DeleteAll();
    engine::Resources::SetRoot(old_root_);
    engine::Resources::ClearCache();
    // The logger reloads once the old root is back and the cache is empty, so no settings from
    // this test's folder stay in use.
    Logger::ReloadSettings();
    std::filesystem::remove_all(dir_);
  }
  void WriteSettings(const std::string& json) {
    // The temporary stream closes at the end of this statement, so the whole text is written
    // before the reload.
    std::ofstream(dir_ / "logger_settings.json") << json;
    engine::Resources::ClearCache();
    Logger::ReloadSettings();
  }
  int Count(engine::log::Level level, const std::string& part) const {
    int n = 0;
    for (const Line& l : lines_)
      if (l.level == level && l.text.find(part) != std::string::npos) ++n;
    return n;
  }

  std::filesystem::path dir_;
  std::string old_root_;
  std::vector<Line> lines_;
};

struct FilterCase {
  const char* name;
  const char* settings;
  int ignore;  // stored "IgnoreLoggerSettings"
  LogGroups group;
  LogLevel level;
  bool written;
};

// Groups and levels are bit masks, and a line needs its bit in both: level 4 lets Errors through
// and stops Info. Rows single out one condition. With groups 63 and level 7 but enabled false, the
// flag alone blocks the error; with groups 1 and the switch at 2, the System line would pass if
// any nonzero switch counted as on.
TEST_F(LoggerTest, WritesALineOnlyWhenGroupAndLevelAreActiveOrTheSwitchIsOn) {
  const FilterCase cases[] = {
      {"advertising warning passes", R"({"enabled": true, "groups": 4, "level": 3})", 0, LogGroups::Advertising,
       LogLevel::Warnings, true},
      {"system info blocked by groups", R"({"enabled": true, "groups": 4, "level": 3})", 0, LogGroups::System,
       LogLevel::Info, false},
      {"disabled but switch on", R"({"enabled": false, "groups": 0, "level": 0})", 1, LogGroups::System,
       LogLevel::Info, true},
      {"disabled, switch off", R"({"enabled": false, "groups": 63, "level": 7})", 0, LogGroups::System,
       LogLevel::Errors, false},
      {"errors only blocks info", R"({"enabled": true, "groups": 63, "level": 4})", 0, LogGroups::Ungrouped,
       LogLevel::Info, false},
      {"errors only passes errors", R"({"enabled": true, "groups": 63, "level": 4})", 0, LogGroups::Ungrouped,
       LogLevel::Errors, true},
      {"switch at 2 is off", R"({"enabled": true, "groups": 1, "level": 7})", 2, LogGroups::System,
       LogLevel::Info, false},
      {"debug off at the usual levels", R"({"enabled": true, "groups": 63, "level": 7})", 0, LogGroups::Ungrouped,
       LogLevel::Debug, false},
      {"debug bit passes debug", R"({"enabled": true, "groups": 63, "level": 8})", 0, LogGroups::Ungrouped,
       LogLevel::Debug, true},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.settings);
    engine::Prefs::SetInt("IgnoreLoggerSettings", c.ignore);
    lines_.clear();
    const std::string msg = std::string("case ") + c.name;
    if (c.level == LogLevel::Info) Logger::Log(msg, c.group);
    if (c.level == LogLevel::Warnings) Logger::LogWarning(msg, c.group);
    if (c.level == LogLevel::Errors) Logger::LogError(msg, c.group);
    if (c.level == LogLevel::Debug) Logger::LogDebug(msg, c.group);
    // Debug lines are expected at the engine's Info level, so they are counted there.
    const engine::log::Level want = c.level == LogLevel::Info || c.level == LogLevel::Debug
                                        ? engine::log::Level::Info
                                    : c.level == LogLevel::Warnings ? engine::log::Level::Warning
                                                                    : engine::log::Level::Error;
    EXPECT_EQ(Count(want, msg), c.written ? 1 : 0);
  }
}

TEST_F(LoggerTest, LineCarriesDateGroupAndMessage) {
  WriteSettings(R"({"enabled": true, "groups": 63, "level": 7})");
  Logger::Log("hello", LogGroups::System);
  ASSERT_EQ(lines_.size(), 1u);
  // The date differs from run to run, so the checks cover its opening bracket and the text that
  // follows it.
  const std::string& t = lines_[0].text;
  EXPECT_EQ(t.front(), '[');
  EXPECT_NE(t.find("]-[System]: hello"), std::string::npos) << t;
  // 5 is 1 + 4, two group bits, so the name lists both groups.
  EXPECT_EQ(Logger::GroupName(static_cast<LogGroups>(5)), "Ungrouped, Advertising");
}

// The folder stays empty here. The hook is set after SetUp's reload and still has to see the
// warning, so the asset must be looked up at the first logged line, not by the reload.
TEST_F(LoggerTest, MissingSettingsWarnOnceAndLogEverything) {
  Logger::Log("first", LogGroups::Purchasing);
  Logger::LogWarning("second", LogGroups::UI);
  EXPECT_EQ(Count(engine::log::Level::Warning, "Logger: no \"logger_settings\""), 1);
  EXPECT_EQ(Count(engine::log::Level::Info, "first"), 1);
  EXPECT_EQ(Count(engine::log::Level::Warning, "second"), 1);
}

TEST_F(LoggerTest, DamagedSettingsWarnOnceAndLogEverything) {
  // Cut-off JSON, an array in place of an object, a string in place of a number, and a groups
  // value above 63.
  const char* damaged[] = {"{\"enabled\": tru", "[1, 2]", R"({"enabled": true, "groups": "all", "level": 7})",
                           R"({"enabled": true, "groups": 99, "level": 7})"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // The reload also renews the warning: the two lines of a row share one, and the next row
    // expects its own.
    WriteSettings(text);
    lines_.clear();
    Logger::Log("one", LogGroups::Gameplay);
    Logger::Log("two", LogGroups::Gameplay);
    EXPECT_EQ(Count(engine::log::Level::Warning, "damaged"), 1);
    EXPECT_EQ(Count(engine::log::Level::Info, "one"), 1);
    EXPECT_EQ(Count(engine::log::Level::Info, "two"), 1);
  }
}

TEST_F(LoggerTest, SwitchOnNeverLoadsTheAsset) {
  // With no asset in the folder, a lookup would log the missing-settings warning, so its absence
  // shows that the switch is read first.
  engine::Prefs::SetInt("IgnoreLoggerSettings", 1);
  Logger::Log("free", LogGroups::System);
  EXPECT_EQ(Count(engine::log::Level::Warning, "Logger: no"), 0);
  EXPECT_EQ(Count(engine::log::Level::Info, "free"), 1);
  Logger::SetIgnoreSettings(false);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(engine::Prefs::GetInt("IgnoreLoggerSettings", -1), 0);
}

}  // namespace
}  // namespace didovi
