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
// Every change writes the record bytes first and then the header, each made
// durable, so an interruption leaves the previous header, which does not
// include a half-written record. A new file is written under a temporary name
// and renamed.
//
// Nothing read from the file is trusted: Initialize checks the header against
// the file's size, and every record length is checked against its run before
// it is used. A mismatch throws Damaged; ForEach has by then handed out every
// record before the damaged one, so a caller can keep those and start a new
// file. Every other failure (missing folder, full disk) throws Error.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/files.h"

namespace Corvix {

class BinaryQueue {
 public:
  static constexpr int64_t HeaderSize = 40;
  static constexpr int64_t NewBufferSize = 8192;
  // The area size stays a 32-bit signed number: 2^30 is the last doubling.
  static constexpr int64_t MaxBufferSize = int64_t{1} << 30;
  static constexpr const char* DefaultFileName = "cvx_analytics_binary_queue";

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

  // Opens the queue, creating the file first when it does not exist. Does
  // nothing when already open. Throws Damaged for a header that does not
  // match the file (the queue then stays closed).
  void Initialize();
  // Appends one record.
  void Add(std::string_view record);
  // Calls visitor once per record, oldest first, with the record's bytes.
  // Records are not removed. Throws Damaged at the first record whose length
  // does not fit its run (the records before it have been visited).
  void ForEach(const std::function<void(std::string_view record)>& visitor);
  // Removes count records from the head (0 only rewrites the header). Asking
  // for more than the queue holds throws Error and changes nothing.
  void Dequeue(int64_t count);
  // Closes the file, deletes it and returns to the state of a new queue.
  void Delete();
  // "bufferSize: ... firstElementStart: ... lastUnringedElementEnd: ...
  //  lastElementEnd: ... elementCount: ... file.Position: ..."
  std::string GetDebugData() const;

 private:
  void CreateFile();
  void ReadHeader();
  void Commit(const Header& next);
  void Expand();
  bool Fits(int64_t need, int64_t* at) const;
  void Check(bool ok, const char* what) const;
  [[noreturn]] void Throw(const std::string& what) const;

  std::string path_;
  engine::RandomAccessFile file_;
  Header h_;
  bool initialized_ = false;
  std::string scratch_;  // ForEach's read buffer, reused
};

}  // namespace Corvix
