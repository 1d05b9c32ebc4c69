// simple_storage.h - one small JSON file per key.
//
// SimpleStorage keeps one value per key under the folder "SimpleStorage" of
// the persistent data folder: the key "CVXAnalytics/remote_config" is the
// file SimpleStorage/CVXAnalytics/remote_config.json (a "/" in a key makes
// subfolders). Each file is one JSON object without white space,
//
//   {"value":<the value>,"savedAt":"2024-05-07T10:20:30.12Z"}
//
// stamped with the UTC time of the save (JSON::WriterDate). Files are written
// on the ordered writer thread (platform/save_writer.h), atomically (temp
// file, fsync, rename), so a crash leaves the old value or the new one; a
// newer value of a key replaces one not yet written, and a Delete comes after
// the writes handed over before it. A write that fails is logged and thrown
// by the next Save or Delete of that key (at once while there is no writer
// thread). Loading never fails: a missing, unreadable or damaged file
// gives the caller's default, silently; a file whose "value" is null gives a
// missing value (an empty std::optional) rather than the default. Saving and
// deleting throw StorageError on a file error.
//
// A key is a relative path of plain names: an empty key, an empty name, "."
// or "..", a leading "/", a backslash or a NUL is refused (FilePathForKey
// gives "", Save and Delete throw, Load gives the default with an error
// line), so no key can reach a file outside the storage folder.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/routine.h"
#include "engine/time.h"
#include "services/storage/json.h"

namespace Corvix {

class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SimpleStorage {
 public:
  // The envelope of every file.
  template <class T>
  struct Wrapper {
    T value{};
    engine::DateTime savedAt{};
  };

  // <persistent data folder>/SimpleStorage, fixed when the instance is made.
  std::string SavePath;

  // The shared storage, made on first use (tests: ResetStatics between data folders).
  static SimpleStorage& Instance();
  static void ResetStatics();

  // The file of a key, or "" for a key that is refused (see above).
  std::string FilePathForKey(const std::string& key) const;

  template <class T>
  void Save(const std::string& key, const T& value) {
    Json envelope = Json::object();
    envelope["value"] = value;
    envelope["savedAt"] = JSON::WriterDate(engine::Time::NowUtc());
    WriteText(key, JSON::Dump(envelope));
  }

  template <class T>
  T Load(const std::string& key, T defaultValue) {
    return InternalLoad<T>(key, std::move(defaultValue)).value;
  }

  // The whole envelope; on any failure the default with the earliest time.
  template <class T>
  Wrapper<T> InternalLoad(const std::string& key, T defaultValue) {
    Wrapper<T> result{std::move(defaultValue), JSON::MinDate()};
    std::string text;
    if (!ReadText(key, &text)) return result;
    try {
      const Json j = JSON::Parse(text);
      if (j.is_null()) return result;
      JSON::RequireObject(j, "stored value");
      engine::DateTime savedAt = JSON::MinDate();
      if (auto it = j.find("savedAt"); it != j.end() && !it->is_null()) {
        std::optional<engine::DateTime> t = it->is_string() ? JSON::ParseDate(it->template get<std::string>())
                                                              : std::nullopt;
        if (!t) return result;
        savedAt = *t;
      }
      auto it = j.find("value");
      T value = (it == j.end() ? Json(nullptr) : *it).template get<T>();
      result.value = std::move(value);
      result.savedAt = savedAt;
    } catch (const std::exception&) {
      // Damaged or of another shape: the default.
    }
    return result;
  }

  // The stored value while it is younger than cacheDuration; otherwise (or
  // when there is none) a new one from fetch, which is then stored. A failed
  // fetch or save gives the stored value, which may be missing.
  template <class T>
  engine::Task<std::optional<T>> LoadWithFetch(std::string key, std::function<engine::Task<T>()> fetch,
                                               std::chrono::milliseconds cacheDuration) {
    Wrapper<std::optional<T>> stored = InternalLoad<std::optional<T>>(key, std::nullopt);
    const int64_t age_ticks = engine::Time::NowUtc().ticks - stored.savedAt.ticks;
    const bool stale = age_ticks > cacheDuration.count() * 10000;
    if (!stale && stored.value) co_return stored.value;
    try {
      T fresh = co_await fetch();
      Save(key, fresh);
      co_return fresh;
    } catch (const std::exception&) {
    }
    co_return stored.value;
  }

  // Removes the key's file if there is one.
  void Delete(const std::string& key);

  // The writer's side, for the stores that write their own files here:
  // hands a whole file or a removal to the writer (a newer one of the same
  // path replaces one not yet started), and takes the failure of an earlier
  // one of that path ("" when there was none).
  static void PostWrite(const std::string& path, std::string text);
  static void PostDelete(const std::string& path);
  static std::string TakeWriteFailure(const std::string& path);
  // Removes the whole storage folder.
  void DeleteAll();

 private:
  bool ReadText(const std::string& key, std::string* text) const;
  void WriteText(const std::string& key, const std::string& text) const;
};

}  // namespace Corvix
