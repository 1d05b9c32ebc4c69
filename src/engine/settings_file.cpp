// settings_file.cpp - see settings_file.h.
#include "engine/settings_file.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

// The one store behind all the SettingsFile methods. Lookups add to used as they go, and
// ReportUnused later compares it with root.
struct State {
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  std::string origin;
  bool loaded = false;
  std::set<std::pair<std::string, std::string>> used;  // (component, "") marks the component itself
};

// Built on first call, so it is ready even when another file's static initialiser asks for
// settings.
State& S() {
  static State s;
  return s;
}

// The cases follow the order of the alternatives in Target, so reordering that variant means
// changing this switch too.
const char* TypeName(const SettingField::Target& t) {
  switch (t.index()) {
    case 0: return "a string";
    case 1: return "true or false";
    case 2: return "a whole number (32-bit)";
    case 3: return "a whole number";
    case 4:
    case 5: return "a number";
    default: return "a list of strings";
  }
}

// Fails without touching *out when the value does not fit: 3000000000 is refused for a 32-bit
// field but accepted for a 64-bit one. A number written as 3.0 is a float to the JSON parser and
// is refused as well.
template <typename Int>
bool ToInt(const nlohmann::ordered_json& v, Int* out) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      // Read as unsigned and checked before the cast, since a value above the signed maximum would
      // otherwise wrap to a negative number.
      const uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return false;
      *out = static_cast<Int>(u);
      return true;
    }
    const int64_t i = v.get<int64_t>();
    if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) return false;
    *out = static_cast<Int>(i);
    return true;
  }
  return false;
}

// Writes the value into the field when it has the field's type.
bool Assign(const nlohmann::ordered_json& v, const SettingField::Target& target) {
  // The field's pointer type picks the overload. The checks come before the write, so a refused
  // value leaves the built-in one in place.
  struct Visitor {
    const nlohmann::ordered_json& v;
    bool operator()(std::string* p) const {
      if (!v.is_string()) return false;
      *p = v.get<std::string>();
      return true;
    }
    bool operator()(bool* p) const {
      if (!v.is_boolean()) return false;
      *p = v.get<bool>();
      return true;
    }
    bool operator()(int32_t* p) const { return ToInt(v, p); }
    bool operator()(int64_t* p) const { return ToInt(v, p); }
    bool operator()(float* p) const {
      // Whole numbers pass too, so 3 is fine for a float field.
      if (!v.is_number()) return false;
      const double d = v.get<double>();
      // Checked while still a double: 1e39 is finite there but beyond the float range.
      if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
      *p = static_cast<float>(d);
      return true;
    }
    bool operator()(double* p) const {
      if (!v.is_number()) return false;
      *p = v.get<double>();
      return true;
    }
    bool operator()(std::vector<std::string>* p) const {
      if (!v.is_array()) return false;
      // Collected aside first, so a mixed list such as ["a", 1] does not leave the field half
      // replaced.
      std::vector<std::string> out;
      for (const auto& e : v) {
        if (!e.is_string()) return false;
        out.push_back(e.get<std::string>());
      }
      *p = std::move(out);
      return true;
    }
  };
  return std::visit(Visitor{v}, target);
}

const nlohmann::ordered_json* Member(const std::string& component) {
  State& s = S();
  auto it = s.root.find(component);
  if (it == s.root.end()) return nullptr;
  // Marked before the type check, so a component of the wrong type is not reported again by
  // ReportUnused as unknown.
  s.used.insert({component, ""});
  if (!it->is_object()) {
    log::Error(s.origin + ": \"" + component + "\" must be an object of fields; its built-in values are kept");
    return nullptr;
  }
  return &*it;
}

}  // namespace

bool SettingsFile::LoadText(std::string_view text, const std::string& origin) {
  Clear();
  State& s = S();
  s.origin = origin;
  // The false turns exceptions off; bad text comes back as a discarded value. Valid JSON that is
  // not an object, such as a list, is turned down by the same test.
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::Error(origin + ": not a JSON object of components; every setting keeps its built-in value");
    return false;
  }
  s.root = std::move(j);
  s.loaded = true;
  return true;
}

bool SettingsFile::Load(const std::string& path) {
  Clear();
  // An empty path means there is no file to read: this is a success, yet Loaded() stays false.
  if (path.empty()) return true;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    log::Error("settings file " + path + " cannot be read; every setting keeps its built-in value");
    return false;
  }
  std::string text;
  char buf[65536];
  size_t n;
  bool too_big = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // Tested before appending, so text never grows past the limit; a file of exactly kMaxFileBytes
    // is still accepted.
    if (text.size() + n > kMaxFileBytes) {
      too_big = true;
      break;
    }
    text.append(buf, n);
  }
  // fread returns 0 both at the end and on an error, and the stream can only be asked which before
  // it is closed.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (too_big || failed) {
    log::Error("settings file " + path + (too_big ? " is larger than 1 MiB" : " cannot be read") +
               "; every setting keeps its built-in value");
    return false;
  }
  return LoadText(text, "settings file " + path);
}

void SettingsFile::Clear() {
  State& s = S();
  s.root = nlohmann::ordered_json::object();
  s.origin.clear();
  s.loaded = false;
  s.used.clear();
}

bool SettingsFile::Loaded() { return S().loaded; }

void SettingsFile::Apply(const std::string& component, std::initializer_list<SettingField> fields) {
  const nlohmann::ordered_json* m = Member(component);
  if (!m) return;
  State& s = S();
  for (const SettingField& f : fields) {
    auto it = m->find(f.name);
    if (it == m->end()) continue;
    // Marked even if the value is then refused, so a setting of the wrong type gets one message,
    // not a second one as unknown. The loop goes on, and the other fields are still applied.
    s.used.insert({component, f.name});
    if (!Assign(*it, f.target)) {
      log::Error(s.origin + ": " + component + "." + f.name + " must be " + TypeName(f.target) +
                 "; the built-in value is kept");
    }
  }
}

// The value's type is left to the caller to check. The pointer leads into the stored JSON, so it
// must not be kept across Load, LoadText or Clear.
const nlohmann::ordered_json* SettingsFile::Find(const std::string& component, const std::string& field) {
  const nlohmann::ordered_json* m = Member(component);
  if (!m) return nullptr;
  auto it = m->find(field);
  if (it == m->end()) return nullptr;
  S().used.insert({component, field});
  return &*it;
}

// Call it after the components have done their Apply and Find calls; whatever has not been asked
// for by then counts as unused. One unknown component plus two unknown fields in a known one gives
// 3.
int SettingsFile::ReportUnused() {
  State& s = S();
  int count = 0;
  for (auto it = s.root.begin(); it != s.root.end(); ++it) {
    const std::string& component = it.key();
    if (!s.used.count({component, ""})) {
      log::Error(s.origin + ": no component \"" + component + "\" in this scene; its settings are ignored");
      ++count;
      // An unknown component counts once, however many fields it has.
      continue;
    }
    // Member has already reported this one.
    if (!it->is_object()) continue;
    for (auto f = it->begin(); f != it->end(); ++f) {
      if (!s.used.count({component, f.key()})) {
        log::Error(s.origin + ": " + component + " has no setting \"" + f.key() + "\"; it is ignored");
        ++count;
      }
    }
  }
  return count;
}

}  // namespace engine
