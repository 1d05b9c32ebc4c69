// Order of component steps, routines and tasks within frames.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "engine/time.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Drives the engine frame by frame and compares what ran, as a list of strings, with the exact
// order expected. Recorder steps and the coroutine bodies append to g_trace through T; a test
// builds its objects, advances with Frames(n) and then compares. The trace is shared by the tests
// here, so the fixture empties it before each one, and some tests empty it again to drop lines
// from creation or earlier frames. It has no lock: the lambdas handed to RunOnWorker do not write
// to it.
std::vector<std::string> g_trace;
void T(const std::string& s) { g_trace.push_back(s); }

// Tags each line with its own name, so two recorders in one scene show how their steps interleave:
// "a.frame", "b.frame".
class Recorder : public Component {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  void OnCreated() override { T(tag_ + ".created"); }
  void OnActivate() override { T(tag_ + ".activate"); }
  void OnFirstFrame() override { T(tag_ + ".first"); }
  void OnFrame() override { T(tag_ + ".frame"); }
  void OnLateFrame() override { T(tag_ + ".late"); }
  void OnOverlayDraw() override { T(tag_ + ".overlay"); }
  void OnPauseChange(bool p) override { T(tag_ + (p ? ".pause" : ".resume")); }
  void OnQuitting() override { T(tag_ + ".quit"); }
  std::string tag_;
};

class SchedulerTest : public EngineTest {
 protected:
  void SetUp() override {
    g_trace.clear();
    EngineTest::SetUp();
  }
};

// The tag is taken by value because the coroutine outlives the call: a reference to the caller's
// temporary would dangle after the first wait.
Routine Steps(std::string tag) {
  T(tag + ".r0");
  co_await WaitFrame();
  T(tag + ".r1");
  co_await WaitFrame();
  T(tag + ".r2");
}

// Each step visits both components before the next step begins, and routines resume between the
// frame and late steps. The two waits spread r0, r1 and r2 over the start call, frame 1 and frame
// 2.
TEST_F(SchedulerTest, StepsRunInFrameOrder) {
  auto* a = Scene::CreateObject("A")->AddComponent<Recorder>("a");
  Scene::CreateObject("B")->AddComponent<Recorder>("b");
  a->StartRoutine(Steps("a"));
  Frames(2);
  const std::vector<std::string> want = {
      "a.created", "a.activate", "b.created", "b.activate", "a.r0",  // creation, then the routine runs at once
      "a.first", "b.first", "a.frame", "b.frame", "a.r1", "a.late", "b.late", "a.overlay", "b.overlay",
      "a.frame", "b.frame", "a.r2", "a.late", "b.late", "a.overlay", "b.overlay"};
  EXPECT_EQ(g_trace, want);
}

// The recorder is born inside frame 1's OnFrame, after the first-frame step has gone by. It still
// gets frame, late and overlay in that frame, so "n.frame" comes before "n.first".
TEST_F(SchedulerTest, ComponentAddedDuringFrameGetsFirstFrameNextFrame) {
  struct Spawner : Component {
    void OnFrame() override {
      // Without the flag, frame 2 would create another recorder and its lines would spoil the
      // second comparison.
      if (!done) Scene::CreateObject("late")->AddComponent<Recorder>("n");
      done = true;
    }
    bool done = false;
  };
  Scene::CreateObject("S")->AddComponent<Spawner>();
  Frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"n.created", "n.activate", "n.frame", "n.late", "n.overlay"}));
  g_trace.clear();
  Frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"n.first", "n.frame", "n.late", "n.overlay"}));
}

TEST_F(SchedulerTest, HeadlessTimeStepsOneSixtiethPerFrame) {
  Frames(1);
  const double t0 = Time::realtimeSinceStartup();
  Frames(60);
  // 60 frames of 1/60 s make 1 s. The tolerance is far finer than float resolution near 1 (about
  // 1e-7), so the clock must be kept in double.
  EXPECT_NEAR(Time::realtimeSinceStartup() - t0, 1.0, 1e-9);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
  EXPECT_EQ(Time::frameCount(), 61);
}

TEST_F(SchedulerTest, QuitRunsQuittingStepsOnce) {
  Scene::CreateObject("A")->AddComponent<Recorder>("a");
  Frames(1);
  g_trace.clear();
  Engine::Shutdown();
  // The second call must find nothing left to do; a repeat would add another "a.quit".
  Engine::Shutdown();
  EXPECT_EQ(g_trace, std::vector<std::string>{"a.quit"});
}

