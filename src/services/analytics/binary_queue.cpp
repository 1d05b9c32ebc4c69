// binary_queue.cpp - the ring-buffer file of analytics records (see binary_queue.h).
#include "services/analytics/binary_queue.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <type_traits>

#include "engine/log.h"
#include "platform/save_writer.h"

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

using HeaderBytes = std::array<char, BinaryQueue::HeaderSize>;

HeaderBytes EncodeHeader(const BinaryQueue::Header& h) {
  HeaderBytes bytes{};
  PutLE<int64_t>(bytes.data() + 0, h.bufferSize);
  PutLE<int64_t>(bytes.data() + 8, h.firstElementStart);
  PutLE<int64_t>(bytes.data() + 16, h.lastUnringedElementEnd);
  PutLE<int64_t>(bytes.data() + 24, h.lastElementEnd);
  PutLE<int64_t>(bytes.data() + 32, h.elementCount);
  return bytes;
}

bool IsRinged(const BinaryQueue::Header& h) { return h.lastElementEnd < h.firstElementStart; }

// Whether a header is one this queue writes, for a file of `size` bytes.
bool Consistent(const BinaryQueue::Header& h, int64_t size) {
  constexpr int64_t H = BinaryQueue::HeaderSize;
  const auto within = [&](int64_t v) { return v >= H && v <= H + h.bufferSize; };
  bool ok = h.bufferSize > 0 && h.bufferSize <= BinaryQueue::MaxBufferSize && size >= H + h.bufferSize &&
            within(h.firstElementStart) && within(h.lastUnringedElementEnd) && within(h.lastElementEnd) &&
            h.elementCount >= 0;
  if (!ok) return false;
  if (IsRinged(h)) return h.firstElementStart <= h.lastUnringedElementEnd && h.lastElementEnd > H;
  return h.lastUnringedElementEnd == h.lastElementEnd;
}

// Reads a file at start-up through one buffer of ReadPiece bytes.
class PieceReader {
 public:
  PieceReader(engine::RandomAccessFile& f, int64_t size) : f_(f), size_(size) {}
  // n bytes at off (off + n within the file). Throws Error when the read fails.
  void Read(int64_t off, char* out, size_t n) {
    if (BinaryQueue::FailRead && BinaryQueue::FailRead(off))
      throw BinaryQueue::Error("cannot read the queue file at " + std::to_string(off) + ": input/output error");
    if (n > BinaryQueue::ReadPiece) return Check(f_.ReadAt(off, out, n));
    if (off < start_ || off + static_cast<int64_t>(n) > start_ + static_cast<int64_t>(buf_.size())) {
      const size_t len = static_cast<size_t>(std::min<int64_t>(BinaryQueue::ReadPiece, size_ - off));
      buf_.resize(len);
      start_ = off;
      Check(f_.ReadAt(off, buf_.data(), len));
    }
    std::memcpy(out, buf_.data() + (off - start_), n);
  }

 private:
  void Check(bool ok) {
    if (!ok) throw BinaryQueue::Error("cannot read the queue file: " + f_.error());
  }
  engine::RandomAccessFile& f_;
  int64_t size_;
  int64_t start_ = 0;
  std::string buf_;
};

struct Frame {
  int64_t at;
  int32_t len;
};

// The records of one run, frame by frame from `from`: each frame lies within
// `limit`; the walk ends at `stop` (-1: none), after `max` frames, or at the
// first frame that cannot be a record (`bad`).
struct Walk {
  std::vector<Frame> frames;
  int64_t end = 0;
  bool bad = false;
};

Walk WalkRun(PieceReader& r, int64_t from, int64_t limit, int64_t max, int64_t stop) {
  Walk w;
  int64_t p = from;
  while (static_cast<int64_t>(w.frames.size()) < max && p != stop) {
    if (p + 4 > limit) {
      w.bad = true;
      break;
    }
    char len_bytes[4];
    r.Read(p, len_bytes, 4);
    const int32_t len = GetLE<int32_t>(len_bytes);
    if (len < 1 || len > BinaryQueue::MaxRecordSize || p + 4 + len > limit) {
      w.bad = true;
      break;
    }
    w.frames.push_back({p, len});
    p += 4 + len;
  }
  w.end = p;
  return w;
}

