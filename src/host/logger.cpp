// logger.cpp - the services' log (see logger.h).
#include "host/logger.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/time.h"

namespace didovi {

namespace {

// Decides whether a line goes out and turns it into text. The four log calls pass their level to
// Write, which asks Allows first, then has GetMessage put the time and group name in front and
// hands the result to the engine's log function for that level. Allows rests on one process-wide
// cache that Settings fills on first use through LoggerSettings::Parse and ReloadSettings empties.
struct SettingsCache {
  bool loaded = false;
  LoggerSettings settings;
};

SettingsCache& Cache() {
  static SettingsCache cache;
  return cache;
}

// The device's default text form of a local date and time: 12/26/2026 9:05:03 AM.
std::string LocalDateTimeText() {
  const engine::DateTime now = engine::Time::NowLocal();
  const int hour = now.Hour();
  // Hours 0 and 12 both leave remainder 0 and must show as 12; 13 gives 1.
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", now.Month(), now.Day(), now.Year(), hour12,
                now.Minute(), now.Second(), hour < 12 ? "AM" : "PM");
  return buf;
}

}  // namespace

// ============================================================================
// Settings
// ============================================================================

bool LoggerSettings::Parse(std::string_view json, LoggerSettings& out, std::string* error) {
  // With exceptions off, broken text yields a discarded value, which the check below turns into an
  // ordinary failure.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (doc.is_discarded()) return fail("not valid JSON");
  if (!doc.is_object()) return fail("not a JSON object");
  auto enabled = doc.find("enabled");
  auto groups = doc.find("groups");
  auto level = doc.find("level");
  if (enabled == doc.end() || !enabled->is_boolean()) return fail("\"enabled\" missing or not a bool");
  if (groups == doc.end() || !groups->is_number_integer()) return fail("\"groups\" missing or not an integer");
  if (level == doc.end() || !level->is_number_integer()) return fail("\"level\" missing or not an integer");
  // Read wide so the range checks see the real number: 4294967297 narrowed to int first would pass
  // as 1.
  const long long g = groups->get<long long>();
  const long long l = level->get<long long>();
  // 63 is the sum of the six group bits, 15 that of the four level bits.
  if (g < 0 || g > 63) return fail("\"groups\" outside 0..63");
  if (l < 0 || l > 15) return fail("\"level\" outside 0..15");
  out.m_loggerEnabled = enabled->get<bool>();
  out.m_activeGroups = static_cast<int>(g);
  out.m_logLevel = static_cast<int>(l);
  return true;
}

const LoggerSettings& Logger::Settings() {
  SettingsCache& cache = Cache();
  if (cache.loaded) return cache.settings;
  // Set before the attempt, so a missing or damaged asset is remembered too: the defaults stay and
  // the warning is not repeated until ReloadSettings.
  cache.loaded = true;
  cache.settings = LoggerSettings{};
  const std::string* text = engine::Resources::LoadText(SettingsFileName);
  if (text == nullptr) {
    engine::log::Warning("Logger: no \"logger_settings\" resource; logging every group and level");
    return cache.settings;
  }
  std::string error;
  LoggerSettings parsed;
  if (!LoggerSettings::Parse(*text, parsed, &error)) {
    engine::log::Warning("Logger: \"logger_settings\" is damaged (" + error +
                         "); logging every group and level");
    return cache.settings;
  }
  cache.settings = parsed;
  return cache.settings;
}

// Overwrites the cache in place; a reference obtained earlier from Settings() stays valid but
// reads the defaults until the next load.
void Logger::ReloadSettings() { Cache() = SettingsCache{}; }

bool Logger::IgnoreSettings() { return engine::Prefs::GetInt(IgnoreSettingsPrefsKey, 0) == 1; }

void Logger::SetIgnoreSettings(bool ignore) { engine::Prefs::SetInt(IgnoreSettingsPrefsKey, ignore ? 1 : 0); }

// ============================================================================
// Lines
// ============================================================================

bool Logger::Allows(LogGroups group, LogLevel level) {
  // The stored switch comes first; the asset is only loaded when it is off.
  if (IgnoreSettings()) return true;
  // With the defaults 63 and 7, a System error passes (63 & 16 = 16, 7 & 4 = 4), while a Debug
  // line does not (7 & 8 = 0).
  const LoggerSettings& s = Settings();
  return s.Enabled() && CheckGroup(s.ActiveGroups(), static_cast<int>(group)) &&
         CheckLevel(s.Level(), static_cast<int>(level));
}

std::string Logger::GroupName(LogGroups group) {
  static const char* const kNames[] = {"Ungrouped", "Gameplay", "Advertising", "UI", "System", "Purchasing"};
  const int bits = static_cast<int>(group);
  std::string out;
  // Names come out from the lowest bit up: 5 is bits 1 and 4, giving "Ungrouped, Advertising".
  for (int i = 0; i < 6; ++i) {
    if ((bits & (1 << i)) == 0) continue;
    if (!out.empty()) out += ", ";
    out += kNames[i];
  }
  // No known bit, or any unknown one, gives the plain number: 0 becomes "0", and 65 becomes "65"
  // although Ungrouped was already collected.
  if (out.empty() || (bits & ~63) != 0) return std::to_string(bits);
  return out;
}

std::string Logger::GetMessage(std::string_view message, LogGroups group) {
  std::string line = "[" + LocalDateTimeText() + "]-[" + GroupName(group) + "]: ";
  line.append(message);
  return line;
}

void Logger::Write(std::string_view message, LogGroups group, LogLevel level) {
  // Checked first, so a refused line costs no clock reading or string building.
  if (!Allows(group, level)) return;
  const std::string line = GetMessage(message, group);
  switch (level) {
    case LogLevel::Info:
    case LogLevel::Debug: engine::log::Info(line); break;
    case LogLevel::Warnings: engine::log::Warning(line); break;
    case LogLevel::Errors: engine::log::Error(line); break;
  }
}

void Logger::Log(std::string_view message, LogGroups group) { Write(message, group, LogLevel::Info); }
void Logger::LogWarning(std::string_view message, LogGroups group) { Write(message, group, LogLevel::Warnings); }
void Logger::LogError(std::string_view message, LogGroups group) { Write(message, group, LogLevel::Errors); }
void Logger::LogDebug(std::string_view message, LogGroups group) { Write(message, group, LogLevel::Debug); }

}  // namespace didovi