TEST_F(SchedulerTest, FindAndGetComponent) {
  auto* o = Scene::CreateObject("Main Camera");
  auto* r = o->AddComponent<Recorder>("x");
  EXPECT_EQ(Scene::Find("Main Camera"), o);
  EXPECT_EQ(Scene::Find("nothing"), nullptr);
  EXPECT_EQ(o->GetComponent<Recorder>(), r);
  // Asking for the base type also finds a derived component.
  EXPECT_EQ(o->GetComponent<Component>(), r);
  Scene::Destroy(o);
  // No frame runs in between: a destroyed object can't be found from the moment Destroy returns.
  EXPECT_EQ(Scene::Find("Main Camera"), nullptr);
}

Routine WaitTimes(float s, std::string tag) {
  co_await WaitSeconds(s);
  T(tag);
}

// The longest wait is started first, so the due time has to win over the start order; x and y
// share a due time and keep their start order.
TEST_F(SchedulerTest, WaitSecondsFollowsTheClockAndEqualDueTimesRunInOrder) {
  auto* c = Scene::CreateObject("A")->AddComponent<Recorder>("a");
  g_trace.clear();
  c->StartRoutine(WaitTimes(0.11f, "late"));
  c->StartRoutine(WaitTimes(0.06f, "x"));
  c->StartRoutine(WaitTimes(0.06f, "y"));
  std::vector<std::string> routine_lines;
  int frame_of_x = -1, frame_of_late = -1;
  for (int f = 1; f <= 10; ++f) {
    // Emptied every frame, so any line found below belongs to frame f.
    g_trace.clear();
    Frames(1);
    for (auto& l : g_trace) {
      if (l == "x") frame_of_x = f;
      if (l == "late") frame_of_late = f;
      if (l == "x" || l == "y" || l == "late") routine_lines.push_back(l);
    }
  }
  // 1/60 s per frame, frame f at (f - 1) / 60 s: 0.06 s is passed in frame 5, 0.11 s in frame 8.
  EXPECT_EQ(frame_of_x, 5);
  EXPECT_EQ(frame_of_late, 8);
  EXPECT_EQ(routine_lines, (std::vector<std::string>{"x", "y", "late"}));
}

Routine WaitPredicate(const bool* flag) {
  // The lambda copies the pointer, not the bool, so each check sees the current value. The bool
  // must outlive the routine.
  co_await WaitUntil([flag] { return *flag; });
  T("until");
  co_await WaitEndOfFrame();
  T("eof");
}

TEST_F(SchedulerTest, WaitUntilAndEndOfFrame) {
  bool flag = false;
  auto* c = Scene::CreateObject("A")->AddComponent<Recorder>("a");
  c->StartRoutine(WaitPredicate(&flag));
  Frames(3);
  g_trace.clear();
  flag = true;
  Frames(1);
  // "until" lands in the routine phase, between frame and late; the end-of-frame wait then
  // finishes in the same frame, after the overlay.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.frame", "until", "a.late", "a.overlay", "eof"}));
}

Routine Forever(int* count) {
  for (;;) {
    ++*count;
    co_await WaitFrame();
  }
}

TEST_F(SchedulerTest, DestroyingTheOwnerStopsItsRoutines) {
  int count = 0;
  auto* o = Scene::CreateObject("A");
  o->AddComponent<Recorder>("a")->StartRoutine(Forever(&count));
  Frames(3);
  // One count from the start call plus one for each of the 3 frames.
  EXPECT_EQ(count, 4);
  Scene::Destroy(o);
  Frames(3);
  EXPECT_EQ(count, 4);
  // The pending wait is removed as well, not just left unresumed.
  EXPECT_EQ(Scheduler::PendingCount(), 0u);
  EXPECT_EQ(Scene::objects().size(), 0u);
}

struct SelfDestroyer : Component {};
Routine DestroyOwnObject(SceneObject* o, int* after) {
  co_await WaitFrame();
  Scene::Destroy(o);  // the routine runs on to its next wait, then stops
  ++*after;
  co_await WaitFrame();
  ++*after;
}

TEST_F(SchedulerTest, RoutineDestroyingItsOwnObjectStopsAtItsNextWait) {
  int after = 0;
  auto* o = Scene::CreateObject("A");
  o->AddComponent<SelfDestroyer>()->StartRoutine(DestroyOwnObject(o, &after));
  Frames(4);
  // The increment right after Destroy runs; the one behind the next wait does not, although frames
  // remain for it.
  EXPECT_EQ(after, 1);
  EXPECT_EQ(Scene::objects().size(), 0u);
}

Task<int> DelayedValue(int ms, int v) {
  co_await Delay(ms);
  co_return v;
}

