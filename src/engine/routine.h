// routine.h - routines and main-thread tasks (C++20 coroutines).
//
// Routines are the game's multi-frame sequences:
//
//   engine::Routine Blink(Foo* f) {
//     f->on = true;
//     co_await engine::WaitSeconds(0.5f);
//     f->on = false;
//     co_await engine::WaitFrame();
//     co_await engine::WaitUntil([f] { return f->ready; });
//   }
//   component->StartRoutine(Blink(this));
//
// A routine runs synchronously until its first wait, is resumed by the engine
// once per frame after the frame steps when its wait is over, and is stopped
// (its frame destroyed) when its owner is destroyed.
//
// Tasks are one-shot asynchronous values whose continuations always resume on
// the main thread, in the "due routines and tasks" phase of a frame:
//
//   engine::Task<int> Fetch() {
//     co_await engine::Delay(250);                    // milliseconds
//     int n = co_await engine::RunOnWorker([] { return Parse(); });
//     co_return n;
//   }
//
// A Task starts eagerly when called (like a routine, up to its first wait).
// Awaiting it gives its value or rethrows its exception. `Spawn` keeps a task
// alive with no awaiter (its exception is logged). `Signal` is a one-shot
// event: Set() resumes every awaiter on the main thread. Everything resumed
// with the same due time runs first in, first out.
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Signal;
struct WebRequest;

// ----------------------------------------------------------------------------
// Scheduler: main-thread queue of coroutine resumptions. Engine side.
// ----------------------------------------------------------------------------
class Scheduler {
 public:
  // Resume h on the main thread once engine time reaches due (seconds of
  // Time::realtimeSinceStartup; 0 = the next run). FIFO among equal due times.
  static void ResumeAt(std::coroutine_handle<> h, double due);
  // Resume h in the next frame's routine phase.
  static void ResumeNextFrame(std::coroutine_handle<> h);
  // Resume h every frame until pred() is true.
  static void ResumeWhen(std::coroutine_handle<> h, std::function<bool()> pred);
  // Resume h after the frame has been rendered (end-of-frame phase).
  static void ResumeAtEndOfFrame(std::coroutine_handle<> h);
  // Thread-safe: resume h on the main thread as soon as possible.
  static void Post(std::coroutine_handle<> h);
  // Thread-safe: run fn on the main thread as soon as possible.
  static void PostFunction(std::function<void()> fn);
  // Resume h once the signal has been set (after the generation seen at the wait).
  static void ResumeOnSignal(std::coroutine_handle<> h, const Signal* signal);
  // Resume h once the web request is done.
  static void ResumeOnWeb(std::coroutine_handle<> h, std::shared_ptr<WebRequest> request);
  // Drops every pending resumption of h (its frame is going away).
  static void Cancel(std::coroutine_handle<> h);
  // Drops every waiter of a signal that goes away.
  static void ForgetSignal(const Signal* signal);

  // Engine side.
  static void RunDue();        // the "due routines and tasks" phase
  static void RunEndOfFrame();
  static size_t PendingCount();
  static void Clear();         // destroys nothing; drops every pending resumption

  // Engine side: every resume of a routine or task goes through Resume, so a
  // routine stopped while it runs is freed once it has suspended again.
  static void Resume(std::coroutine_handle<> h);
};

// ----------------------------------------------------------------------------
// Routine: the return type of a routine coroutine.
// ----------------------------------------------------------------------------
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;
  // At its end a routine leaves its owner's list and frees its own frame
  // (unless it was stopped, then the scheduler frees it).
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };
  struct promise_type {
    Component* owner = nullptr;
    bool* alive_flag = nullptr;  // cleared when the routine ends or is stopped
    bool stopped = false;        // stopped while running; freed by the scheduler
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();
  Handle Release() { return std::exchange(h_, {}); }

  // Engine side (Component::StartRoutine / StopAllRoutines).
  static void Start(Component* owner, Routine routine);
  static void Stop(std::coroutine_handle<> h);

 private:
  Handle h_{};
};

struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { Scheduler::ResumeNextFrame(h); }
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const { return pred(); }
  void await_suspend(std::coroutine_handle<> h) { Scheduler::ResumeWhen(h, std::move(pred)); }
  void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { Scheduler::ResumeAtEndOfFrame(h); }
  void await_resume() const noexcept {}
};

// Waits until the web request is done (see web.h).
struct WaitWeb {
  std::shared_ptr<WebRequest> request;
  explicit WaitWeb(std::shared_ptr<WebRequest> r) : request(std::move(r)) {}
  bool await_ready() const;
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// ----------------------------------------------------------------------------
// Task<T>
// ----------------------------------------------------------------------------
namespace detail {
struct TaskStateBase {
  std::exception_ptr error;
  bool done = false;
  std::coroutine_handle<> continuation{};
  bool detached = false;
  bool detached_logged = false;
};
template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    auto& st = *h.promise().state;
    st.done = true;
    if (st.continuation) {
      // Continuations go through the scheduler so they always resume on the
      // main thread in the routine phase.
      Scheduler::Post(std::exchange(st.continuation, {}));
    }
    // Nobody owns a detached task's frame: it frees itself at its end.
    if (st.detached) h.destroy();
  }
  void await_resume() const noexcept {}
};
void LogDetachedError(std::exception_ptr e);
}  // namespace detail

