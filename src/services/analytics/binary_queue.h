// binary_queue.h - a first-in-first-out queue of byte records in one file.
//
// The statistics tracker keeps its unsent analytics records here, so that they
// survive the end of the app and a kill. The file is a 40-byte header followed
// by a ring area; all positions are absolute offsets in the file, so the area
// spans offsets 40 to 40 + bufferSize:
//
//   header (five 64-bit signed little-endian integers)
//     0 bufferSize              size of the ring area (8192 in a new file)
//     8 firstElementStart       offset of the oldest record
//    16 lastUnringedElementEnd  just past the last record of the run that has not wrapped
//    24 lastElementEnd          where the next record is written
//    32 elementCount            number of records
//   record: its length L (32-bit signed little-endian), then L bytes
//
// The queue is "ringed" when lastElementEnd < firstElementStart: the records
// run from firstElementStart to lastUnringedElementEnd and go on from offset
// 40 to lastElementEnd. A record never straddles the end of the area; when it
// fits neither at the end nor before the oldest record (with one byte to
// spare), the area doubles (the wrapped run is moved behind the other, which
// un-rings the queue) until it fits.
//
// The queue lives in memory (the header and every record's length) and the
// file follows it: each change is handed, as the bytes to write, to the
// ordered writer thread of platform/save_writer.h, so the caller never waits
// for a write or a sync. The writer takes every change waiting at once and
// writes the record bytes first and then the newest header, each made
// durable (fdatasync; bytes that the header on disk still counts as records
// are written only after it has moved on), so the file always holds the
// queue as it was after some change, whole, and a burst of changes costs two
// syncs. Kill promise: a
// kill loses at most the changes handed over in the last few milliseconds
// (those the writer had not finished), never an older change and never the
// file; a record handed over is on disk before any later change is. Until the
// writer runs (tools, tests) every change is written at once in the caller.
//
// A write that fails leaves the file as it was after the previous change and
// makes the next change throw Error; the file is then behind memory, and no
// change is written in place until Rewrite puts the whole queue into a new
// file. A new or rewritten file is built under a temporary name and renamed.
//
// Nothing read from the file is trusted. Load reads it at start-up in bounded
// pieces (never more than a piece and one record in memory besides what it
// hands out), refuses an area larger than MaxBufferSize and a record longer
// than MaxRecordSize, and uses what the header's fields agree on to find the
// records: a cut file, a wrong end, count or area size costs only the records
// it hits, a record whose frame is whole but whose bytes the caller refuses
// costs only itself. It reports what it found; a damaged file is then kept
// beside as "<name>.damaged" and the readable records go into a new file
// (ReplaceDamaged). A read that fails throws Error and keeps nothing.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files.h"

namespace Corvix {

class BinaryQueue {
 public:
  static constexpr int64_t HeaderSize = 40;
  static constexpr int64_t NewBufferSize = 8192;
  // The largest area the queue grows to (some hundred thousand records): a
  // header asking for more is damaged.
  static constexpr int64_t MaxBufferSize = int64_t{1} << 26;
  // The longest record the queue takes (a record is an analytics event of a
  // few hundred bytes).
  static constexpr int64_t MaxRecordSize = int64_t{1} << 20;
  // Load reads the file in pieces of this size.
  static constexpr size_t ReadPiece = 64 * 1024;
  static constexpr const char* DefaultFileName = "cvx_analytics_binary_queue";
  static constexpr const char* DamagedSuffix = ".damaged";

  struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  struct Damaged : Error {
    using Error::Error;
  };

  struct Header {
    int64_t bufferSize = NewBufferSize;
    int64_t firstElementStart = HeaderSize;
    int64_t lastUnringedElementEnd = HeaderSize;
    int64_t lastElementEnd = HeaderSize;
    int64_t elementCount = 0;
  };

  // What Load found.
  struct LoadReport {
    bool damaged = false;  // anything did not match: the file is to be replaced
    int64_t kept = 0;      // records handed out and accepted
    int64_t lost = 0;      // records the damage cost (at least this many)
    std::string what;      // the first fault found, for the log
  };

  // The header of a new file in memory; nothing is opened. The file lies in
  // the persistent data folder unless a full path is given.
  BinaryQueue();
  explicit BinaryQueue(std::string path);

  const std::string& FileName() const { return path_; }
  bool Exists() const;
  bool initialized() const { return initialized_; }
  const Header& header() const { return h_; }
  bool Ringed() const { return h_.lastElementEnd < h_.firstElementStart; }
  int64_t Count() const { return h_.elementCount; }

  // Start-up: reads the file and calls accept once per record found, oldest
  // first; accept returns false for a record it cannot use (it is then
  // counted lost). When nothing was wrong the queue is open on the file;
  // otherwise it stays closed and the caller keeps the accepted records with
  // ReplaceDamaged. Throws Error when the file cannot be read (the queue stays
  // closed, the file as it is; nothing handed out is to be kept).
  LoadReport Load(const std::function<bool(std::string_view record)>& accept);
  // Opens the queue: a missing file is created (empty), an existing one is
  // loaded; throws Damaged when anything in it does not match. Does nothing
  // when already open.
  void Initialize();
  // Appends one record.
  void Add(std::string_view record);
  // Calls visitor once per record, oldest first (after the writer has put
  // every change on disk). Records are not removed.
  void ForEach(const std::function<void(std::string_view record)>& visitor);
  // Removes count records from the head (0 only rewrites the header). Asking
  // for more than the queue holds throws Error and changes nothing.
  void Dequeue(int64_t count);
  // Puts exactly these records into a new file (temporary name, then rename)
  // that takes the queue file's place; the queue is open on it. `first` runs
  // on the writer just before the new file is written (in order with the
  // queue's changes, which other jobs handed to the writer are not: a change
  // may join a flush that was handed over before them); `then` runs on the
  // writer after the rename, told whether it worked.
  void Rewrite(const std::vector<std::string>& records, std::function<void(bool)> then = {},
               std::function<void()> first = {});
  // Keeps the file as it is beside as "<name>.damaged" (replacing an older
  // one), then Rewrite(records).
  void ReplaceDamaged(const std::vector<std::string>& records);
  // Deletes the file and returns to the state of a new queue.
  void Delete();
  // "bufferSize: ... firstElementStart: ... lastUnringedElementEnd: ...
  //  lastElementEnd: ... elementCount: ... file.Position: ..."
  std::string GetDebugData() const;

  // Tests make a read at start-up fail (an input/output error part-way
  // through the file) when this says so for its offset.
  static inline std::function<bool(int64_t offset)> FailRead;

  // The file's side: owned by the writer's jobs (shared, so that a job
  // outlives the queue that handed it over).
  struct Sink;

 private:
  void Expand();
  bool Fits(int64_t need, int64_t* at) const;
  void Post(std::function<bool(Sink&)> job, const Header& after);
  void ThrowIfFailed();

  std::string path_;
  std::shared_ptr<Sink> sink_;
  Header h_;
  std::deque<int32_t> lengths_;  // every record's length, oldest first
  int64_t position_ = 0;         // just past the last record written or removed
  bool initialized_ = false;
};

}  // namespace Corvix
