// routine.cpp - the scheduler, routines, tasks and worker threads.
//
// Every pending resumption is one Entry in `waiting`: a kind (timed, next
// frame, predicate, signal, web request, posted handle, posted function), the
// time it is due (for the untimed kinds: the time it was queued), a sequence
// number and the handle. RunDue moves the entries that are ready into
// `ready`, sorts them by (due, sequence) so equal due times run first in,
// first out, and resumes them; then it looks again, because a resumed routine
// may have set a signal or posted a continuation that belongs to this same
// phase. Both vectors are reserved at start-up and only ever compacted in
// place, so a steady frame does not allocate.
//
// Stopping: a routine stopped while some coroutine is running (typically it
// destroyed its own object) cannot be freed on the spot; it is cancelled,
// marked stopped and freed once the outermost resume has returned.
#include "engine/routine.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/web.h"

namespace engine {

// ============================================================================
// Scheduler state
// ============================================================================
namespace {

enum class Kind : uint8_t { Dead, Timed, NextFrame, When, OnSignal, OnWeb, Posted, Function };

struct Entry {
  Kind kind = Kind::Dead;
  double due = 0;
  uint64_t seq = 0;
  int64_t frame = 0;      // frame count when queued (NextFrame)
  uint64_t phase = 0;     // routine phase count when queued (Timed, When)
  unsigned generation = 0;  // signal generation seen at the wait
  std::coroutine_handle<> h{};
  std::function<bool()> pred;
  std::function<void()> fn;
  const Signal* signal = nullptr;
  std::shared_ptr<WebRequest> web;
};

struct State {
  std::vector<Entry> waiting;
  std::vector<Entry> ready;
  std::vector<std::coroutine_handle<>> end_of_frame, end_running;
  std::vector<std::coroutine_handle<>> deferred_destroy;
  uint64_t seq = 0;
  uint64_t phase = 0;
  int resume_depth = 0;
  // Other threads post here; the main thread drains it in RunDue.
  std::mutex inbox_mutex;
  std::vector<Entry> inbox;
  std::thread::id main_thread = std::this_thread::get_id();

  State() {
    waiting.reserve(4096);
    ready.reserve(4096);
    end_of_frame.reserve(256);
    end_running.reserve(256);
    deferred_destroy.reserve(64);
    inbox.reserve(256);
  }
};

State& S() {
  static State* s = new State();  // never freed: worker threads may post at exit
  return *s;
}

double Now() { return Time::realtimeSinceStartup(); }

// An entry's due time when it is "now": the clock is read when the entry
// reaches the main thread's lists, never on the thread that posts it.
constexpr double kDueNow = -1.0;

// Stamps an entry with the main thread's clock, frame and phase (main thread only).
void Stamp(State& s, Entry& e) {
  e.seq = s.seq++;
  if (e.due == kDueNow) e.due = Now();
  e.frame = Time::frameCount();
  e.phase = s.phase;
}

// Other threads touch nothing but the inbox and its lock: the frame counter,
// the phase and the clock belong to the main thread, which stamps their
// entries when it drains the inbox.
void Queue(Entry e) {
  State& s = S();
  if (std::this_thread::get_id() != s.main_thread) {
    std::lock_guard<std::mutex> lock(s.inbox_mutex);
    s.inbox.push_back(std::move(e));
    return;
  }
  Stamp(s, e);
  s.waiting.push_back(std::move(e));
}

Entry Make(Kind kind, std::coroutine_handle<> h, double due = kDueNow) {
  Entry e;
  e.kind = kind;
  e.h = h;
  e.due = due;
  return e;
}

void DrainInbox() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.inbox_mutex);
  for (auto& e : s.inbox) {
    Stamp(s, e);
    s.waiting.push_back(std::move(e));
  }
  s.inbox.clear();
}

// Is the entry ready in the phase now running? May run a predicate.
bool IsReady(const Entry& e, uint64_t phase, double now, int64_t frame) {
  switch (e.kind) {
    case Kind::Dead: return false;
    case Kind::Timed: return e.phase < phase && e.due <= now;
    case Kind::NextFrame: return e.frame < frame;
    case Kind::When: return e.phase < phase && e.pred();
    case Kind::OnSignal: return e.signal->generation() != e.generation;
    case Kind::OnWeb: return e.web->done;
    case Kind::Posted:
    case Kind::Function: return true;
  }
  return false;
}

void FlushDeferred() {
  State& s = S();
  while (!s.deferred_destroy.empty()) {
    auto h = s.deferred_destroy.back();
    s.deferred_destroy.pop_back();
    Scheduler::Cancel(h);
    h.destroy();
  }
}

}  // namespace

