// binary_queue.cpp - the ring-buffer file of analytics records (see binary_queue.h).
#include "services/analytics/binary_queue.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Corvix {

namespace {

// Little-endian signed integers of 4 or 8 bytes.
template <class T>
void PutLE(char* p, T v) {
  using U = std::make_unsigned_t<T>;
  const U u = static_cast<U>(v);
  for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

template <class T>
T GetLE(const char* p) {
  using U = std::make_unsigned_t<T>;
  U u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<unsigned char>(p[i])) << (8 * i);
  return static_cast<T>(u);
}

void EncodeHeader(const BinaryQueue::Header& h, char* bytes) {
  PutLE<int64_t>(bytes + 0, h.bufferSize);
  PutLE<int64_t>(bytes + 8, h.firstElementStart);
  PutLE<int64_t>(bytes + 16, h.lastUnringedElementEnd);
  PutLE<int64_t>(bytes + 24, h.lastElementEnd);
  PutLE<int64_t>(bytes + 32, h.elementCount);
}

bool IsRinged(const BinaryQueue::Header& h) { return h.lastElementEnd < h.firstElementStart; }

// The end of the run that a record starting in the queue's first run must stay inside.
int64_t RunEnd(const BinaryQueue::Header& h) {
  return IsRinged(h) ? h.lastUnringedElementEnd : h.lastElementEnd;
}

}  // namespace

BinaryQueue::BinaryQueue() : BinaryQueue(engine::Files::Join(engine::Files::PersistentDataPath(), DefaultFileName)) {}

BinaryQueue::BinaryQueue(std::string path) : path_(std::move(path)) {}

bool BinaryQueue::Exists() const { return engine::Files::Exists(path_); }

void BinaryQueue::Throw(const std::string& what) const { throw Error(what); }

void BinaryQueue::Check(bool ok, const char* what) const {
  if (!ok) Throw(std::string(what) + ": " + file_.error());
}

// ----------------------------------------------------------------------------
// Opening, the header
// ----------------------------------------------------------------------------

void BinaryQueue::CreateFile() {
  const std::string tmp = path_ + ".tmp";
  engine::RandomAccessFile f;
  const Header fresh;
  char bytes[HeaderSize];
  EncodeHeader(fresh, bytes);
  const bool ok = f.Open(tmp, engine::RandomAccessFile::Mode::Create) && f.WriteAt(0, bytes, sizeof bytes) &&
                  f.WriteZeros(HeaderSize, fresh.bufferSize) && f.Sync();
  const std::string error = f.error();
  f.Close();
  if (!ok) {
    engine::Files::Delete(tmp);
    Throw("cannot create the queue file: " + error);
  }
  if (!engine::Files::Rename(tmp, path_)) {
    const int err = errno;
    engine::Files::Delete(tmp);
    Throw("cannot rename " + tmp + ": " + std::strerror(err));
  }
  h_ = fresh;
}

void BinaryQueue::Initialize() {
  if (initialized_) return;
  if (!Exists()) CreateFile();
  Check(file_.Open(path_, engine::RandomAccessFile::Mode::ReadWrite), "cannot open the queue file");
  try {
    ReadHeader();
  } catch (...) {
    file_.Close();
    h_ = Header{};
    throw;
  }
  initialized_ = true;
}

