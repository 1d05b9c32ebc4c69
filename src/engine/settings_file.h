// settings_file.h - the scene's values from one settings file.
//
// Addresses, ids, keys and switches of the scene's components are not built
// into the program: `--settings FILE` names a JSON object whose members are
// component names, each an object holding that component's fields by name:
//
//   { "CorvixAnalyticsTracker": { "ServerUrl": "http://127.0.0.1:8080/",
//                                 "AppId": "didovi-dev", "UseBinaryQueue": true } }
//
// A component reads its member when it is created, with Apply() and a list of
// (field name, address of the field) pairs: a field the file holds replaces
// the built-in value; an absent one keeps it; a value of the wrong type (or a
// number out of the field's range) is one error line and keeps it. Once the
// scene is built, ReportUnused() writes one error line per member that no
// component asked for (a misspelt component or field). No file: every field
// keeps its built-in value.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct SettingField {
  using Target = std::variant<std::string*, bool*, int32_t*, int64_t*, float*, double*, std::vector<std::string>*>;
  const char* name;
  Target target;
};

class SettingsFile {
 public:
  // Reads the file ("" = none). An unreadable file, or one that is not a JSON
  // object, is one error line; the run goes on with the built-in values.
  static bool Load(const std::string& path);
  // The same from text (tests); `origin` names it in error lines.
  static bool LoadText(std::string_view text, const std::string& origin = "settings");
  static void Clear();
  static bool Loaded();

  // Fills the fields that the file's member `component` holds.
  static void Apply(const std::string& component, std::initializer_list<SettingField> fields);
  // The raw value of one field (marked as used), or nullptr: for values that
  // are not a plain scalar (lists of objects and the like).
  static const nlohmann::ordered_json* Find(const std::string& component, const std::string& field);

  // One error line per component or field of the file that nothing asked for.
  // Returns how many there were.
  static int ReportUnused();

  static constexpr size_t kMaxFileBytes = 1 << 20;
};

}  // namespace engine
