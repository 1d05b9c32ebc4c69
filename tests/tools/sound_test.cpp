// The generated sound effects, music loops and logger settings.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>

#include "resource_files.h"

namespace didovi::tools::test {
namespace {

// Every effect of the audio layer but "none", by its resource name.
const char* const kEffects[42] = {
    "additionalbutton", "additionalpopup", "alarm", "blockcollision", "blockcollisionrev", "blockmovement",
    "closepopup", "gameover", "moveblock", "moveblock2", "openhighscores", "opensettings", "playbutton",
    "releaseblock", "rowcleared", "settingstoggle", "warning", "_additionalbutton", "_breakerappears",
    "_breakerblockdestroy", "_closepopup", "_destroymonochromerow", "_destroyrow", "_destroythreerows",
    "_difficultyup", "_gameover", "_goodjob", "_moveblock", "_negativeblockappears", "_openhighscores",
    "_opensettings", "_playbutton", "_releaseblock", "_settingstoggle", "_shatterappears",
    "_shatterblockfulldestroy", "_shatterblocksingledestroy", "_startgame", "_touchblock", "_touchlockedblock",
    "_tripleblockappears", "_warning",
};

// The two fields have different scales: `peak` is in raw sample units up to 32768, `rms` is a
// fraction of full scale. A constant signal of 16384 gives peak 16384 and rms 0.5.
struct Level {
  int peak = 0;
  double rms = 0;
};
Level level(const WavInfo& w) {
  Level l;
  double sum = 0;
  for (int16_t s : w.samples) {
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    l.peak = std::max(l.peak, std::abs(int(s)));
    sum += double(s) * s;
  }
  // No samples give 0 instead of a division by zero.
  l.rms = w.samples.empty() ? 0 : std::sqrt(sum / double(w.samples.size())) / 32768.0;
  return l;
}

TEST(SoundEffects, EveryEffectIsAShortAudibleMonoClip) {
  // Holds each clip's complete samples, so two identical clips collapse into one entry and the
  // size falls below 42.
  std::set<std::vector<int16_t>> distinct;
  for (const char* name : kEffects) {
    SCOPED_TRACE(name);
    WavInfo w;
    ASSERT_TRUE(read_wav(resource(std::string("SoundFX/") + name + ".wav"), w));
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    EXPECT_TRUE(w.sample_rate == 44100 || w.sample_rate == 48000);
    // With one channel a sample is a frame, so count over rate is the length. At 44100 Hz the
    // lower limit of 0.03 seconds is 1323 samples.
    double seconds = double(w.samples.size()) / w.sample_rate;
    EXPECT_GE(seconds, 0.03);
    EXPECT_LE(seconds, 2.0);
    Level l = level(w);
    EXPECT_GT(l.peak, 8000) << "too quiet";
    // Strictly below the largest 16-bit value, so a clip that touches full scale on either side
    // fails.
    EXPECT_LT(l.peak, 32767) << "clipped";
    // Catches a clip that has one loud spike but is otherwise nearly silent, which the peak alone
    // would let through.
    EXPECT_GT(l.rms, 0.02);
    // Ends without a click.
    EXPECT_LT(std::abs(int(w.samples.back())), 600);
    distinct.insert(w.samples);
  }
  EXPECT_EQ(distinct.size(), 42u) << "two effects sound the same";
}

TEST(Music, FourLoopsLongerThanTheEndMargin) {
  for (const char* name : {"main_menu", "gameplay1", "gameplay2", "gameplay3"}) {
    SCOPED_TRACE(name);
    WavInfo w;
    ASSERT_TRUE(read_wav(resource(std::string("Music/") + name + ".wav"), w));
    EXPECT_EQ(w.channels, 1);
    EXPECT_GE(w.sample_rate, 22050);
    EXPECT_LE(w.sample_rate, 48000);
    EXPECT_GT(w.samples.size(), 22050u);
    // The length in seconds is the tighter limit: 8 seconds at the lowest allowed rate, 22050 Hz,
    // is already 176400 samples.
    double seconds = double(w.samples.size()) / w.sample_rate;
    EXPECT_GE(seconds, 8.0);
    EXPECT_LE(seconds, 20.0);
    // Music must be steadily louder than the 0.02 asked of an effect.
    EXPECT_GT(level(w).rms, 0.05);
    // The loop point is seamless: the last sample leads into the first.
    EXPECT_LT(std::abs(int(w.samples.back()) - int(w.samples.front())), 2500);
  }
}

TEST(LoggerSettings, EnablesTheLoggerWithValidFlagSets) {
  std::ifstream in(resource("logger_settings.json"));
  ASSERT_TRUE(in);
  // With exceptions turned off, malformed text yields a discarded value, which the next line turns
  // into a test failure.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  // Presence and type are asserted before any get() below, since reading a value as the wrong type
  // would throw.
  ASSERT_TRUE(j.contains("enabled") && j["enabled"].is_boolean());
  ASSERT_TRUE(j.contains("groups") && j["groups"].is_number_integer());
  ASSERT_TRUE(j.contains("level") && j["level"].is_number_integer());
  EXPECT_TRUE(j["enabled"].get<bool>());
  int groups = j["groups"].get<int>(), lv = j["level"].get<int>();
  // Clearing the six known bits must leave nothing: 48 (16 + 32) passes, 64 does not.
  EXPECT_EQ(groups & ~63, 0);  // Ungrouped 1 .. Purchasing 32
  EXPECT_EQ(lv & ~7, 0);       // Info 1, Warnings 2, Errors 4
  EXPECT_EQ(groups & 16, 16) << "the session base logs under System";
  // Both bits of 6 = 2 + 4 must be set, so levels 6 and 7 pass while 4 alone fails.
  EXPECT_EQ(lv & 6, 6) << "warnings and errors are written";
}

}  // namespace
}  // namespace didovi::tools::test