// A walk that ended where it was told to, with no bad frame.
bool Clean(const Walk& w, int64_t stop) { return !w.bad && w.end == stop; }

constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

// The new file holding `records` from the start of its area.
std::string BuildImage(const std::vector<std::string>& records, BinaryQueue::Header* h, std::deque<int32_t>* lengths) {
  int64_t total = 0;
  for (const std::string& r : records) {
    if (r.empty() || static_cast<int64_t>(r.size()) > BinaryQueue::MaxRecordSize)
      throw BinaryQueue::Error("record of " + std::to_string(r.size()) + " bytes cannot be queued");
    total += 4 + static_cast<int64_t>(r.size());
  }
  BinaryQueue::Header next;
  while (total >= next.bufferSize) {
    if (next.bufferSize * 2 > BinaryQueue::MaxBufferSize)
      throw BinaryQueue::Error("records of " + std::to_string(total) + " bytes do not fit a queue file");
    next.bufferSize *= 2;
  }
  next.lastElementEnd = next.lastUnringedElementEnd = BinaryQueue::HeaderSize + total;
  next.elementCount = static_cast<int64_t>(records.size());
  std::string image(static_cast<size_t>(BinaryQueue::HeaderSize + next.bufferSize), '\0');
  const HeaderBytes hb = EncodeHeader(next);
  std::memcpy(image.data(), hb.data(), hb.size());
  size_t at = BinaryQueue::HeaderSize;
  lengths->clear();
  for (const std::string& r : records) {
    PutLE<int32_t>(image.data() + at, static_cast<int32_t>(r.size()));
    std::memcpy(image.data() + at + 4, r.data(), r.size());
    at += 4 + r.size();
    lengths->push_back(static_cast<int32_t>(r.size()));
  }
  *h = next;
  return image;
}

}  // namespace

// ----------------------------------------------------------------------------
// The file's side: runs on the writer, one job after the other
// ----------------------------------------------------------------------------

// What the queue hands the writer: a change of the file's bytes, the new
// header, or a job of its own (a new file, a removal).
struct Op {
  enum Kind { Write, Zeros, Move, Head, Job };
  explicit Op(Kind k, int64_t at_ = 0, int64_t from_ = 0, int64_t n_ = 0) : kind(k), at(at_), from(from_), n(n_) {}
  Kind kind;
  int64_t at, from, n;  // Write: bytes at `at`; Zeros: n at `at`; Move: n from `from` to `at`
  std::shared_ptr<const std::string> bytes;
  BinaryQueue::Header header;  // Head: the header after the change; Job: the header of the file it leaves
  std::function<bool(BinaryQueue::Sink&)> job;
};

namespace {

// Whether bytes [a, b) hold records under header d.
bool Live(const BinaryQueue::Header& d, int64_t a, int64_t b) {
  const auto over = [&](int64_t x, int64_t y) { return a < y && x < b; };
  if (IsRinged(d)) return over(d.firstElementStart, d.lastUnringedElementEnd) || over(BinaryQueue::HeaderSize, d.lastElementEnd);
  return over(d.firstElementStart, d.lastElementEnd);
}

}  // namespace

struct BinaryQueue::Sink : std::enable_shared_from_this<BinaryQueue::Sink> {
  explicit Sink(std::string p) : path(std::move(p)) {}
  const std::string path;

  // The main thread's side: changes not yet taken by the writer.
  void Push(std::vector<Op> ops) {
    bool schedule = false;
    {
      std::lock_guard<std::mutex> lock(mu);
      for (Op& op : ops) pending.push_back(std::move(op));
      schedule = !scheduled;
      scheduled = true;
    }
    if (schedule) {
      // (The job holds the sink, so it may outlive the queue.)
      platform::SaveWriter::Shared().Post([self = shared_from_this()] { self->Flush(); });
    }
  }
  std::string TakeFailure() {
    std::lock_guard<std::mutex> lock(mu);
    std::string f = std::move(failure);
    failure.clear();
    return f;
  }

