#include "engine/time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {
RealClock g_real;
Clock* g_clock = &g_real;
double g_start = 0;
double g_last = 0;
float g_delta = 0;
float g_fixed = 0;
int64_t g_frames = 0;

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since epoch -> civil date (Howard Hinnant's algorithm).
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

struct Fields {
  int y, mo, d, h, mi, s;
  int64_t frac;
  int64_t days;
};

Fields Break(const DateTime& t) {
  const int64_t local = t.ticks + int64_t{t.offset_minutes} * 60 * kTicksPerSecond;
  Fields f{};
  f.days = FloorDiv(local, kTicksPerDay);
  int64_t rem = local - f.days * kTicksPerDay;
  CivilFromDays(f.days, f.y, f.mo, f.d);
  f.frac = rem % kTicksPerSecond;
  int64_t secs = rem / kTicksPerSecond;
  f.h = static_cast<int>(secs / 3600);
  f.mi = static_cast<int>(secs / 60 % 60);
  f.s = static_cast<int>(secs % 60);
  return f;
}
}  // namespace

int DateTime::Year() const { return Break(*this).y; }
int DateTime::Month() const { return Break(*this).mo; }
int DateTime::Day() const { return Break(*this).d; }
int DateTime::Hour() const { return Break(*this).h; }
int DateTime::Minute() const { return Break(*this).mi; }
int DateTime::Second() const { return Break(*this).s; }
int64_t DateTime::FractionTicks() const { return Break(*this).frac; }
int DateTime::DayOfYear() const {
  Fields f = Break(*this);
  static const int kCum[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = (f.y % 4 == 0 && f.y % 100 != 0) || f.y % 400 == 0;
  return kCum[f.mo - 1] + f.d + ((leap && f.mo > 2) ? 1 : 0);
}

std::string DateTime::ToIso8601() const {
  Fields f = Break(*this);
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", f.y, f.mo, f.d, f.h, f.mi,
                        f.s, static_cast<long long>(f.frac));
  std::string out(buf, static_cast<size_t>(n));
  if (offset_minutes == 0) {
    out += 'Z';
  } else {
    int off = offset_minutes < 0 ? -offset_minutes : offset_minutes;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset_minutes < 0 ? '-' : '+', off / 60, off % 60);
    out += buf;
  }
  return out;
}

double RealClock::Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

DateTime RealClock::UtcNow() {
  using namespace std::chrono;
  DateTime t;
  t.ticks = duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(system_clock::now().time_since_epoch())
                .count();
  return t;
}

int32_t RealClock::LocalOffsetMinutes() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int32_t>(local.tm_gmtoff / 60);
}

int Time::targetFrameRate = -1;

float Time::deltaTime() { return g_delta; }
double Time::realtimeSinceStartup() { return g_clock->Seconds() - g_start; }
int64_t Time::frameCount() { return g_frames; }
DateTime Time::NowUtc() { return g_clock->UtcNow(); }
DateTime Time::NowLocal() {
  DateTime t = g_clock->UtcNow();
  t.offset_minutes = g_clock->LocalOffsetMinutes();
  return t;
}

void Time::SetClock(Clock* clock) { g_clock = clock ? clock : &g_real; }
Clock& Time::clock() { return *g_clock; }

void Time::Start() {
  g_start = g_clock->Seconds();
  g_last = g_start;
  g_delta = 0;
  g_frames = 0;
}

void Time::BeginFrame() {
  const double now = g_clock->Seconds();
  if (g_fixed > 0) {
    g_delta = g_fixed;
  } else {
    g_delta = g_frames == 0 ? 0.0f : static_cast<float>(now - g_last);
  }
  g_last = now;
  ++g_frames;
}

void Time::SetFixedDelta(float seconds) { g_fixed = seconds; }

}  // namespace engine
