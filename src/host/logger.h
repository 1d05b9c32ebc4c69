// logger.h - the services' log: lines by group and level.
//
// Every line belongs to one group (a bit of LogGroups) and has one level (a
// bit of LogLevel). A line is written to the engine's log when the stored
// preference "IgnoreLoggerSettings" is 1, or else when the settings asset
// "logger_settings" is enabled, holds every bit of the line's group and holds
// the bit of its level. The asset is JSON:
//
//   {"enabled": true, "groups": 31, "level": 7}
//
// It is read on the first line that needs it and kept. Without the asset (or
// with a damaged one) the logger warns once and uses its built-in settings:
// enabled, every group, every level.
//
// The text of a line is "[local date and time]-[group name]: message".
// The game core writes its own lines straight to the engine's log; this
// logger is for the services (push notifications, ads, the session base).
#pragma once
#include <string>
#include <string_view>

namespace didovi {

enum class LogGroups : int {
  Ungrouped = 1,
  Gameplay = 2,
  Advertising = 4,
  UI = 8,
  System = 16,
  Purchasing = 32,
};

enum class LogLevel : int {
  Info = 1,
  Warnings = 2,
  Errors = 4,
  Debug = 8,  // what the desktop stand-ins of outside services would send; off unless asked for
};

// The settings asset's values.
struct LoggerSettings {
  bool m_loggerEnabled = true;
  // Both are bit sets (the editor's EnumFlagsAttribute marker, device_utilities.h):
  int m_activeGroups = 63;  // of LogGroups; every group
  int m_logLevel = 7;       // of LogLevel; Info, Warnings and Errors

  bool Enabled() const { return m_loggerEnabled; }
  int ActiveGroups() const { return m_activeGroups; }
  int Level() const { return m_logLevel; }

  // Reads the asset's JSON text. False (and `out` untouched) when it is not
  // an object with "enabled" (bool), "groups" and "level" (integers).
  static bool Parse(std::string_view json, LoggerSettings& out, std::string* error);
};

class Logger {
 public:
  static constexpr const char* SettingsFileName = "logger_settings";
  static constexpr const char* IgnoreSettingsPrefsKey = "IgnoreLoggerSettings";

  static void Log(std::string_view message, LogGroups group);
  static void LogWarning(std::string_view message, LogGroups group);
  static void LogError(std::string_view message, LogGroups group);
  // Written as an info line of the engine's log.
  static void LogDebug(std::string_view message, LogGroups group);

  // "[{date and time}]-[{group}]: {message}".
  static std::string GetMessage(std::string_view message, LogGroups group);
  // "System", or "Ungrouped, Advertising" for several bits.
  static std::string GroupName(LogGroups group);

  static bool CheckGroup(int g1, int g2) { return (g1 & g2) == g2; }
  static bool CheckLevel(int l1, int l2) { return (l1 & l2) == l2; }

  // The settings, loaded from the asset on first use.
  static const LoggerSettings& Settings();
  // True when the stored "IgnoreLoggerSettings" is 1; the setter stores 1 or 0.
  static bool IgnoreSettings();
  static void SetIgnoreSettings(bool ignore);

  // Whether a line of that group and level would be written now.
  static bool Allows(LogGroups group, LogLevel level);

  // Forgets the loaded settings so the next line loads them again (tests,
  // and a resource folder that changed).
  static void ReloadSettings();

 private:
  static void Write(std::string_view message, LogGroups group, LogLevel level);
};

}  // namespace didovi