  // The writer's side. Every change waiting is written in one go: the
  // record bytes, one sync, the newest header, one sync. Bytes that the
  // header on disk still counts as records (space that a removal in this go
  // freed) are written only after that header has moved on.
  void Flush() {
    std::vector<Op> ops;
    {
      std::lock_guard<std::mutex> lock(mu);
      ops.swap(pending);
      scheduled = false;
    }
    bool dirty = false, head = false;
    Header next = disk;
    const auto commit = [&] {
      if (behind) return;
      if (dirty && !file.Sync()) return Fail("cannot write a queue record: " + file.error());
      if (head) {
        const HeaderBytes hb = EncodeHeader(next);
        if (!(file.WriteAt(0, hb.data(), hb.size()) && file.Sync())) return Fail("cannot write the queue header: " + file.error());
        disk = next;
      }
      dirty = head = false;
    };
    for (Op& op : ops) {
      if (op.kind == Op::Job) {
        commit();
        if (op.job(*this)) {
          disk = next = op.header;
          behind = false;
        }
        continue;
      }
      if (op.kind == Op::Head) {
        next = op.header;
        head = true;
        continue;
      }
      if (behind || !file.IsOpen()) {
        Fail(file.IsOpen() ? "the queue file is behind its queue after a failed write" : "the queue file is not open");
        continue;
      }
      const int64_t n = op.kind == Op::Write ? static_cast<int64_t>(op.bytes->size()) : op.n;
      if (Live(disk, op.at, op.at + n)) commit();
      bool ok = true;
      if (op.kind == Op::Write) {
        ok = file.WriteAt(op.at, op.bytes->data(), op.bytes->size());
      } else if (op.kind == Op::Zeros) {
        ok = file.WriteZeros(op.at, op.n);
      } else {
        std::string moved(static_cast<size_t>(op.n), '\0');
        ok = file.ReadAt(op.from, moved.data(), moved.size()) && file.WriteAt(op.at, moved.data(), moved.size());
      }
      if (!ok) Fail("cannot write the queue file: " + file.error());
      dirty = true;
    }
    commit();
  }

  // A failure not yet reported to the queue (the first since the last report).
  void Fail(const std::string& what) {
    behind = true;
    std::lock_guard<std::mutex> lock(mu);
    if (failure.empty()) failure = what;
  }
  // Replaces the file by `image` (temporary name, sync, rename) and opens it.
  bool Replace(const std::string& image) {
    file.Close();
    if (!engine::Files::WriteAtomic(path, image)) {
      Fail("cannot write a new queue file " + path);
      return false;
    }
    return Open();
  }
  bool Open() {
    file.Close();
    if (file.Open(path, engine::RandomAccessFile::Mode::ReadWrite)) return true;
    Fail("cannot open the queue file: " + file.error());
    return false;
  }

  // The writer's jobs only.
  engine::RandomAccessFile file;
  Header disk;          // the header the file holds
  bool behind = false;  // a write failed: only a new file brings it back

  std::mutex mu;
  std::vector<Op> pending;  // guarded by mu
  bool scheduled = false;   // guarded by mu: a flush is posted and has not started
  std::string failure;      // guarded by mu
};

BinaryQueue::BinaryQueue() : BinaryQueue(engine::Files::Join(engine::Files::PersistentDataPath(), DefaultFileName)) {}

BinaryQueue::BinaryQueue(std::string path) : path_(std::move(path)), sink_(std::make_shared<Sink>(path_)) {}

bool BinaryQueue::Exists() const { return engine::Files::Exists(path_); }

void BinaryQueue::Post(std::function<bool(Sink&)> job, const Header& after) {
  Op op{Op::Job};
  op.job = std::move(job);
  op.header = after;
  sink_->Push({std::move(op)});
}

void BinaryQueue::ThrowIfFailed() {
  std::string failure = sink_->TakeFailure();
  if (!failure.empty()) throw Error(failure);
}

// ----------------------------------------------------------------------------
// Opening
// ----------------------------------------------------------------------------

