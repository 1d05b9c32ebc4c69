// save_writer.h - writes save files off the main thread.
//
// A save has two halves: turning the game into the file's bytes, which the
// main thread does (the bytes are the game at that moment), and putting the
// bytes on disk (temp file, fsync, rename, folder fsync), which is slow and is
// done here on one worker thread. Jobs run in the order they were given; a
// newer save of a file replaces one for the same file that has not started
// yet, so a burst of saves writes the newest only. Quitting waits for the last
// (Drain).
//
// Until Start() the writer has no thread and every write is done at once in
// the caller, so tools and tests that save and then read see the file
// straight away. The program starts the writer before the scene is built.
//
// A write that fails keeps the previous file and is counted; the game asks
// failed() to tell the player that progress is not being saved, and the
// program's exit status reports it.
//
// Other stores hand the same worker jobs of their own (Post): the analytics
// event queue's in-place changes and its JSON file. They run in the order
// given, among the saves; a job reports its own failures (they are not
// counted as failed saves).
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class SaveWriter {
 public:
  // The process's one writer.
  static SaveWriter& Shared();

  // Starts the worker thread (once; later calls do nothing).
  void Start();
  // Waits until every queued write is done, then stops the thread; later
  // writes are done at once again.
  void Stop();
  // Writes `bytes` to `path` atomically, on the worker when it runs.
  // Returns false only when a write done at once failed.
  bool Write(const std::string& path, std::string bytes);
  // Removes `path` once no queued or running write of it is left, so a
  // write given earlier cannot bring the file back. Done in the caller.
  bool Remove(const std::string& path);
  // Runs `job` on the worker, after every job and write given before it
  // (at once in the caller while there is no worker). With a `key`, a job of
  // the same key that has not started yet is replaced by this one (a newer
  // whole file); without one, jobs are never merged.
  void Post(std::function<void()> job, const std::string& key = "");
  // Waits until every write given so far is on disk (or failed).
  void Drain();

  // Whether any write of this run failed.
  bool failed() const;
  int failures() const;
  // Test fixtures: forget the failures.
  void ResetFailures();

 private:
  struct Job {
    std::string path;             // the file written, or the key of a posted job
    std::function<void()> run;    // writes `path` (or the posted job)
  };
  void Enqueue(Job job);
  void Run();
  bool WriteNow(const std::string& path, const std::string& bytes);

  mutable std::mutex mu_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  std::string running_;  // path of the write in progress, empty when none
  bool busy_ = false;
  bool stop_ = false;
  int failures_ = 0;
  std::thread thread_;
};

}  // namespace platform