// ============================================================================
// Scheduler
// ============================================================================
void Scheduler::ResumeAt(std::coroutine_handle<> h, double due) { Queue(Make(Kind::Timed, h, due)); }
void Scheduler::ResumeNextFrame(std::coroutine_handle<> h) { Queue(Make(Kind::NextFrame, h)); }
void Scheduler::ResumeWhen(std::coroutine_handle<> h, std::function<bool()> pred) {
  Entry e = Make(Kind::When, h);
  e.pred = std::move(pred);
  Queue(std::move(e));
}
void Scheduler::ResumeAtEndOfFrame(std::coroutine_handle<> h) { S().end_of_frame.push_back(h); }
void Scheduler::Post(std::coroutine_handle<> h) { Queue(Make(Kind::Posted, h)); }
void Scheduler::PostFunction(std::function<void()> fn) {
  Entry e = Make(Kind::Function, {});
  e.fn = std::move(fn);
  Queue(std::move(e));
}
void Scheduler::ResumeOnSignal(std::coroutine_handle<> h, const Signal* signal) {
  Entry e = Make(Kind::OnSignal, h);
  e.signal = signal;
  e.generation = signal->generation();
  Queue(std::move(e));
}
void Scheduler::ResumeOnWeb(std::coroutine_handle<> h, std::shared_ptr<WebRequest> request) {
  Entry e = Make(Kind::OnWeb, h);
  e.web = std::move(request);
  Queue(std::move(e));
}

void Scheduler::Cancel(std::coroutine_handle<> h) {
  if (!h) return;
  State& s = S();
  auto kill = [h](Entry& e) {
    if (e.h == h) {
      e.kind = Kind::Dead;
      e.h = {};
    }
  };
  for (auto& e : s.waiting) kill(e);
  for (auto& e : s.ready) kill(e);
  for (auto& x : s.end_of_frame) if (x == h) x = {};
  for (auto& x : s.end_running) if (x == h) x = {};
  std::lock_guard<std::mutex> lock(s.inbox_mutex);
  for (auto& e : s.inbox) kill(e);
}

void Scheduler::ForgetSignal(const Signal* signal) {
  State& s = S();
  auto drop = [signal](Entry& e) {
    if (e.kind == Kind::OnSignal && e.signal == signal) {
      e.kind = Kind::Dead;
      e.h = {};
    }
  };
  for (auto& e : s.waiting) drop(e);
  for (auto& e : s.ready) drop(e);
}

Signal::~Signal() { Scheduler::ForgetSignal(this); }

void Scheduler::Resume(std::coroutine_handle<> h) {
  State& s = S();
  ++s.resume_depth;
  h.resume();
  --s.resume_depth;
  if (s.resume_depth == 0 && !s.deferred_destroy.empty()) FlushDeferred();
}

void Scheduler::RunDue() {
  State& s = S();
  DrainInbox();
  ++s.phase;
  const int64_t frame = Time::frameCount();
  for (int pass = 0;; ++pass) {
    if (pass == 10000) {
      log::Warning("scheduler: routines keep waking each other; the rest waits for the next frame");
      break;
    }
    const double now = Now();
    // Move ready entries out, compact the rest in place. Index access only:
    // a predicate may queue new entries (push_back) while we scan.
    size_t w = 0;
    for (size_t i = 0; i < s.waiting.size(); ++i) {
      if (s.waiting[i].kind == Kind::Dead) continue;
      if (IsReady(s.waiting[i], s.phase, now, frame)) {
        s.ready.push_back(std::move(s.waiting[i]));
      } else {
        if (w != i) s.waiting[w] = std::move(s.waiting[i]);
        ++w;
      }
    }
    s.waiting.resize(w);
    if (s.ready.empty()) break;
    auto before = [](const Entry& a, const Entry& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); };
    // Usually already in order (queued in time order): check before sorting.
    if (!std::is_sorted(s.ready.begin(), s.ready.end(), before)) std::sort(s.ready.begin(), s.ready.end(), before);
    for (size_t i = 0; i < s.ready.size(); ++i) {
      Entry& e = s.ready[i];
      if (e.kind == Kind::Dead) continue;
      if (e.kind == Kind::Function) {
        auto fn = std::move(e.fn);
        e.kind = Kind::Dead;
        ++s.resume_depth;
        fn();
        --s.resume_depth;
        if (s.resume_depth == 0 && !s.deferred_destroy.empty()) FlushDeferred();
        continue;
      }
      auto h = e.h;
      e.kind = Kind::Dead;
      e.h = {};
      e.pred = nullptr;
      e.web.reset();
      Resume(h);
    }
    s.ready.clear();
    DrainInbox();
  }
}

