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
// bytes, so one damaged name never makes the whole file unreadable). The
// file is replaced atomically (temp file, fsync, rename), so a kill leaves
// the previous queue or the new one. It is read back through SimpleStorage,
// which skips the byte-order mark and gives no list for a missing or
// damaged file.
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

  // Writes the finished text over the queue file. Throws StorageError.
  void Save() const;

  // The stored records, or none when the file is missing or unreadable.
  static std::optional<std::vector<Network::Stat>> Load();
  // Removes the file (StorageError on failure).
  static void Delete();

 private:
  std::string text_;
  bool first_ = true;
};

}  // namespace Corvix
