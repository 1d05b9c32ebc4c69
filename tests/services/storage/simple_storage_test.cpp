// Simple storage: files per key, the envelope, defaults for every damage,
// atomic writes, and keys that cannot leave the storage folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/files.h"
#include "engine/time.h"
#include "services/storage/simple_storage.h"
#include "support/service_fixture.h"

using namespace Corvix;
namespace fs = std::filesystem;

namespace {

using Config = std::map<std::string, nlohmann::json>;

// Checks keyed JSON storage both through its own calls and by looking at the files on disk, then
// the date and JSON text functions it builds on. The storage tests share one SimpleStorage
// instance and run on a manual clock, which makes saved times exact and lets a test age a stored
// value without waiting. Damaged files are planted directly at a key's path, past Save, and then
// loaded the normal way. The date and text tests need no fixture and call JSON directly.
class SimpleStorageTest : public didovi::test::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // The fraction .1200000 ends in zeros so that the envelope test can see them dropped from
    // savedAt.
    clock_.utc = *JSON::ParseDate("2024-05-07T10:20:30.1200000Z");
    // The clock is handed over by address, so a later clock_.Advance moves the time that storage
    // sees.
    engine::Time::SetClock(&clock_);
  }
  SimpleStorage& storage() { return SimpleStorage::Instance(); }
  // Binary mode keeps the bytes as they are on disk; a file that cannot be opened reads as empty
  // text.
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Creates the parent folders first, since an ofstream does not. The stream is a temporary, so
  // the text is flushed and closed by the end of the statement, before the test loads it.
  void Write(const std::string& key, const std::string& text) {
    fs::create_directories(fs::path(storage().FilePathForKey(key)).parent_path());
    std::ofstream(storage().FilePathForKey(key), std::ios::binary) << text;
  }
  engine::ManualClock clock_;
};

