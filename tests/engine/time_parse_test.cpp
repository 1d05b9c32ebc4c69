// Reading stored times back: the 7-digit round-trip form and its neighbours,
// by fixed rules.
#include <gtest/gtest.h>

#include <string>

#include "engine/time.h"

namespace {

using engine::DateTime;

// Checks DateTime::ParseIso8601 against a table of good and bad texts, then against what ToIso8601
// writes. Ticks count UTC time from 1970 at 10,000,000 a second, and the offset is kept beside
// them without being added in. The first test pins down the accepted form, the second that writer
// and reader agree.
TEST(TimeParse, ReadsTheRoundTripFormAndRejectsEverythingElse) {
  // 2026-12-17T18:22:24Z is 1797531744 s after the epoch.
  constexpr int64_t kBase = 1797531744LL * 10000000;
  struct Case {
    const char* text;
    bool ok;
    int64_t ticks;  // UTC
    // Minutes ahead of UTC, negative when behind: 13:52:24-04:30 gives -270, and its ticks are
    // those of 18:22:24Z.
    int offset;
  };
  // Fraction digits count from the left, so ".5" is 5000000 ticks and not 5.
  const Case cases[] = {
      {"2026-12-17T18:22:24.1234567Z", true, kBase + 1234567, 0},
      {"2026-12-17T18:22:24Z", true, kBase, 0},
      {"2026-12-17T18:22:24.5Z", true, kBase + 5000000, 0},
      {"2026-12-17T20:22:24.1234567+02:00", true, kBase + 1234567, 120},
      {"2026-12-17T13:52:24.0000000-04:30", true, kBase, -270},
      {"2024-02-29T00:00:00Z", true, 1709164800LL * 10000000, 0},
      {"1970-01-01T00:00:00.0000001Z", true, 1, 0},
      {"2025-02-29T00:00:00Z", false, 0, 0},           // not a leap year
      {"2026-13-01T00:00:00Z", false, 0, 0},
      {"2026-12-17T24:00:00Z", false, 0, 0},
      {"2026-12-17T18:22:24.12345678Z", false, 0, 0},  // eight digits
      {"2026-12-17T18:22:24.Z", false, 0, 0},
      {"2026-12-17 18:22:24Z", false, 0, 0},
      {"17.12.2026 18:22:24", false, 0, 0},            // a culture's own form
      {"2026-12-17T18:22:24,1234567Z", false, 0, 0},   // decimal comma
      {"2026-12-17T18:22:24ZZ", false, 0, 0},
      {"2026-12-17T18:22:24+2:00", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Start values that no good case expects, so both a missed write and a write on failure show
    // up.
    DateTime t{42, 7};
    ASSERT_EQ(DateTime::ParseIso8601(c.text, t), c.ok);
    if (!c.ok) {
      EXPECT_EQ(t.ticks, 42);  // untouched
      continue;
    }
    EXPECT_EQ(t.ticks, c.ticks);
    EXPECT_EQ(t.offset_minutes, c.offset);
  }
}

TEST(TimeParse, WhatTheWriterWritesReadsBackToTheSameTick) {
  // The epoch itself, the last tick of a second, and the first tick after midnight on 2000-02-29.
  // The epoch with offset -330 has a local time in 1969, so the writer must cope with local times
  // before 1970.
  for (int64_t ticks : {int64_t{0}, int64_t{1797531744LL * 10000000 + 9999999}, int64_t{951782400LL * 10000000 + 1}}) {
    for (int offset : {0, 60, -330}) {
      const DateTime written{ticks, offset};
      DateTime read;
      ASSERT_TRUE(DateTime::ParseIso8601(written.ToIso8601(), read)) << written.ToIso8601();
      EXPECT_EQ(read.ticks, ticks);
      EXPECT_EQ(read.offset_minutes, offset);
    }
  }
}

}  // namespace
