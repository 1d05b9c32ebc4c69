// json.cpp - JSON text, float numbers and date texts of the services.
#include "services/storage/json.h"

#include <charconv>
#include <cstdlib>

namespace Corvix {

// Turns JSON documents, floats and dates into text and back. Dump and Parse sit under the
// Serialize and Deserialize templates, and Parse turns the library's exceptions into JsonError, so
// callers have one type to catch. Dates are 100 ns ticks counted from 1970-01-01: ParseDate and
// MinDate get their day count from DaysFromCivil, while the two writers start from ToIso8601.
// Nothing here keeps state between calls.
std::string JSON::Dump(const Json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

Json JSON::Parse(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    throw JsonError(std::string("not JSON: ") + e.what());
  }
}

Json JSON::FloatNumber(float value) {
  char buf[64];
  // One byte is held back because to_chars writes no terminator and strtod needs one.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, value);
  if (ec != std::errc()) return Json(static_cast<double>(value));
  *end = '\0';
  return Json(std::strtod(buf, nullptr));
}

void JSON::RequireObject(const Json& j, const char* what) {
  if (!j.is_object()) throw JsonError(std::string(what) + ": expected a JSON object, got " + j.type_name());
}

// ============================================================================
// Dates
// ============================================================================
std::string JSON::RoundTripDate(const engine::DateTime& t) { return t.ToIso8601(); }

std::string JSON::WriterDate(const engine::DateTime& t) {
  std::string text = t.ToIso8601();
  // "....ss.1234567" + zone: drop the fraction's trailing zeros (and the dot).
  const size_t dot = text.find('.', 17);
  if (dot == std::string::npos) return text;
  // dot + 7 is the last of the seven fraction digits. For ".1200000Z" with the dot at 19, last
  // goes from 26 back to 21, and the zone is taken from 27 on, so the text ends in ".12Z".
  size_t last = dot + 7;
  while (last > dot && text[last] == '0') --last;
  if (last == dot) --last;  // whole second: no dot either
  return text.substr(0, last + 1) + text.substr(dot + 8);
}

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, which puts the leap day at its end. 1970-01-01 becomes year
  // 1969 with era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool Digits(std::string_view s, size_t at, size_t n, int* out) {
  if (at + n > s.size()) return false;
  int v = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = v;
  return true;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::optional<engine::DateTime> JSON::ParseDate(std::string_view s) {
  int y, mo, d, h, mi, sec;
  // The length test must come before s[4], because the separators are indexed without a check of
  // their own.
  if (!Digits(s, 0, 4, &y) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, &mo) || s[7] != '-' ||
      !Digits(s, 8, 2, &d) || s[10] != 'T' || !Digits(s, 11, 2, &h) || s[13] != ':' || !Digits(s, 14, 2, &mi) ||
      s[16] != ':' || !Digits(s, 17, 2, &sec))
    return std::nullopt;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] + (mo == 2 && LeapYear(y)) || h > 23 || mi > 59 ||
      sec > 59)
    return std::nullopt;
  size_t i = 19;
  int64_t frac = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    int digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Digits past the seventh are consumed but dropped, which also keeps frac from overflowing.
      // ".12" gives 12, and the loop below scales it to 1200000.
      if (digits < 7) frac = frac * 10 + (s[i] - '0');
      ++digits;
      ++i;
    }
    if (digits == 0) return std::nullopt;
    for (int k = digits; k < 7; ++k) frac *= 10;
  }
  int offset = 0;
  if (i < s.size() && s[i] == 'Z') {
    ++i;
  } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    int oh, om;
    if (!Digits(s, i + 1, 2, &oh) || i + 3 >= s.size() || s[i + 3] != ':' || !Digits(s, i + 4, 2, &om) || oh > 23 ||
        om > 59)
      return std::nullopt;
    offset = (oh * 60 + om) * (s[i] == '-' ? -1 : 1);
    i += 6;
  }
  if (i != s.size()) return std::nullopt;
  const int64_t local_seconds =
      DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 + sec;
  engine::DateTime t;
  // The text holds local time, so the offset is taken off to reach UTC: 10:20:30+02:00 has offset
  // 120 and is stored as 08:20:30.
  t.ticks = (local_seconds - int64_t{offset} * 60) * 10000000 + frac;
  t.offset_minutes = offset;
  return t;
}

engine::DateTime JSON::MinDate() {
  engine::DateTime t;
  t.ticks = DaysFromCivil(1, 1, 1) * 86400 * int64_t{10000000};
  return t;
}

}  // namespace Corvix
