// save_writer.cpp - the save-writing worker (see save_writer.h).
#include "platform/save_writer.h"

#include <algorithm>

#include "engine/files.h"
#include "engine/log.h"

namespace platform {

SaveWriter& SaveWriter::Shared() {
  static SaveWriter writer;
  return writer;
}

void SaveWriter::Start() {
  std::lock_guard<std::mutex> lock(mu_);
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void SaveWriter::Stop() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!thread_.joinable()) return;
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool SaveWriter::Write(const std::string& path, std::string bytes) {
  std::unique_lock<std::mutex> lock(mu_);
  if (!thread_.joinable()) {
    lock.unlock();
    return WriteNow({path, std::move(bytes)});
  }
  auto same = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.path == path; });
  if (same != queue_.end())
    same->bytes = std::move(bytes);  // not started yet: the newer save takes its place
  else
    queue_.push_back({path, std::move(bytes)});
  lock.unlock();
  wake_.notify_one();
  return true;
}

bool SaveWriter::Remove(const std::string& path) {
  {
    std::unique_lock<std::mutex> lock(mu_);
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.path == path; }),
                 queue_.end());
    idle_.wait(lock, [&] { return running_ != path; });
  }
  return !engine::Files::Exists(path) || engine::Files::Delete(path);
}

void SaveWriter::Drain() {
  std::unique_lock<std::mutex> lock(mu_);
  idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

bool SaveWriter::failed() const { return failures() > 0; }

int SaveWriter::failures() const {
  std::lock_guard<std::mutex> lock(mu_);
  return failures_;
}

void SaveWriter::ResetFailures() {
  std::lock_guard<std::mutex> lock(mu_);
  failures_ = 0;
}

bool SaveWriter::WriteNow(const Job& job) {
  if (engine::Files::WriteAtomic(job.path, job.bytes)) return true;
  engine::log::Error("Save failed, the previous save file is kept: " + job.path);
  std::lock_guard<std::mutex> lock(mu_);
  ++failures_;
  return false;
}

void SaveWriter::Run() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) break;  // stopping, and nothing is left to write
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    running_ = job.path;
    lock.unlock();
    WriteNow(job);
    lock.lock();
    busy_ = false;
    running_.clear();
    idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace platform
