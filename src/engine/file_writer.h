// file_writer.h - writes stored files on a thread of their own, in order.
//
// The owner of a stored file turns its state into the file's bytes on its
// own thread (the bytes are the state at that moment) and hands them here;
// putting them on disk (temp file, fsync, rename, folder fsync) is slow and
// is done on one worker thread per writer. Jobs run in the order they were
// given; a newer write of a file replaces one for the same file that has not
// started yet, so a burst of writes writes the newest only, and every file
// that lands holds every change made before its bytes were taken. Quitting
// waits for the last (Stop drains).
//
// Until Start() the writer has no thread and every write is done at once in
// the caller, so tools and tests that write and then read see the file
// straight away.
//
// Other stores hand the worker jobs of their own (Post): the analytics event
// queue's in-place changes and its JSON files. They run in the order given,
// among the writes; a job with the key of a waiting write or job replaces it
// (the newer whole file), and a job reports its own failures (they are not
// counted here).
//
// A write that fails keeps the previous file and is counted (failed(),
// failures()). Its log lines are written at every failure, or, with
// `once_per_cause`, once for each cause in a row (the system's reason, such
// as "Is a directory" or "No space left on device"): a file retried every few
// seconds against a full disk logs one line, and again only when the reason
// changes or after a write of it has worked.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class FileWriter {
 public:
  explicit FileWriter(bool once_per_cause = false) : once_per_cause_(once_per_cause) {}
  virtual ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Starts the worker thread (once; later calls do nothing).
  void Start();
  // Waits until every queued write is done, then stops the thread; later
  // writes are done at once again.
  void Stop();
  bool running() const;
  // Writes `bytes` to `path` atomically, on the worker when it runs.
  // Returns false only when a write done at once failed.
  bool Write(const std::string& path, std::string bytes);
  // Removes `path` once no queued or running write of it is left, so a
  // write given earlier cannot bring the file back. Done in the caller.
  bool Remove(const std::string& path);
  // Runs `job` on the worker, after every job and write given before it (at
  // once in the caller while there is no worker). With a `key` (a file's
  // path), a write or job of the same key that has not started yet is
  // replaced by this one; without one, jobs are never merged.
  void Post(std::function<void()> job, const std::string& key = "");
  // Waits until every write given so far is on disk (or failed).
  void Drain();
  // No write of `path` is queued or running, and the last one did not fail.
  bool Settled(const std::string& path) const;

  // Whether any write since the last ResetFailures failed.
  bool failed() const;
  int failures() const;
  // Forgets the failures and the causes already logged.
  void ResetFailures();

 protected:
  // A write failed; `cause` is the system's reason. Called on the thread
  // that wrote, after the write's own log lines, whenever those are logged.
  virtual void Failed(const std::string& path, const std::string& cause) {
    (void)path;
    (void)cause;
  }

 private:
  struct Job {
    std::string path, bytes;    // the file written and its bytes, or the key of a posted job
    std::function<void()> run;  // a posted job (no bytes are written then)
  };
  void Enqueue(Job job);
  void Run();
  bool WriteNow(const Job& job);

  const bool once_per_cause_;
  mutable std::mutex mu_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  std::string running_;  // path of the write in progress, empty when none
  bool busy_ = false;
  bool stop_ = false;
  int failures_ = 0;
  std::map<std::string, std::string> failing_;  // path -> cause of its last write, when that failed
  std::thread thread_;
};

}  // namespace engine
