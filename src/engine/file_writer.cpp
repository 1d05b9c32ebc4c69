// file_writer.cpp - the ordered file-writing worker (see file_writer.h).
#include "engine/file_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

// Drains the queue as Stop does. A derived class is already gone by now, so a write failing in
// this drain reaches the base Failed, which does nothing; call Stop earlier to have it reported.
FileWriter::~FileWriter() { Stop(); }

void FileWriter::Start() {
  std::lock_guard<std::mutex> lock(mu_);
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void FileWriter::Stop() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!thread_.joinable()) return;
    stop_ = true;
  }
  // Woken and joined without mu_: the worker needs the lock to finish its queue, so joining while
  // holding it would deadlock.
  wake_.notify_all();
  thread_.join();
}

bool FileWriter::running() const {
  std::lock_guard<std::mutex> lock(mu_);
  return thread_.joinable();
}

bool FileWriter::Write(const std::string& path, std::string bytes) {
  std::unique_lock<std::mutex> lock(mu_);
  if (!thread_.joinable()) {
    // WriteNow takes mu_ itself, and the mutex is not recursive.
    lock.unlock();
    return WriteNow({path, std::move(bytes), nullptr});
  }
  Enqueue({path, std::move(bytes), nullptr});
  return true;
}

void FileWriter::Post(std::function<void()> job, const std::string& key) {
  std::unique_lock<std::mutex> lock(mu_);
  if (!thread_.joinable()) {
    lock.unlock();
    job();
    return;
  }
  Enqueue({key, {}, std::move(job)});
}

// (mu_ held.) A write or job of the same file that has not started yet is
// replaced: the newer whole file takes its place.
void FileWriter::Enqueue(Job job) {
  // The newer job takes the old one's place in the queue: with A1, B1 waiting, a new A2 gives A2,
  // B1. A job already running has left the queue and is not touched, so its successor runs after
  // it.
  auto same = job.path.empty() ? queue_.end()
                               : std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.path == job.path; });
  if (same != queue_.end())
    *same = std::move(job);
  else
    queue_.push_back(std::move(job));
  wake_.notify_one();
}

bool FileWriter::Remove(const std::string& path) {
  {
    std::unique_lock<std::mutex> lock(mu_);
    // Also drops a posted job whose key is this path. The wait then covers the one the worker may
    // have taken already.
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.path == path; }),
                 queue_.end());
    idle_.wait(lock, [&] { return running_ != path; });
  }
  return !Files::Exists(path) || Files::Delete(path);
}

void FileWriter::Drain() {
  std::unique_lock<std::mutex> lock(mu_);
  // busy_ is needed as well as running_, which stays empty during a posted job without a key. With
  // no worker both conditions hold at once.
  idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

bool FileWriter::Settled(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (running_ == path || failing_.count(path) != 0) return false;
  return std::none_of(queue_.begin(), queue_.end(), [&](const Job& j) { return j.path == path; });
}

bool FileWriter::failed() const { return failures() > 0; }

int FileWriter::failures() const {
  std::lock_guard<std::mutex> lock(mu_);
  return failures_;
}

void FileWriter::ResetFailures() {
  std::lock_guard<std::mutex> lock(mu_);
  failures_ = 0;
  failing_.clear();
}

bool FileWriter::WriteNow(const Job& job) {
  std::string line;  // the failure's own line, passed on below when it is news
  const bool ok = Files::WriteAtomic(job.path, job.bytes, &line);
  // Read straight after the write, before another call can change errno.
  const std::string cause = ok ? std::string() : std::strerror(errno);
  bool report = true;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (ok) {
      failing_.erase(job.path);
    } else {
      ++failures_;
      auto [it, first] = failing_.try_emplace(job.path, cause);
      // Compared before the cause is overwritten below. With once_per_cause_, a disk that is full
      // twice and then a path that is a directory report yes, no, yes, while failures_ counts all
      // three. A success erases the entry, so the next failure is news again.
      report = !once_per_cause_ || first || it->second != cause;
      it->second = cause;
    }
  }
  if (!report) return false;
  if (!ok) {
    log::Error(line);
    Failed(job.path, cause);
  }
  return ok;
}

void FileWriter::Run() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    // stop_ alone does not end the loop; jobs still queued are run first.
    if (queue_.empty()) break;  // stopping, and nothing is left to write
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    running_ = job.path;
    // The disk work runs unlocked, so that callers can queue more meanwhile and WriteNow can take
    // mu_.
    lock.unlock();
    if (job.run) {
      try {
        job.run();
      } catch (const std::exception& e) {  // a job reports its own failures; this is a last guard
        log::Error(std::string("Writer job failed: ") + e.what());
      }
      // Destroyed while unlocked, so destructors of what it captured may call this writer.
      job.run = nullptr;  // what the job holds goes before the writer says it is idle
    } else {
      WriteNow(job);
    }
    lock.lock();
    busy_ = false;
    running_.clear();
    // Wakes both Drain and Remove, which wait on different conditions, so all waiters must look
    // again.
    idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace engine