// Throws after a wait, so the exception arises on a later resume and has to be carried to whoever
// awaits the task.
Task<int> Thrower() {
  co_await Delay(10);
  throw std::runtime_error("boom");
}

Task<> DelayOrder(int ms, std::string tag) {
  co_await Delay(ms);
  T(tag);
}

// Awaits one case after another, so the order of the lines in out is fixed: a value, a task's
// exception, a worker's value, a worker's exception, a task without a value.
Task<> UseTasks(std::vector<std::string>* out) {
  int a = co_await DelayedValue(20, 7);
  out->push_back("value " + std::to_string(a));
  try {
    co_await Thrower();
  } catch (const std::exception& e) {
    out->push_back(std::string("caught ") + e.what());
  }
  int w = co_await RunOnWorker([] { return 6 * 7; });
  out->push_back("worker " + std::to_string(w));
  try {
    co_await RunOnWorker([] { throw std::runtime_error("worker boom"); });
  } catch (const std::exception& e) {
    out->push_back(std::string("caught ") + e.what());
  }
  co_await DelayOrder(5, "void task");
  out->push_back("after void task");
}

TEST_F(SchedulerTest, TasksDeliverValuesAndExceptionsOnTheMainThread) {
  std::vector<std::string> out;
  Task<> t = UseTasks(&out);
  // The worker runs on real time: give it up to 5 s.
  for (int i = 0; i < 5000 && !t.done(); ++i) {
    Frames(1);
    // Headless frames don't wait for real time, so the loop could otherwise use up its turns
    // before the worker finishes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(t.done());
  EXPECT_EQ(out, (std::vector<std::string>{"value 7", "caught boom", "worker 42", "caught worker boom",
                                           "after void task"}));
  EXPECT_EQ(g_trace, std::vector<std::string>{"void task"});
}

TEST_F(SchedulerTest, EqualDelaysResumeFirstInFirstOut) {
  // Only "3" has no delay. The others wait 50 ms, three frames of 1/60 s, so the five further
  // frames below are enough whatever the rounding.
  for (const char* tag : {"1", "2", "3", "4"}) Spawn(DelayOrder(tag[0] == '3' ? 0 : 50, tag));
  Frames(1);
  EXPECT_EQ(g_trace, std::vector<std::string>{"3"});
  Frames(5);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"3", "1", "2", "4"}));
}

Task<> WaitSignal(Signal* s, std::string tag) {
  co_await *s;
  T(tag);
}

TEST_F(SchedulerTest, SignalResumesEveryWaiterInTheRoutinePhase) {
  Signal s;
  Spawn(WaitSignal(&s, "w1"));
  Spawn(WaitSignal(&s, "w2"));
  Frames(2);
  EXPECT_TRUE(g_trace.empty());
  s.Set();
  EXPECT_TRUE(g_trace.empty());  // not inline: in the next routine phase
  Frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"w1", "w2"}));
  Spawn(WaitSignal(&s, "w3"));  // already set: continues at once
  EXPECT_EQ(g_trace.back(), "w3");
}

TEST_F(SchedulerTest, SignalGoingAwayDropsItsWaiters) {
  struct Holder : Component {};
  auto* h = Scene::CreateObject("A")->AddComponent<Holder>();
  auto s = std::make_unique<Signal>();
  // The signal comes in as a parameter, which is copied into the coroutine's own state; a capture
  // would stay in the lambda object.
  auto routine = [](Signal* sig) -> Routine {
    co_await *sig;
    T("resumed");
  };
  h->StartRoutine(routine(s.get()));
  Frames(1);
  s.reset();  // the waiter must not read the freed signal
  Frames(2);
  EXPECT_TRUE(g_trace.empty());
  EXPECT_EQ(Scheduler::PendingCount(), 0u);
}

TEST_F(SchedulerTest, DetachedTaskErrorIsLogged) {
  // Nobody awaits this task, so the log is where its exception shows up.
  Spawn(Thrower());
  Frames(3);
  EXPECT_TRUE(Logged("boom"));
}

TEST_F(SchedulerTest, RoutineWaitingOnATaskIsStoppedCleanly) {
  struct Holder : Component {};
  auto* o = Scene::CreateObject("A");
  int done = 0;
  auto routine = [](int* d) -> Routine {
    co_await DelayedValue(30, 1);
    ++*d;
  };
  o->AddComponent<Holder>()->StartRoutine(routine(&done));
  Frames(1);
  // Destroyed while the 30 ms task is still under way, so the routine is waiting on the task and
  // not on the scheduler directly.
  Scene::Destroy(o);
  Frames(5);  // the task still finishes (detached) but resumes nobody
  EXPECT_EQ(done, 0);
}

}  // namespace