void Scheduler::RunEndOfFrame() {
  State& s = S();
  std::swap(s.end_of_frame, s.end_running);
  for (size_t i = 0; i < s.end_running.size(); ++i) {
    auto h = s.end_running[i];
    if (!h) continue;
    s.end_running[i] = {};
    Resume(h);
  }
  s.end_running.clear();
}

size_t Scheduler::PendingCount() {
  State& s = S();
  size_t n = 0;
  for (auto& e : s.waiting) n += e.kind != Kind::Dead;
  for (auto& h : s.end_of_frame) n += static_cast<bool>(h);
  std::lock_guard<std::mutex> lock(s.inbox_mutex);
  return n + s.inbox.size();
}

void Scheduler::Clear() {
  State& s = S();
  s.waiting.clear();
  s.ready.clear();
  s.end_of_frame.clear();
  s.end_running.clear();
  s.main_thread = std::this_thread::get_id();
  std::lock_guard<std::mutex> lock(s.inbox_mutex);
  s.inbox.clear();
}

// ============================================================================
// Routines
// ============================================================================
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    log::Error("routine stopped by an unknown exception");
  }
}

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.alive_flag) *p.alive_flag = false;
  if (p.stopped) return;  // already out of its owner's list; freed by FlushDeferred
  if (p.owner) {
    auto& list = p.owner->routines_;
    auto it = std::find(list.begin(), list.end(), std::coroutine_handle<>(h));
    if (it != list.end()) list.erase(it);
  }
  h.destroy();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();  // never started
}

void Routine::Start(Component* owner, Routine routine) {
  Handle h = routine.Release();
  if (!h) return;
  if (owner->object() && owner->object()->destroyed()) {
    h.destroy();
    return;
  }
  h.promise().owner = owner;
  owner->routines_.push_back(h);
  Scheduler::Resume(h);
}

void Routine::Stop(std::coroutine_handle<> raw) {
  Handle h = Handle::from_address(raw.address());
  auto& p = h.promise();
  if (p.alive_flag) *p.alive_flag = false;
  p.owner = nullptr;
  Scheduler::Cancel(raw);
  State& s = S();
  if (s.resume_depth > 0) {
    // Some coroutine runs right now, maybe this one: free it afterwards.
    if (!p.stopped) {
      p.stopped = true;
      s.deferred_destroy.push_back(raw);
    }
    return;
  }
  h.destroy();
}

void Component::StartRoutine(Routine routine) { Routine::Start(this, std::move(routine)); }

void Component::StopAllRoutines() {
  while (!routines_.empty()) {
    auto h = routines_.back();
    routines_.pop_back();
    Routine::Stop(h);
  }
}

// ============================================================================
// Awaitables
// ============================================================================
void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
  Scheduler::ResumeAt(h, Now() + static_cast<double>(seconds));
}

void Delay::await_suspend(std::coroutine_handle<> h) const {
  Scheduler::ResumeAt(h, ms <= 0 ? 0.0 : Now() + ms / 1000.0);
}

bool WaitWeb::await_ready() const { return !request || request->done; }
void WaitWeb::await_suspend(std::coroutine_handle<> h) const { Scheduler::ResumeOnWeb(h, request); }

void detail::LogDetachedError(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    log::Error(std::string("task failed with nobody awaiting it: ") + ex.what());
  } catch (...) {
    log::Error("task failed with nobody awaiting it: unknown exception");
  }
}

// ============================================================================
// Worker threads
// ============================================================================
namespace {
// Two workers, started on first use. The pool is never freed: a worker still
// busy at exit must not find its queue destroyed under it.
struct WorkerPool {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs;

  WorkerPool() {
    for (int i = 0; i < 2; ++i) std::thread([this] { Loop(); }).detach();
  }
  void Loop() {
    for (;;) {
      std::pair<std::function<void()>, std::function<void()>> job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return !jobs.empty(); });
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      try {
        job.first();
      } catch (const std::exception& e) {
        log::Error(std::string("worker job failed: ") + e.what());
      } catch (...) {
        log::Error("worker job failed: unknown exception");
      }
      if (job.second) Scheduler::PostFunction(std::move(job.second));
    }
  }
};
}  // namespace

void RunOnWorkerThread(std::function<void()> work, std::function<void()> on_main) {
  static WorkerPool* pool = new WorkerPool();
  {
    std::lock_guard<std::mutex> lock(pool->mutex);
    pool->jobs.emplace_back(std::move(work), std::move(on_main));
  }
  pool->cv.notify_one();
}

}  // namespace engine
