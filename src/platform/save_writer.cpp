// save_writer.cpp - the save-writing worker (see save_writer.h).
#include "platform/save_writer.h"

#include <algorithm>
#include <memory>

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
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (thread_.joinable()) {
      auto shared = std::make_shared<const std::string>(std::move(bytes));
      Enqueue({path, [this, path, shared] { WriteNow(path, *shared); }});
      return true;
    }
  }
  return WriteNow(path, bytes);
}

void SaveWriter::Post(std::function<void()> job, const std::string& key) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (thread_.joinable()) {
      Enqueue({key, std::move(job)});
      return;
    }
  }
  job();
}

// (mu_ held.) A job of the same file or key that has not started yet is
// replaced: the newer whole file takes its place.
void SaveWriter::Enqueue(Job job) {
  auto same = job.path.empty() ? queue_.end()
                               : std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.path == job.path; });
  if (same != queue_.end())
    same->run = std::move(job.run);
  else
    queue_.push_back(std::move(job));
  wake_.notify_one();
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

bool SaveWriter::WriteNow(const std::string& path, const std::string& bytes) {
  if (engine::Files::WriteAtomic(path, bytes)) return true;
  engine::log::Error("Save failed, the previous save file is kept: " + path);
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
    try {
      job.run();
    } catch (const std::exception& e) {  // a job reports its own failures; this is a last guard
      engine::log::Error(std::string("Writer job failed: ") + e.what());
    }
    job.run = nullptr;  // what the job holds goes before the writer says it is idle
    lock.lock();
    busy_ = false;
    running_.clear();
    idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace platform