TEST_F(SimpleStorageTest, SaveWritesTheEnvelopeUnderTheKeysPath) {
  EXPECT_EQ(storage().SavePath, engine::Files::PersistentDataPath() + "/SimpleStorage");
  EXPECT_EQ(storage().FilePathForKey("CVXAnalytics/remote_config"),
            storage().SavePath + "/CVXAnalytics/remote_config.json");
  storage().Save("CVXAnalytics/remote_config", Config{{"SV_SPEED", 3}, {"name", "x"}});
  // The whole text can be compared because std::map fixes the key order: "SV_SPEED" sorts before
  // "name", upper case coming first.
  EXPECT_EQ(Read(storage().FilePathForKey("CVXAnalytics/remote_config")),
            R"({"value":{"SV_SPEED":3,"name":"x"},"savedAt":"2024-05-07T10:20:30.12Z"})");
  auto back = storage().InternalLoad<std::optional<Config>>("CVXAnalytics/remote_config", std::nullopt);
  ASSERT_TRUE(back.value.has_value());
  EXPECT_EQ(back.value->at("SV_SPEED"), 3);
  EXPECT_EQ(back.savedAt.ticks, clock_.utc.ticks);
  // No temp file is left beside it.
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(storage().SavePath)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(SimpleStorageTest, EveryUnreadableFileGivesTheDefaultAndNullGivesNone) {
  const Config fallback{{"default", true}};
  EXPECT_EQ(storage().Load<Config>("never/saved", fallback), fallback);
  // An optional type tells two outcomes apart. Text that is not a usable envelope gives the
  // caller's default, and a bare null is one of these; a good envelope whose value is null or
  // absent gives an empty optional.
  struct Case {
    const char* text;
    bool none;  // a missing value rather than the default
  } cases[] = {
      {"", false},
      {"null", false},
      {"{", false},
      {"[1,2]", false},
      {R"({"value":"text","savedAt":"2024-05-07T10:20:30Z"})", false},
      {R"({"value":{},"savedAt":"yesterday"})", false},
      {"\xEF\xBB\xBF" R"({"value":{"a":1},"savedAt":"2024-05-07T10:20:30Z"})", false},  // read: it is valid
      {R"({"value":null,"savedAt":"2024-05-07T10:20:30Z"})", true},
      {R"({"savedAt":"2024-05-07T10:20:30Z"})", true},
  };
  for (const Case& c : cases) {
    Write("k", c.text);
    auto got = storage().Load<std::optional<Config>>("k", fallback);
    if (c.none) {
      EXPECT_FALSE(got.has_value()) << c.text;
    } else if (std::string(c.text).find("\"a\":1") != std::string::npos) {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(got->at("a"), 1);
    } else {
      EXPECT_EQ(got, fallback) << c.text;
    }
  }
  // The key still holds the last case's text, dated 2024-05-07 but without a value. An int cannot
  // be empty, so the load reports MinDate instead of the file's date, which makes the result look
  // as old as possible.
  EXPECT_EQ(storage().InternalLoad<int>("k", 5).savedAt.ticks, JSON::MinDate().ticks);
  EXPECT_EQ(JSON::RoundTripDate(JSON::MinDate()), "0001-01-01T00:00:00.0000000Z");
}

TEST_F(SimpleStorageTest, SaveReplacesWholeAndDeleteRemoves) {
  storage().Save("a/b/c", std::string(5000, 'x'));
  // The second text is far shorter than the first, so any bytes left over from the 5000 would
  // spoil the envelope.
  storage().Save("a/b/c", std::string("short"));
  EXPECT_EQ(storage().Load<std::string>("a/b/c", "none"), "short");
  storage().Delete("a/b/c");
  EXPECT_FALSE(fs::exists(storage().FilePathForKey("a/b/c")));
  storage().Delete("a/b/c");  // gone already: nothing to do
  // Gives DeleteAll something to remove; it takes away the folder itself, not just the files in
  // it.
  storage().Save("x", 1);
  storage().DeleteAll();
  EXPECT_FALSE(fs::exists(storage().SavePath));
}

TEST_F(SimpleStorageTest, KeysCannotNameAFileOutsideTheFolder) {
  // Where "../outside" would land if it were simply joined to a SimpleStorage folder inside dir_.
  const std::string outside = dir_ + "/outside.json";
  for (const char* key : {"../outside", "../../etc/x", "/etc/passwd", "a//b", "a/./b", "a/..", ".", "", "a\\..\\b",
                          "a/"}) {
    EXPECT_EQ(storage().FilePathForKey(key), "") << key;
    // A refused key throws from Save and Delete, where a silent return would hide that nothing
    // happened, while Load answers with the default as it does for any unreadable file.
    EXPECT_THROW(storage().Save(key, 1), StorageError) << key;
    EXPECT_THROW(storage().Delete(key), StorageError) << key;
    EXPECT_EQ(storage().Load<int>(key, 7), 7) << key;
  }
  EXPECT_FALSE(fs::exists(outside));
  // Keys such as "a/./b" and "a/.." start with a harmless name, so this shows that the refusal
  // comes before any folder is created.
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "SimpleStorage" / "a"));
  EXPECT_TRUE(Logged("SimpleStorage: refusing the key \"../outside\""));
  // Dots are refused only when "." or ".." is a whole segment; inside a longer name they are
  // allowed.
  EXPECT_NE(storage().FilePathForKey("ok.name/with-dots..in/it"), "");
}

TEST_F(SimpleStorageTest, SaveThatCannotWriteThrowsAndLeavesTheOtherFiles) {
  storage().Save("k", 1);
  fs::create_directories(storage().FilePathForKey("blocked"));  // the file's name is taken by a folder
  EXPECT_THROW(storage().Save("blocked", 2), StorageError);
  EXPECT_EQ(storage().Load<int>("k", 0), 1);
  // A folder where the file should be counts as unreadable on load, so the default comes back
  // without a throw.
  EXPECT_EQ(storage().Load<int>("blocked", 0), 0);
}

