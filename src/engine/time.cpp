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

// Civil date -> days since epoch (the inverse of CivilFromDays).
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * static_cast<unsigned>(m > 2 ? m - 3 : m + 9) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// Reads exactly `n` ASCII digits at `pos`, advancing it.
bool Digits(std::string_view t, size_t& pos, size_t n, int& value) {
  if (pos + n > t.size()) return false;
  value = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = t[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += n;
  return true;
}

bool Expect(std::string_view t, size_t& pos, char c) {
  if (pos >= t.size() || t[pos] != c) return false;
  ++pos;
  return true;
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

bool DateTime::ParseIso8601(std::string_view t, DateTime& out) {
  size_t pos = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  if (!Digits(t, pos, 4, y) || !Expect(t, pos, '-') || !Digits(t, pos, 2, mo) || !Expect(t, pos, '-') ||
      !Digits(t, pos, 2, d) || !Expect(t, pos, 'T') || !Digits(t, pos, 2, h) || !Expect(t, pos, ':') ||
      !Digits(t, pos, 2, mi) || !Expect(t, pos, ':') || !Digits(t, pos, 2, sec))
    return false;
  if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || sec > 59) return false;
  int64_t frac = 0;
  if (pos < t.size() && t[pos] == '.') {
    ++pos;
    int n = 0;
    while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9' && n < 7) {
      frac = frac * 10 + (t[pos] - '0');
      ++pos;
      ++n;
    }
    if (n == 0) return false;
    for (; n < 7; ++n) frac *= 10;
  }
  int32_t offset = 0;
  if (pos == t.size()) {
    offset = Time::NowLocal().offset_minutes;
  } else if (t[pos] == 'Z') {
    ++pos;
  } else if (t[pos] == '+' || t[pos] == '-') {
    const int sign = t[pos] == '-' ? -1 : 1;
    ++pos;
    int oh = 0, om = 0;
    if (!Digits(t, pos, 2, oh) || !Expect(t, pos, ':') || !Digits(t, pos, 2, om) || oh > 14 || om > 59) return false;
    offset = sign * (oh * 60 + om);
  } else {
    return false;
  }
  if (pos != t.size()) return false;
  const int64_t local_seconds = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + sec;
  out.ticks = (local_seconds - int64_t{offset} * 60) * kTicksPerSecond + frac;
  out.offset_minutes = offset;
  return true;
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