template <class T = void>
class Task {
 public:
  struct promise_base {
    std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    std::suspend_never initial_suspend() noexcept { return {}; }
    detail::FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() {
      state->error = std::current_exception();
      if (state->detached) {
        detail::LogDetachedError(state->error);
        state->detached_logged = true;
      }
    }
  };
  struct promise_value : promise_base {
    Task get_return_object() {
      return Task(std::coroutine_handle<promise_value>::from_promise(*this), this->state);
    }
    template <class U>
    void return_value(U&& v) { this->state->value.emplace(std::forward<U>(v)); }
  };
  struct promise_void : promise_base {
    Task get_return_object() {
      return Task(std::coroutine_handle<promise_void>::from_promise(*this), this->state);
    }
    void return_void() {}
  };
  using promise_type = std::conditional_t<std::is_void_v<T>, promise_void, promise_value>;

  Task() = default;
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})), state_(std::move(o.state_)) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
      state_ = std::move(o.state_);
    }
    return *this;
  }
  ~Task() { Reset(); }

  bool done() const { return state_ && state_->done; }

  bool await_ready() const noexcept { return state_->done; }
  // Note: awaiting a task whose error is already stored rethrows it here.
  void await_suspend(std::coroutine_handle<> h) { state_->continuation = h; }
  T await_resume() {
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return std::move(*state_->value);
  }

  // Keeps the coroutine alive with nobody awaiting it; frees it when done.
  // A detached task has no awaiter any more: its continuation is dropped.
  void Detach() {
    if (!h_) return;
    if (state_->done) {
      if (state_->error && !state_->detached_logged) detail::LogDetachedError(state_->error);
      h_.destroy();
    } else {
      state_->detached = true;
      state_->continuation = {};
    }
    h_ = {};
  }

 private:
  Task(std::coroutine_handle<> h, std::shared_ptr<detail::TaskState<T>> s) : h_(h), state_(std::move(s)) {}
  void Reset() {
    if (h_) {
      if (state_->done) {
        h_.destroy();
      } else {
        Detach();
      }
      h_ = {};
    }
  }
  std::coroutine_handle<> h_{};
  std::shared_ptr<detail::TaskState<T>> state_;
};

// Runs the task to completion with nobody awaiting; errors are logged.
template <class T>
void Spawn(Task<T> task) { task.Detach(); }

// Resumes after ms milliseconds of engine time (0: the next routine phase).
struct Delay {
  int ms;
  explicit Delay(int milliseconds) : ms(milliseconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// One-shot event: awaiting a set signal continues at once.
// Waiters are kept by the scheduler, so a stopped routine leaves no handle
// behind; a waiter resumes when the signal was set after it began waiting,
// even if it was Reset again before the routine phase came.
class Signal {
 public:
  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  // Waiters of a signal that goes away are dropped: they never resume (a
  // routine among them is freed with its owner as usual).
  ~Signal();
  void Set() {
    set_ = true;
    ++generation_;
  }
  bool IsSet() const { return set_; }
  void Reset() { set_ = false; }
  unsigned generation() const { return generation_; }
  struct Awaiter {
    Signal* s;
    bool await_ready() const noexcept { return s->set_; }
    void await_suspend(std::coroutine_handle<> h) { Scheduler::ResumeOnSignal(h, s); }
    void await_resume() const noexcept {}
  };
  Awaiter Wait() { return Awaiter{this}; }
  Awaiter operator co_await() { return Awaiter{this}; }

 private:
  bool set_ = false;
  unsigned generation_ = 0;
};

// Runs fn on a worker thread; the awaiting coroutine resumes on the main
// thread with fn's result (or its exception).
void RunOnWorkerThread(std::function<void()> work, std::function<void()> on_main);

template <class F>
auto RunOnWorker(F fn) -> Task<std::invoke_result_t<F>> {
  using R = std::invoke_result_t<F>;
  struct Shared {
    std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value;
    std::exception_ptr error;
    Signal done;
  };
  auto sh = std::make_shared<Shared>();
  RunOnWorkerThread(
      [sh, fn = std::move(fn)]() mutable {
        try {
          if constexpr (std::is_void_v<R>) {
            fn();
            sh->value.emplace(true);
          } else {
            sh->value.emplace(fn());
          }
        } catch (...) {
          sh->error = std::current_exception();
        }
      },
      [sh] { sh->done.Set(); });
  co_await sh->done;
  if (sh->error) std::rethrow_exception(sh->error);
  if constexpr (!std::is_void_v<R>) co_return std::move(*sh->value);
}

}  // namespace engine