TEST_F(SimpleStorageTest, LoadWithFetchUsesAFreshCopyAndRefetchesAStaleOne) {
  int fetches = 0;
  // Returns 41, then 42, so each value tells which fetch it came from.
  auto fetch = [&]() -> engine::Task<int> {
    ++fetches;
    co_return 40 + fetches;
  };
  // The unreachable co_return is what makes this lambda a coroutine; the throw then happens in the
  // task's body, not in a plain function call.
  auto failing = []() -> engine::Task<int> {
    throw std::runtime_error("offline");
    co_return 0;
  };
  using namespace std::chrono_literals;
  EXPECT_EQ(Await(storage().LoadWithFetch<int>("c", fetch, 60s)), 41);  // nothing stored
  EXPECT_EQ(Await(storage().LoadWithFetch<int>("c", fetch, 60s)), 41);  // fresh
  // One second more than the 60 s limit, which makes the stored 41 stale.
  clock_.Advance(61);
  EXPECT_EQ(Await(storage().LoadWithFetch<int>("c", fetch, 60s)), 42);  // stale: fetched and stored
  EXPECT_EQ(storage().Load<int>("c", 0), 42);
  // The 42 was saved after the first advance, so its age starts from there and needs another 61
  // seconds to go stale.
  clock_.Advance(61);
  EXPECT_EQ(Await(storage().LoadWithFetch<int>("c", failing, 60s)), 42);  // fetch failed: the stored one
  // The fresh read did not call fetch, and the failing one does not count here.
  EXPECT_EQ(fetches, 2);
}

TEST(JsonDates, WriterFormDropsTrailingZerosRoundTripKeepsSeven) {
  // Seven fraction digits are single ticks of 100 ns. Both forms keep the offset as it was read,
  // and a text without a zone is written back with Z.
  struct Case {
    const char* in;
    const char* writer;
    const char* round_trip;
  } cases[] = {
      {"2024-05-07T10:20:30.1234567Z", "2024-05-07T10:20:30.1234567Z", "2024-05-07T10:20:30.1234567Z"},
      {"2024-05-07T10:20:30.12Z", "2024-05-07T10:20:30.12Z", "2024-05-07T10:20:30.1200000Z"},
      {"2024-05-07T10:20:30Z", "2024-05-07T10:20:30Z", "2024-05-07T10:20:30.0000000Z"},
      {"2024-02-29T23:59:59.0000001+02:00", "2024-02-29T23:59:59.0000001+02:00",
       "2024-02-29T23:59:59.0000001+02:00"},
      {"2024-05-07T10:20:30", "2024-05-07T10:20:30Z", "2024-05-07T10:20:30.0000000Z"},
      {"2000-02-29T12:00:00Z", "2000-02-29T12:00:00Z", "2000-02-29T12:00:00.0000000Z"},  // a leap century
  };
  for (const Case& c : cases) {
    auto t = JSON::ParseDate(c.in);
    ASSERT_TRUE(t) << c.in;
    EXPECT_EQ(JSON::WriterDate(*t), c.writer) << c.in;
    EXPECT_EQ(JSON::RoundTripDate(*t), c.round_trip) << c.in;
  }
  // Ticks are compared in UTC: 12:20:30.5 at +02:00 is the same instant as 10:20:30.5Z, although
  // the two are written differently.
  EXPECT_EQ(JSON::ParseDate("2024-05-07T12:20:30.5+02:00")->ticks, JSON::ParseDate("2024-05-07T10:20:30.5Z")->ticks);
  // Among these are a date without a time, a point with no digits after it, text after the zone, a
  // space in place of the T, and year zero.
  for (const char* bad : {"", "2024-05-07", "2023-02-29T00:00:00Z", "1900-02-29T00:00:00Z", "2024-13-01T00:00:00Z", "2024-05-07T10:20:30.Z",
                          "2024-05-07T10:20:30Zjunk", "2024-05-07 10:20:30Z", "0000-01-01T00:00:00Z"})
    EXPECT_FALSE(JSON::ParseDate(bad)) << bad;
}

