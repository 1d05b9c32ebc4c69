// binary_queue_model.h - runs a byte string as operations on a BinaryQueue
// and on a std::deque beside it, and says where the two part.
//
// Shared by the model test (random byte strings) and the libFuzzer target.
// Each operation takes one byte, some take more:
//
//   0 add      two bytes of length (mostly small, sometimes thousands of bytes)
//   1 dequeue  one byte: how many of the queued records (0..count)
//   2 reopen   a new BinaryQueue object on the same file
//   3 visit    ForEach must give exactly the model's records
//   4 damage   (only with `damage`) three bytes of offset, one of value, poked
//              into the closed file; loading it hands out what it can read,
//              and the caller's recovery (damaged file kept beside, what was
//              read in a new file) must leave a working queue
//
// Every record holds its serial number, so a lost, repeated or reordered
// record shows.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.h"
#include "services/analytics/binary_queue.h"

namespace queuemodel {

inline std::string MakeRecord(uint32_t serial, size_t len) {
  std::string r(len, '\0');
  for (size_t i = 0; i < len; ++i) r[i] = static_cast<char>((serial * 131u + i * 7u) & 0xFF);
  for (size_t i = 0; i < 4 && i < len; ++i) r[i] = static_cast<char>((serial >> (8 * i)) & 0xFF);
  return r;
}

class Runner {
 public:
  explicit Runner(std::string path) : path_(std::move(path)) {}

  // "" when the queue behaved like the model throughout, else what differed.
  std::string Run(const uint8_t* data, size_t size, bool damage) {
    engine::Files::Delete(path_);
    q_ = std::make_unique<Corvix::BinaryQueue>(path_);
    model_.clear();
    try {
      q_->Initialize();
      size_t i = 0;
      const auto next = [&]() -> uint32_t { return i < size ? data[i++] : 0; };
      while (i < size) {
        const uint32_t op = next() % (damage ? 5 : 4);
        if (op == 0) {
          const uint32_t lo = next(), hi = next();
          size_t len = lo;
          if (hi >= 0xF0) len = lo * 64 + hi;        // a large record, up to ~16 kB
          else if (hi >= 0xC0) len = lo * 8;          // medium
          len = std::max<size_t>(len, 1);             // a record is never empty
          const std::string r = MakeRecord(serial_++, len);
          q_->Add(r);
          model_.push_back(r);
        } else if (op == 1) {
          const uint32_t k = model_.empty() ? 0 : next() % (model_.size() + 1);
          q_->Dequeue(k);
          model_.erase(model_.begin(), model_.begin() + k);
        } else if (op == 2) {
          Reopen();
        } else if (op == 3) {
          if (std::string f = Compare(); !f.empty()) return f;
        } else {
          const uint32_t a = next(), b = next(), c = next(), v = next();
          if (std::string f = Damage((a | b << 8 | c << 16), static_cast<char>(v)); !f.empty()) return f;
        }
        if (q_->Count() != static_cast<int64_t>(model_.size()))
          return "count " + std::to_string(q_->Count()) + " != model " + std::to_string(model_.size());
      }
      if (std::string f = Compare(); !f.empty()) return f;
      Reopen();
      return Compare();
    } catch (const Corvix::BinaryQueue::Error& e) {
      return std::string("queue error: ") + e.what();
    }
  }

 private:
  void Reopen() {
    q_ = std::make_unique<Corvix::BinaryQueue>(path_);
    q_->Initialize();
  }

  std::string Compare() {
    size_t n = 0;
    std::string failure;
    q_->ForEach([&](std::string_view r) {
      if (failure.empty() && (n >= model_.size() || r != model_[n]))
        failure = "record " + std::to_string(n) + " differs from the model";
      ++n;
    });
    if (failure.empty() && n != model_.size())
      failure = "visited " + std::to_string(n) + " of " + std::to_string(model_.size());
    return failure;
  }

  // Pokes one byte into the closed file, reopens it and recovers as the
  // tracker does; the model becomes what was read.
  std::string Damage(uint32_t offset, char value) {
    q_.reset();
    {
      engine::RandomAccessFile f;
      if (!f.Open(path_, engine::RandomAccessFile::Mode::ReadWrite)) return "cannot open for damage";
      const int64_t size = f.Size();
      if (size > 0) f.WriteAt(static_cast<int64_t>(offset % static_cast<uint32_t>(size)), &value, 1);
    }
    std::deque<std::string> kept;
    q_ = std::make_unique<Corvix::BinaryQueue>(path_);
    const auto report = q_->Load([&](std::string_view r) {
      kept.emplace_back(r);
      return true;
    });
    if (report.damaged) {
      // As the tracker does: the damaged file beside, what was read in a new one.
      q_->ReplaceDamaged(std::vector<std::string>(kept.begin(), kept.end()));
      if (!engine::Files::Exists(path_ + Corvix::BinaryQueue::DamagedSuffix)) return "the damaged file is not kept";
      if (q_->Count() != static_cast<int64_t>(kept.size())) return "the new file does not hold what was read";
    }
    model_ = std::move(kept);
    return "";
  }

  std::string path_;
  std::unique_ptr<Corvix::BinaryQueue> q_;
  std::deque<std::string> model_;
  uint32_t serial_ = 0;
};

}  // namespace queuemodel
