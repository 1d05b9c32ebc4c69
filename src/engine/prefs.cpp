// prefs.cpp - the preference store: typed values in memory, one JSON file.
//
// File layout: {"version": 1, "values": {"key": {"int": 3}, "k2": {"float": 0.5},
// "k3": {"string": "x"}}}. Floats are written with enough digits to read
// back the same float. A file that does not parse, or a value of the wrong
// shape, is logged; a damaged file is kept beside as prefs.json.damaged and
// the store starts empty (bad single values are skipped).
#include "engine/prefs.h"

#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

namespace {
using Value = std::variant<int, float, std::string>;
std::map<std::string, Value> g_values;
std::string g_path;  // "" until Load: the store stays in memory only
bool g_unsaved = false;

// Records a change and writes it through to the file.
void Changed() {
  g_unsaved = true;
  if (!g_path.empty()) Prefs::Save();
}

template <class T>
void Put(const std::string& key, T v) {
  auto it = g_values.find(key);
  if (it != g_values.end()) {
    if (const T* old = std::get_if<T>(&it->second); old != nullptr && *old == v) return;
    it->second = std::move(v);
  } else {
    g_values.emplace(key, std::move(v));
  }
  Changed();
}

template <class T>
const T* Get(const std::string& key) {
  auto it = g_values.find(key);
  if (it == g_values.end()) return nullptr;
  return std::get_if<T>(&it->second);
}
}  // namespace

int Prefs::GetInt(const std::string& key, int def) {
  const int* v = Get<int>(key);
  return v ? *v : def;
}
float Prefs::GetFloat(const std::string& key, float def) {
  const float* v = Get<float>(key);
  return v ? *v : def;
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
  const std::string* v = Get<std::string>(key);
  return v ? *v : def;
}
void Prefs::SetInt(const std::string& key, int v) { Put(key, v); }
void Prefs::SetFloat(const std::string& key, float v) { Put(key, v); }
void Prefs::SetString(const std::string& key, const std::string& v) { Put(key, v); }
bool Prefs::HasKey(const std::string& key) { return g_values.count(key) != 0; }
void Prefs::DeleteKey(const std::string& key) {
  if (g_values.erase(key) != 0) Changed();
}
void Prefs::DeleteAll() {
  if (g_values.empty()) return;
  g_values.clear();
  Changed();
}
bool Prefs::Unsaved() { return g_unsaved; }

bool Prefs::Save() {
  if (g_path.empty()) return false;
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, v] : g_values) {
    if (const int* i = std::get_if<int>(&v)) {
      values[key] = {{"int", *i}};
    } else if (const float* f = std::get_if<float>(&v)) {
      // Not-a-number and infinities have no JSON form; they are stored as 0.
      const float x = (*f == *f && *f - *f == 0) ? *f : 0.0f;
      values[key] = {{"float", x}};
    } else {
      values[key] = {{"string", std::get<std::string>(v)}};
    }
  }
  nlohmann::json doc = {{"version", 1}, {"values", std::move(values)}};
  std::string text;
  try {
    // Invalid UTF-8 in a string is replaced rather than failing the save.
    text = doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception& e) {
    log::Error(std::string("prefs: cannot serialise: ") + e.what());
    return false;
  }
  text += '\n';
  if (!Files::WriteAtomic(g_path, text)) return false;
  g_unsaved = false;
  return true;
}

void Prefs::Load(const std::string& path) {
  g_values.clear();
  g_unsaved = false;
  g_path = path.empty() ? Files::Join(Files::PersistentDataPath(), "prefs.json") : path;
  std::string text;
  if (!Files::ReadAll(g_path, text)) return;  // no file yet: empty store
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    log::Error("prefs: damaged file " + g_path + " (" + e.what() + "); starting with no preferences");
    Files::WriteAtomic(g_path + ".damaged", text);
    return;
  }
  if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
    log::Error("prefs: damaged file " + g_path + " (no \"values\" object); starting with no preferences");
    Files::WriteAtomic(g_path + ".damaged", text);
    return;
  }
  for (const auto& [key, entry] : doc["values"].items()) {
    if (entry.is_object() && entry.size() == 1) {
      const auto it = entry.begin();
      const std::string& type = it.key();
      const nlohmann::json& v = it.value();
      if (type == "int" && v.is_number_integer()) {
        const auto n = v.get<long long>();
        if (n >= INT32_MIN && n <= INT32_MAX) {
          g_values[key] = static_cast<int>(n);
          continue;
        }
      } else if (type == "float" && v.is_number()) {
        g_values[key] = v.get<float>();
        continue;
      } else if (type == "string" && v.is_string()) {
        g_values[key] = v.get<std::string>();
        continue;
      }
    }
    log::Warning("prefs: skipping the damaged value of \"" + key + "\" in " + g_path);
  }
}

}  // namespace engine
