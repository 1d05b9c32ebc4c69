// time.h - engine time.
//
// All time comes from one Clock: the real one (steady clock for elapsed time,
// system clock for the date) or a ManualClock that tests and deterministic
// headless runs advance by hand. The engine loop calls Time::BeginFrame once
// per frame, which fixes deltaTime for the whole frame.
//
//   Time::deltaTime()              seconds since the previous frame (0 in the first)
//   Time::realtimeSinceStartup()   seconds since the engine started, read live
//   Time::frameCount()             frames begun so far
//   Time::NowUtc() / NowLocal()    calendar time, 100 ns resolution
//   Time::targetFrameRate          frames per second the loop aims at (-1: none)
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A point in calendar time: 100 ns ticks since 1970-01-01 UTC, plus the
// offset of the local zone it is shown in (0 for UTC).
struct DateTime {
  int64_t ticks = 0;            // 100 ns units since the Unix epoch, UTC
  int32_t offset_minutes = 0;   // local offset from UTC
  // Broken-down fields in the DateTime's own zone.
  int Year() const;
  int Month() const;   // 1..12
  int Day() const;     // 1..31
  int Hour() const;
  int Minute() const;
  int Second() const;
  int DayOfYear() const;  // 1..366
  int64_t FractionTicks() const;  // 0..9,999,999 within the second
  // "2026-12-26T09:04:03.1234567Z" for UTC, "...+02:00" otherwise.
  std::string ToIso8601() const;
  // Reads that form back by fixed rules, whatever the device's language:
  // "yyyy-MM-ddTHH:mm:ss", then optionally '.' and 1 to 7 digits, then 'Z',
  // "+hh:mm", "-hh:mm" or nothing (a local time, at the zone's offset now).
  // False, with `out` untouched, for anything else (a field out of range, a
  // missing or extra character).
  static bool ParseIso8601(std::string_view text, DateTime& out);
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Seconds() = 0;   // monotonic
  virtual DateTime UtcNow() = 0;
  virtual int32_t LocalOffsetMinutes() = 0;
};

class RealClock : public Clock {
 public:
  double Seconds() override;
  DateTime UtcNow() override;
  int32_t LocalOffsetMinutes() override;
};

class ManualClock : public Clock {
 public:
  double seconds = 0;
  DateTime utc{};
  int32_t offset_minutes = 0;
  void Advance(double s) {
    seconds += s;
    utc.ticks += static_cast<int64_t>(s * 1e7);
  }
  double Seconds() override { return seconds; }
  DateTime UtcNow() override { return utc; }
  int32_t LocalOffsetMinutes() override { return offset_minutes; }
};

class Time {
 public:
  static float deltaTime();
  static double realtimeSinceStartup();
  static int64_t frameCount();
  static DateTime NowUtc();
  static DateTime NowLocal();

  static int targetFrameRate;

  // Engine side.
  static void SetClock(Clock* clock);  // nullptr: the real clock
  static Clock& clock();
  static void Start();                  // startup = now, frame count 0
  static void BeginFrame();             // advances frame count, sets deltaTime
  // Headless runs with a fixed step: deltaTime is this value when > 0.
  static void SetFixedDelta(float seconds);
};

}  // namespace engine