BinaryQueue::LoadReport BinaryQueue::Load(const std::function<bool(std::string_view record)>& accept) {
  initialized_ = false;
  LoadReport report;
  engine::RandomAccessFile f;
  if (!f.Open(path_, engine::RandomAccessFile::Mode::ReadWrite)) throw Error("cannot open the queue file: " + f.error());
  const int64_t size = f.Size();
  if (size < 0) throw Error("cannot read the queue file's size: " + f.error());
  const auto fault = [&](const std::string& what) {
    report.damaged = true;
    if (report.what.empty()) report.what = what;
  };
  if (size < HeaderSize) {
    fault("queue file of " + std::to_string(size) + " bytes has no header");
    return report;
  }
  PieceReader reader(f, size);
  char hb[HeaderSize];
  reader.Read(0, hb, sizeof hb);
  Header h;
  h.bufferSize = GetLE<int64_t>(hb + 0);
  h.firstElementStart = GetLE<int64_t>(hb + 8);
  h.lastUnringedElementEnd = GetLE<int64_t>(hb + 16);
  h.lastElementEnd = GetLE<int64_t>(hb + 24);
  h.elementCount = GetLE<int64_t>(hb + 32);
  h_ = h;
  if (!Consistent(h, size)) fault("queue header does not match the file of " + std::to_string(size) + " bytes");

  // What the header's fields say, each checked on its own: the area is
  // what the file holds (an area size that does not hold the positions, or
  // is beyond what the queue grows to, is ignored).
  const bool area_ok = h.bufferSize > 0 && h.bufferSize <= MaxBufferSize &&
                       std::max({h.firstElementStart, h.lastUnringedElementEnd, h.lastElementEnd}) <=
                           HeaderSize + h.bufferSize;
  const int64_t area_end = std::min(size, HeaderSize + (area_ok ? h.bufferSize : MaxBufferSize));
  const auto within = [&](int64_t v) { return v >= HeaderSize && v <= area_end; };
  const bool first_ok = within(h.firstElementStart), end_ok = within(h.lastElementEnd);
  const bool unringed_ok = within(h.lastUnringedElementEnd) && h.lastUnringedElementEnd >= h.firstElementStart;
  const bool count_ok = h.elementCount >= 0 && h.elementCount <= (area_end - HeaderSize) / 5;

  // The records of a run from `from`: up to `end` when that is known and the
  // frames reach it; else as many as the count says; else until a frame
  // cannot be a record. A run that does not end where the header says is
  // damage even when the count finds every record: the header is not kept.
  bool off_end = false;
  const auto run = [&](int64_t from, bool stop_ok, int64_t stop, int64_t count) {
    Walk by_end = WalkRun(reader, from, stop_ok ? stop : area_end, kNoLimit, stop_ok ? stop : -1);
    if (stop_ok && Clean(by_end, stop)) return by_end;
    off_end = true;
    if (count >= 0) {
      Walk by_count = WalkRun(reader, from, area_end, count, -1);
      if (!by_count.bad || by_count.frames.size() > by_end.frames.size()) return by_count;
    }
    return by_end;
  };

  std::vector<Frame> frames;
  bool broken = false;  // a frame that could not be a record cut a run short
  const int64_t count = count_ok ? h.elementCount : -1;
  if (first_ok && end_ok && h.lastElementEnd < h.firstElementStart) {
    // Ringed: the wrapped run from the start of the area, then the first run.
    Walk wrapped = WalkRun(reader, HeaderSize, h.lastElementEnd, kNoLimit, h.lastElementEnd);
    Walk head = run(h.firstElementStart, unringed_ok, h.lastUnringedElementEnd,
                    count < 0 ? -1 : std::max<int64_t>(0, count - static_cast<int64_t>(wrapped.frames.size())));
    broken = head.bad || wrapped.bad;
    frames = std::move(head.frames);
    // A count that the first run fills leaves no wrapped run (an end that
    // looks wrapped is then the damage, and the bytes there are old records).
    size_t take = wrapped.frames.size();
    if (count >= 0 && !Clean(head, h.lastUnringedElementEnd))
      take = std::min<size_t>(take, static_cast<size_t>(std::max<int64_t>(0, count - static_cast<int64_t>(frames.size()))));
    frames.insert(frames.end(), wrapped.frames.begin(), wrapped.frames.begin() + static_cast<std::ptrdiff_t>(take));
  } else {
    Walk head;
    if (first_ok) head = run(h.firstElementStart, end_ok, h.lastElementEnd, count);
    if (!first_ok || (head.frames.empty() && head.bad)) {
      // No head to start from: the records that end at the end, from the
      // start of the area, the last `count` of them.
      Walk all = run(HeaderSize, end_ok, h.lastElementEnd, -1);
      if (count >= 0 && static_cast<int64_t>(all.frames.size()) > count)
        all.frames.erase(all.frames.begin(), all.frames.end() - count);
      head = std::move(all);
      fault("queue head outside its records");
    }
    broken = head.bad;
    frames = std::move(head.frames);
  }
  if (broken) fault("a queue record's length does not fit its run");
  if (off_end) fault("queue records do not end where its header says");
  if (static_cast<int64_t>(frames.size()) != h.elementCount)
    fault("queue holds " + std::to_string(frames.size()) + " records, its header says " + std::to_string(h.elementCount));

  // Every record whole: handed out one at a time.
  std::string scratch;
  std::deque<int32_t> lengths;
  for (const Frame& fr : frames) {
    scratch.resize(static_cast<size_t>(fr.len));
    reader.Read(fr.at + 4, scratch.data(), scratch.size());
    if (accept(scratch)) {
      ++report.kept;
      lengths.push_back(fr.len);
    } else {
      ++report.lost;
      fault("a queue record at " + std::to_string(fr.at) + " cannot be read");
    }
  }
  if (broken) report.lost += std::max<int64_t>(1, count - static_cast<int64_t>(frames.size()));
  if (report.damaged) return report;

  // Nothing wrong: the queue goes on in this file.
  h_ = h;
  lengths_ = std::move(lengths);
  position_ = h.lastElementEnd;
  initialized_ = true;
  f.Close();
  Post([](Sink& s) { return s.Open(); }, h);
  ThrowIfFailed();
  return report;
}