void BinaryQueue::ReadHeader() {
  const int64_t size = file_.Size();
  Check(size >= 0, "cannot read the queue file's size");
  if (size < HeaderSize) throw Damaged("queue file of " + std::to_string(size) + " bytes has no header");
  char bytes[HeaderSize];
  Check(file_.ReadAt(0, bytes, sizeof bytes), "cannot read the queue header");
  Header h;
  h.bufferSize = GetLE<int64_t>(bytes + 0);
  h.firstElementStart = GetLE<int64_t>(bytes + 8);
  h.lastUnringedElementEnd = GetLE<int64_t>(bytes + 16);
  h.lastElementEnd = GetLE<int64_t>(bytes + 24);
  h.elementCount = GetLE<int64_t>(bytes + 32);
  h_ = h;

  // Every position within the area, the area within the file; the two runs
  // in their order; a count that the used bytes can hold.
  const auto within = [&](int64_t v) { return v >= HeaderSize && v <= HeaderSize + h.bufferSize; };
  bool ok = h.bufferSize > 0 && h.bufferSize <= MaxBufferSize && size >= HeaderSize + h.bufferSize &&
            within(h.firstElementStart) && within(h.lastUnringedElementEnd) && within(h.lastElementEnd) &&
            h.elementCount >= 0;
  if (ok) {
    if (IsRinged(h)) {
      ok = h.firstElementStart <= h.lastUnringedElementEnd && h.lastElementEnd > HeaderSize;
    } else {
      ok = h.lastUnringedElementEnd == h.lastElementEnd;
    }
  }
  if (ok) {
    const int64_t used = h.lastElementEnd - h.firstElementStart + (IsRinged(h) ? h.bufferSize : 0);
    ok = (h.elementCount == 0) == (used == 0) && h.elementCount <= used / 4;
  }
  if (!ok) throw Damaged("queue header does not match the file: " + GetDebugData());
}

// Writes the new header and makes it durable; only then does the copy in
// memory change, so after a failure memory still matches the file.
void BinaryQueue::Commit(const Header& next) {
  char bytes[HeaderSize];
  EncodeHeader(next, bytes);
  Check(file_.WriteAt(0, bytes, sizeof bytes) && file_.Sync(), "cannot write the queue header");
  h_ = next;
}

// ----------------------------------------------------------------------------
// Adding and growing
// ----------------------------------------------------------------------------

// Where a record of `need` bytes (length included) goes, if it fits: at the
// end of the records, or at the start of the area before the oldest record.
// One byte always stays free, so a full ring never looks empty.
bool BinaryQueue::Fits(int64_t need, int64_t* at) const {
  if (Ringed()) {
    *at = h_.lastElementEnd;
    return h_.lastElementEnd + need < h_.firstElementStart;
  }
  const int64_t used = h_.lastElementEnd - h_.firstElementStart;
  const int64_t tail = h_.bufferSize + HeaderSize - h_.lastElementEnd;
  if (tail >= need) {
    *at = h_.lastElementEnd;
    return need + used < h_.bufferSize;
  }
  *at = HeaderSize;
  return HeaderSize + need < h_.firstElementStart;
}

void BinaryQueue::Expand() {
  const int64_t old_size = h_.bufferSize;
  if (old_size > MaxBufferSize / 2) Throw("queue area of " + std::to_string(old_size) + " bytes cannot double");
  Header next = h_;
  Check(file_.WriteZeros(HeaderSize + old_size, old_size), "cannot grow the queue file");
  if (Ringed()) {
    // The wrapped run moves behind the first run, into bytes that hold no records.
    std::string moved(static_cast<size_t>(h_.lastElementEnd - HeaderSize), '\0');
    Check(file_.ReadAt(HeaderSize, moved.data(), moved.size()), "cannot read the wrapped records");
    Check(file_.WriteAt(h_.lastUnringedElementEnd, moved.data(), moved.size()), "cannot move the wrapped records");
    next.lastUnringedElementEnd = h_.lastUnringedElementEnd + static_cast<int64_t>(moved.size());
    next.lastElementEnd = next.lastUnringedElementEnd;
  }
  Check(file_.Sync(), "cannot grow the queue file");
  next.bufferSize = old_size * 2;
  Commit(next);
}

void BinaryQueue::Add(std::string_view record) {
  if (!initialized_) Throw("queue not initialised");
  if (record.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 4)
    Throw("record of " + std::to_string(record.size()) + " bytes is too long");
  const int64_t need = static_cast<int64_t>(record.size()) + 4;
  int64_t at = 0;
  while (!Fits(need, &at)) Expand();

  std::string bytes(4, '\0');
  PutLE<int32_t>(bytes.data(), static_cast<int32_t>(record.size()));
  bytes.append(record);
  Check(file_.WriteAt(at, bytes.data(), bytes.size()) && file_.Sync(), "cannot write a queue record");

  Header next = h_;
  next.lastElementEnd = at + need;
  if (next.lastElementEnd >= next.firstElementStart) next.lastUnringedElementEnd = next.lastElementEnd;
  next.elementCount += 1;
  Commit(next);
}

