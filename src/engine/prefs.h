// prefs.h - the preference store.
//
// Typed int, float and string values by key, kept in memory and written as
// one JSON file ("prefs.json" in the persistent data folder).
//
// Writing. The store is read and changed on the main thread only. A change (a
// Set that changes a value, a Delete that removes one) marks the store
// changed; the engine hands the whole store over to the store's writer thread
// at the end of the frame in which it changed, and at once on a pause, so all
// the changes of a frame make one write. The writer writes the newest state
// it was given (one not yet started is replaced by a newer one), atomically:
// temp file, fsync, rename, folder fsync. While the game runs, the main thread
// does no file write and no sync for the preferences; quitting waits for the
// last write.
//
// What a kill keeps: every change handed over before the write under way,
// that is all but the changes of the last frame and of the last few
// milliseconds. It never loses an older change while keeping a newer one
// (each file holds every change made before it), and never leaves a torn,
// empty or missing file once one was written: the file is always a whole
// state the store had.
//
// Until StartWriter() (tools, tests without the engine) and after
// StopWriter(), every change is written through at once in the caller.
//
// A write that fails keeps the previous file; it is logged once for each
// cause in a row (a folder in the way, a full disk), counted (WriteFailed:
// the game then shows that progress is not being kept and the run ends with
// status 1), and tried again with the next change, pause and at quit.
//
// Reading: a file that does not parse, is larger than the read limit or
// cannot be read (a link to an endless device) is logged, set aside by a
// rename as "prefs.json.damaged" before anything replaces it, and the store
// starts empty; a single bad value is skipped. A key holds one type at a
// time; Get with another type returns the default.
#pragma once
#include <string>

namespace engine {

class Prefs {
 public:
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetInt(const std::string& key, int v);
  static void SetFloat(const std::string& key, float v);
  static void SetString(const std::string& key, const std::string& v);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the file now and waits for it (false when it could not, or when
  // no file is bound).
  static bool Save();
  // True while a change has not reached the file (not handed over, queued,
  // being written, or its write failed).
  static bool Unsaved();
  // Whether a write failed since the store was loaded, and how many did.
  static bool WriteFailed();
  static int WriteFailures();

  // Engine side: (re)load from this file; "" = <data folder>/prefs.json.
  static void Load(const std::string& path = "");
  // Hands the store to the writer when it changed since the last hand-over,
  // or, with `retry`, also when the last write has not landed (a pause, so a
  // kill in the background keeps it). Cheap when nothing changed.
  static void Flush(bool retry = false);
  // Starts the writer thread; StopWriter hands over what is left, waits for
  // the last write and stops the thread.
  static void StartWriter();
  static void StopWriter();
};

}  // namespace engine