void BinaryQueue::Initialize() {
  if (initialized_) return;
  if (!Exists()) {
    try {
      Rewrite({});
    } catch (...) {
      initialized_ = false;
      h_ = Header{};
      throw;
    }
    return;
  }
  const LoadReport r = Load([](std::string_view) { return true; });
  if (r.damaged) {
    h_ = Header{};
    throw Damaged(r.what);
  }
}

void BinaryQueue::Rewrite(const std::vector<std::string>& records, std::function<void(bool)> then,
                          std::function<void()> first) {
  Header next;
  std::deque<int32_t> lengths;
  auto image = std::make_shared<const std::string>(BuildImage(records, &next, &lengths));
  h_ = next;
  lengths_ = std::move(lengths);
  position_ = next.lastElementEnd;
  initialized_ = true;
  Post(
      [image, then = std::move(then), first = std::move(first)](Sink& s) {
        if (first) first();
        const bool ok = s.Replace(*image);
        if (then) then(ok);
        return ok;
      },
      next);
  ThrowIfFailed();
}

void BinaryQueue::ReplaceDamaged(const std::vector<std::string>& records) {
  Post(
      [](Sink& s) {
        s.file.Close();
        engine::Files::SetAside(s.path, DamagedSuffix);
        return false;  // the new file follows
      },
      Header{});
  Rewrite(records);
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
  if (old_size <= 0 || old_size * 2 > MaxBufferSize) throw Error("queue area of " + std::to_string(old_size) + " bytes cannot double");
  Header next = h_;
  const bool ringed = Ringed();
  // The wrapped run moves behind the first run, into bytes that hold no records.
  const int64_t move_len = ringed ? h_.lastElementEnd - HeaderSize : 0;
  const int64_t move_to = h_.lastUnringedElementEnd;
  if (ringed) next.lastUnringedElementEnd = next.lastElementEnd = move_to + move_len;
  next.bufferSize = old_size * 2;
  std::vector<Op> ops;
  ops.push_back(Op{Op::Zeros, HeaderSize + old_size, 0, old_size});
  if (move_len > 0) ops.push_back(Op{Op::Move, move_to, HeaderSize, move_len});
  Op head{Op::Head};
  head.header = next;
  ops.push_back(std::move(head));
  sink_->Push(std::move(ops));
  h_ = next;
}

