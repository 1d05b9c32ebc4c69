// json_queue_file.h - the statistics tracker's queue as one JSON file.
//
// When the tracker does not use the binary queue file, it keeps its queue in
// the simple-storage file of the key "CVXAnalytics/queue", rewritten whole at
// every change: UTF-8 with a byte-order mark, one object without white space,
//
//   {"value":[{"message":"Game_All","app_version":"1.0","type":"0",
//              "payload":{"Sessions":"3"},"created_at":"2024-05-07T10:20:30.1234567Z"}],
//    "savedAt":"2024-05-07T10:20:31.0000000Z"}
//
// The records are oldest first; "payload" is left out for a record without
// parameters; "type" is "0" for an event and "1" for a user property; texts
// are JSON-escaped (a text that is not valid UTF-8 gets U+FFFD for its bad
// bytes, so one damaged name never makes the whole file unreadable).
//
// Save hands the text to the ordered writer thread (platform/save_writer.h),
// which replaces the file atomically (temp file, fsync, rename); a newer text
// replaces one not yet written. Kill promise: a kill loses at most the texts
// handed over in the last few milliseconds, never the file: it holds the
// queue as one of the saves left it, whole.
//
// Reading (LoadFile) goes record by record: a damaged record whose braces
// are whole costs only itself, a file cut short keeps every record before
// the cut, and a record that the back end would refuse (no valid
// "created_at") is left out; the caller is told how many were lost and keeps
// the damaged file beside (".damaged").
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/time.h"
#include "services/network/messages.h"

namespace Corvix {

class JsonQueueFile {
 public:
  static constexpr const char* SimpleStorageKey = "CVXAnalytics/queue";

  // Builds the file's text record by record.
  void Begin();
  void Append(const Network::Stat& record);
  // Closes the text with the time of the write; returns it.
  const std::string& Finish(const engine::DateTime& savedAt);

  // Hands the finished text to the writer. Throws StorageError when a write
  // handed over earlier failed (at once while there is no writer thread).
  void Save() const;

  // What a read of a queue file found.
  struct Loaded {
    bool present = false;  // the file exists
    bool list = false;     // it holds a list of records (whole or in part)
    bool damaged = false;  // anything in it did not read
    int64_t lost = 0;      // records left out (at least this many)
    std::string what;      // the first fault, for the log
    std::vector<Network::Stat> records;
  };
  static Loaded LoadFile(const std::string& path);
  // The stored records, or none when the file is missing or holds no list.
  static std::optional<std::vector<Network::Stat>> Load();
  // Whether the back end takes a record: it has a creation time.
  static bool Sendable(const Network::Stat& record);

  // The queue file, and the name it has while the tracker moves it into the
  // binary queue file.
  static std::string Path();
  static std::string MovingPath();

 private:
  std::string text_;
  bool first_ = true;
};

}  // namespace Corvix
