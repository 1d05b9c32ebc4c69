// prefs.cpp - the preference store: typed values in memory, one JSON file.
//
// File layout: {"version": 1, "values": {"key": {"int": 3}, "k2": {"float": 0.5},
// "k3": {"string": "x"}}}. Floats are written with enough digits to read
// back the same float. A file that does not parse, or a value of the wrong
// shape, is logged; a damaged or unreadable file is renamed aside as
// prefs.json.damaged and the store starts empty (bad single values are
// skipped). Writes go through the store's own FileWriter (see prefs.h).
#include "engine/prefs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/file_writer.h"
#include "engine/files.h"
#include "engine/log.h"

namespace engine {

namespace {
using Value = std::variant<int, float, std::string>;
std::map<std::string, Value> g_values;
std::string g_path;    // "" until Load: the store stays in memory only
bool g_changed = false;  // changed since the last hand-over

class PrefsWriter : public FileWriter {
 public:
  PrefsWriter() : FileWriter(/*once_per_cause=*/true) {}
  ~PrefsWriter() override { Stop(); }

 protected:
  void Failed(const std::string& path, const std::string& cause) override {
    log::Error("Preferences not saved to " + path + " (" + cause +
               "); they are kept in memory and written again at the next change, pause and quit"
               " (not logged again for this cause)");
  }
};
PrefsWriter& Writer() {
  static PrefsWriter writer;
  return writer;
}

// The store as the file's bytes; nullopt when it cannot be serialised.
std::optional<std::string> Bytes() {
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
    return std::nullopt;
  }
  text += '\n';
  return text;
}

// Gives the whole store to the writer (written at once when it has no thread).
bool HandOver() {
  g_changed = false;
  std::optional<std::string> bytes = Bytes();
  return bytes && Writer().Write(g_path, std::move(*bytes));
}

// Records a change: written through at once without the writer's thread,
// else handed over by the engine at the end of the frame.
void Changed() {
  g_changed = true;
  if (!g_path.empty() && !Writer().running()) HandOver();
}

// Renames a file that cannot be used aside, before any write replaces it.
void SetAside(const std::string& why) {
  log::Error("prefs: damaged file " + g_path + " (" + why + "); starting with no preferences");
  Files::SetAside(g_path);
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
bool Prefs::Unsaved() { return g_changed || (!g_path.empty() && !Writer().Settled(g_path)); }
bool Prefs::WriteFailed() { return Writer().failed(); }
int Prefs::WriteFailures() { return Writer().failures(); }

bool Prefs::Save() {
  if (g_path.empty()) return false;
  HandOver();
  Writer().Drain();
  return Writer().Settled(g_path);
}

void Prefs::Flush(bool retry) {
  if (g_path.empty()) return;
  if (g_changed || (retry && !Writer().Settled(g_path))) HandOver();
}

void Prefs::StartWriter() { Writer().Start(); }

void Prefs::StopWriter() {
  Flush(true);
  Writer().Stop();
}

void Prefs::Load(const std::string& path) {
  Writer().Drain();  // a write of the store as it was lands before the file is read
  Writer().ResetFailures();
  g_values.clear();
  g_changed = false;
  g_path = path.empty() ? Files::Join(Files::PersistentDataPath(), "prefs.json") : path;
  Files::RemoveStaleTemps(g_path);
  std::string text;
  if (!Files::ReadStored(g_path, text)) {
    // No file yet: an empty store. A file that is there and cannot be read
    // (too large, an endless device behind a link) is set aside; a folder in
    // its place is left alone, and the writes then fail and say so.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(g_path, ec))) SetAside("cannot be read");
    return;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    SetAside(e.what());
    return;
  }
  if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
    SetAside("no \"values\" object");
    return;
  }
  for (const auto& [key, entry] : doc["values"].items()) {
    if (entry.is_object() && entry.size() == 1) {
      const auto it = entry.begin();
      const std::string& type = it.key();
      const nlohmann::json& v = it.value();
      // A number past the range of long long (read as unsigned) is out of range too.
      if (type == "int" && v.is_number_integer() && (!v.is_number_unsigned() || v.get<uint64_t>() <= INT32_MAX)) {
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