// Which calendar dates a date text may name: the first and last day of each
// month's edge, the leap years by the four-, hundred- and four-hundred-year
// rules, and the first year.
TEST(JsonDates, OnlyDaysOfTheCalendarAreRead) {
  struct Case {
    const char* date;
    bool valid;
  };
  const Case cases[] = {
      {"0001-01-01", true},  {"2024-01-01", true},  {"2024-01-31", true},  {"2024-01-32", false},
      {"2024-01-00", false}, {"2024-00-10", false}, {"2024-12-31", true},  {"2024-13-01", false},
      {"2024-04-30", true},  {"2024-04-31", false}, {"2024-06-31", false}, {"2024-09-31", false},
      {"2024-11-31", false}, {"2024-03-31", true},  {"2024-02-29", true},  {"2024-02-30", false},
      {"2023-02-28", true},  {"2023-02-29", false}, {"1900-02-29", false}, {"2000-02-29", true},
      {"2000-02-30", false},
  };
  for (const Case& c : cases) {
    // The time is the same midnight for every case, so only the calendar date decides the result.
    const std::string text = std::string(c.date) + "T00:00:00Z";
    EXPECT_EQ(JSON::ParseDate(text).has_value(), c.valid) << text;
  }
  // Each month's last day, and the day after it that does not exist.
  const int last_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};  // of 2023
  for (int m = 1; m <= 12; ++m) {
    char last[32], after[32];
    std::snprintf(last, sizeof last, "2023-%02d-%02dT00:00:00Z", m, last_days[m - 1]);
    // One past the last day: for February 2023 this is the 29th, for April the 31st.
    std::snprintf(after, sizeof after, "2023-%02d-%02dT00:00:00Z", m, last_days[m - 1] + 1);
    EXPECT_TRUE(JSON::ParseDate(last).has_value()) << last;
    EXPECT_FALSE(JSON::ParseDate(after).has_value()) << after;
  }
}

// Every month's last day and the next month's first lie one day apart, and
// the calendar is anchored: ticks (100 ns) count from 1970-01-01, which lies
// 719162 days after 0001-01-01.
TEST(JsonDates, ConsecutiveDaysAreOneDayApartAcrossEveryMonth) {
  // 24 * 60 * 60 seconds of 10,000,000 ticks each.
  const int64_t kDay = 864000000000;
  EXPECT_EQ(JSON::ParseDate("1970-01-01T00:00:00Z")->ticks, 0);
  EXPECT_EQ(JSON::ParseDate("0001-01-01T00:00:00Z")->ticks, -719162 * kDay);
  const int last_days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};  // of 2024
  for (int m = 1; m <= 12; ++m) {
    char last[32], first[32];
    std::snprintf(last, sizeof last, "2024-%02d-%02dT00:00:00Z", m, last_days[m - 1]);
    // December wraps to the first of January 2025; every other month goes to the next one in 2024.
    std::snprintf(first, sizeof first, "%04d-%02d-01T00:00:00Z", m == 12 ? 2025 : 2024, m == 12 ? 1 : m + 1);
    const auto a = JSON::ParseDate(last), b = JSON::ParseDate(first);
    ASSERT_TRUE(a && b) << last;
    EXPECT_EQ(b->ticks - a->ticks, kDay) << last << " to " << first;
    // The first 19 characters run up to the seconds, without the Z, so the seven zeros can be put
    // in before it.
    EXPECT_EQ(JSON::RoundTripDate(*a), std::string(last).substr(0, 19) + ".0000000Z");
  }
}

TEST(JsonText, InvalidUtf8IsReplacedNotThrown) {
  // The literal is split after \xff because a following b would be read as another hex digit. The
  // bad byte comes out as EF BF BD, the UTF-8 form of U+FFFD.
  EXPECT_EQ(JSON::Dump(Json{{"m", std::string("a\xff" "b")}}), "{\"m\":\"a\xEF\xBF\xBD" "b\"}");
  EXPECT_EQ(JSON::Serialize(std::map<std::string, int>{{"b", 1}, {"a", 2}}), R"({"a":2,"b":1})");
  // A value of the wrong type and broken syntax both surface as JsonError, so a caller has one
  // type to catch.
  EXPECT_THROW(JSON::Deserialize<int>("\"x\""), JsonError);
  EXPECT_THROW(JSON::Deserialize<int>("{"), JsonError);
  EXPECT_EQ(JSON::Deserialize<int>("\xEF\xBB\xBF" "12"), 12);
}

}  // namespace