// ----------------------------------------------------------------------------
// Reading and removing
// ----------------------------------------------------------------------------

void BinaryQueue::ForEach(const std::function<void(std::string_view record)>& visitor) {
  if (!initialized_) Throw("queue not initialised");
  int64_t left = h_.elementCount;
  // Each run is read whole, then cut into records.
  const auto visit_run = [&](int64_t from, int64_t to) {
    scratch_.resize(static_cast<size_t>(to - from));
    Check(file_.ReadAt(from, scratch_.data(), scratch_.size()), "cannot read the queue records");
    size_t pos = 0;
    while (left > 0 && pos < scratch_.size()) {
      if (scratch_.size() - pos < 4) break;
      const int32_t len = GetLE<int32_t>(scratch_.data() + pos);
      if (len < 0 || static_cast<size_t>(len) > scratch_.size() - pos - 4) break;
      visitor(std::string_view(scratch_.data() + pos + 4, static_cast<size_t>(len)));
      pos += 4 + static_cast<size_t>(len);
      --left;
    }
    if (pos != scratch_.size() && left > 0) {
      throw Damaged("queue record at " + std::to_string(from + static_cast<int64_t>(pos)) +
                    " does not fit its run: " + GetDebugData());
    }
    return from + static_cast<int64_t>(pos);
  };
  int64_t end = visit_run(h_.firstElementStart, RunEnd(h_));
  if (Ringed() && left > 0) end = visit_run(HeaderSize, h_.lastElementEnd);
  if (left > 0 || end != h_.lastElementEnd)
    throw Damaged("queue records do not match the header's count: " + GetDebugData());
}

void BinaryQueue::Dequeue(int64_t count) {
  if (!initialized_) Throw("queue not initialised");
  if (count > h_.elementCount)
    Throw("cannot remove " + std::to_string(count) + " of " + std::to_string(h_.elementCount) + " records");
  Header next = h_;
  for (int64_t i = 0; i < count; ++i) {
    if (IsRinged(next) && next.firstElementStart == next.lastUnringedElementEnd) {
      next.firstElementStart = HeaderSize;
      next.lastUnringedElementEnd = next.lastElementEnd;
    }
    const int64_t run_end = RunEnd(next);
    char len_bytes[4];
    if (next.firstElementStart + 4 > run_end) throw Damaged("queue head at the end of its run: " + GetDebugData());
    Check(file_.ReadAt(next.firstElementStart, len_bytes, 4), "cannot read a queue record's length");
    const int32_t len = GetLE<int32_t>(len_bytes);
    if (len < 0 || next.firstElementStart + 4 + len > run_end)
      throw Damaged("queue record of " + std::to_string(len) + " bytes does not fit its run: " + GetDebugData());
    next.elementCount -= 1;
    next.firstElementStart += 4 + len;
  }
  Commit(next);
}

void BinaryQueue::Delete() {
  file_.Close();
  initialized_ = false;
  h_ = Header{};
  if (!engine::Files::Delete(path_) && errno != ENOENT)
    Throw("cannot delete " + path_ + ": " + std::strerror(errno));
}

std::string BinaryQueue::GetDebugData() const {
  return "bufferSize: " + std::to_string(h_.bufferSize) + " firstElementStart: " + std::to_string(h_.firstElementStart) +
         " lastUnringedElementEnd: " + std::to_string(h_.lastUnringedElementEnd) +
         " lastElementEnd: " + std::to_string(h_.lastElementEnd) + " elementCount: " + std::to_string(h_.elementCount) +
         " file.Position: " + (file_.IsOpen() ? std::to_string(file_.position()) : std::string("closed"));
}

}  // namespace Corvix