void BinaryQueue::Add(std::string_view record) {
  if (!initialized_) throw Error("queue not initialised");
  ThrowIfFailed();
  if (record.empty() || static_cast<int64_t>(record.size()) > MaxRecordSize)
    throw Error("record of " + std::to_string(record.size()) + " bytes cannot be queued");
  const int64_t need = static_cast<int64_t>(record.size()) + 4;
  int64_t at = 0;
  while (!Fits(need, &at)) Expand();

  auto bytes = std::make_shared<std::string>(4, '\0');
  PutLE<int32_t>(bytes->data(), static_cast<int32_t>(record.size()));
  bytes->append(record);
  Header next = h_;
  next.lastElementEnd = at + need;
  if (next.lastElementEnd >= next.firstElementStart) next.lastUnringedElementEnd = next.lastElementEnd;
  next.elementCount += 1;
  Op write{Op::Write, at};
  write.bytes = std::move(bytes);
  Op head{Op::Head};
  head.header = next;
  std::vector<Op> ops;
  ops.push_back(std::move(write));
  ops.push_back(std::move(head));
  sink_->Push(std::move(ops));
  h_ = next;
  lengths_.push_back(static_cast<int32_t>(record.size()));
  position_ = at + need;
  ThrowIfFailed();
}

// ----------------------------------------------------------------------------
// Reading and removing
// ----------------------------------------------------------------------------

void BinaryQueue::ForEach(const std::function<void(std::string_view record)>& visitor) {
  if (!initialized_) throw Error("queue not initialised");
  platform::SaveWriter::Shared().Drain();
  ThrowIfFailed();
  engine::RandomAccessFile f;
  if (!f.Open(path_, engine::RandomAccessFile::Mode::ReadWrite)) throw Error("cannot open the queue file: " + f.error());
  Header at = h_;
  std::string scratch;
  for (const int32_t len : lengths_) {
    if (IsRinged(at) && at.firstElementStart == at.lastUnringedElementEnd) {
      at.firstElementStart = HeaderSize;
      at.lastUnringedElementEnd = at.lastElementEnd;
    }
    scratch.resize(4 + static_cast<size_t>(len));
    if (!f.ReadAt(at.firstElementStart, scratch.data(), scratch.size()))
      throw Error("cannot read the queue records: " + f.error());
    if (GetLE<int32_t>(scratch.data()) != len)
      throw Damaged("queue record at " + std::to_string(at.firstElementStart) + " changed under the queue");
    visitor(std::string_view(scratch).substr(4));
    at.firstElementStart += 4 + len;
  }
}

void BinaryQueue::Dequeue(int64_t count) {
  if (!initialized_) throw Error("queue not initialised");
  ThrowIfFailed();
  if (count > h_.elementCount)
    throw Error("cannot remove " + std::to_string(count) + " of " + std::to_string(h_.elementCount) + " records");
  Header next = h_;
  for (int64_t i = 0; i < count; ++i) {
    if (IsRinged(next) && next.firstElementStart == next.lastUnringedElementEnd) {
      next.firstElementStart = HeaderSize;
      next.lastUnringedElementEnd = next.lastElementEnd;
    }
    next.elementCount -= 1;
    next.firstElementStart += 4 + lengths_[static_cast<size_t>(i)];
  }
  Op head{Op::Head};
  head.header = next;
  sink_->Push({std::move(head)});
  if (count > 0) lengths_.erase(lengths_.begin(), lengths_.begin() + static_cast<std::ptrdiff_t>(count));
  h_ = next;
  position_ = next.firstElementStart;
  ThrowIfFailed();
}

void BinaryQueue::Delete() {
  initialized_ = false;
  h_ = Header{};
  lengths_.clear();
  position_ = 0;
  Post(
      [](Sink& s) {
        s.file.Close();
        if (!engine::Files::Delete(s.path) && errno != ENOENT) {
          s.Fail("cannot delete " + s.path + ": " + std::strerror(errno));
          return false;
        }
        return true;
      },
      Header{});
  ThrowIfFailed();
}

std::string BinaryQueue::GetDebugData() const {
  return "bufferSize: " + std::to_string(h_.bufferSize) + " firstElementStart: " + std::to_string(h_.firstElementStart) +
         " lastUnringedElementEnd: " + std::to_string(h_.lastUnringedElementEnd) +
         " lastElementEnd: " + std::to_string(h_.lastElementEnd) + " elementCount: " + std::to_string(h_.elementCount) +
         " file.Position: " + (initialized_ ? std::to_string(position_) : std::string("closed"));
}

}  // namespace Corvix
