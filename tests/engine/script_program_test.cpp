// The headless input script: parsing, its effect on the input snapshot, and
// the didovi program end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "engine/headless/script.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::MakeTempDir;

namespace {

// Checks the input script on three levels: the parser alone on strings, the engine run in this
// process with a script file, and the didovi program started through the shell. The engine
// fixtures write their script in config() and delete its directory after the base TearDown.
// Program tests put scripts, data and captured stderr in one temporary directory and judge a run
// by its exit status, its messages and the files it leaves. Script frames count from 0, so an
// event for frame 1 shows after the second Frames(1).
TEST(Script, ParsesEveryEventKind) {
  std::vector<ScriptEvent> ev;
  std::string err;
  // Mixes in a comment line, a blank line, a trailing comment, a CR before the line end and
  // repeated frame numbers; nine events must remain.
  ASSERT_TRUE(ParseInputScript("# a game\n\n0 down 270 480\n1 move 300.5 480  # drag\n2 up\n2 key escape\n"
                               "3 pause\n3 resume\n4 focus\n4 blur\r\n9 quit\n",
                               ev, err))
      << err;
  ASSERT_EQ(ev.size(), 9u);
  EXPECT_EQ(ev[0].kind, ScriptEvent::Kind::Down);
  EXPECT_EQ(ev[1].x, 300.5f);
  EXPECT_EQ(ev[3].kind, ScriptEvent::Kind::KeyEscape);
  EXPECT_EQ(ev[7].kind, ScriptEvent::Kind::Blur);
  EXPECT_EQ(ev[8].frame, 9);
}

TEST(Script, MalformedLinesNameTheLineAndTheReason) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 down 1\n", "line 1: \"down\" needs X and Y"},
      {"0 up\nx up\n", "line 2: \"x\" is not a frame number"},
      {"-1 up\n", "line 1: \"-1\" is not a frame number"},
      {"0 jump\n", "line 1: unknown event \"jump\""},
      {"0 move a 3\n", "line 1: \"a\" is not a number"},
      {"0 up now\n", "line 1: unexpected \"now\" after the event"},
      {"0 key space\n", "line 1: unknown key \"space\" (only escape)"},
      {"\n\n5 up\n3 up\n", "line 4: frame 3 comes after frame 5"},
      {"7\n", "line 1: missing event after the frame number"},
      {"0 down nan 3\n", "line 1: \"nan\" is not a number"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptEvent> ev;
    std::string err;
    EXPECT_FALSE(ParseInputScript(c.text, ev, err)) << c.text;
    EXPECT_EQ(err, c.error);
    // Nothing is handed out on failure, even when earlier lines were good, as "0 up" is before "x
    // up".
    EXPECT_TRUE(ev.empty());
  }
}

class ScriptInput : public EngineTest {
 protected:
  engine::EngineConfig config() override {
    script_ = enginetest::MakeTempDir("script") + "/s.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // path is passed on.
    std::ofstream(script_) << "1 down 100 60\n2 move 120 70\n4 up\n5 key escape\n6 quit\n";
    engine::EngineConfig c;
    c.script = script_;
    c.width = 200;
    c.height = 400;
    return c;
  }
  void TearDown() override {
    // The base goes first, so the engine is finished with before its script's directory
    // disappears.
    EngineTest::TearDown();
    std::filesystem::remove_all(std::filesystem::path(script_).parent_path());
  }
  std::string script_;
};

TEST_F(ScriptInput, TouchesFollowTheScriptWithBottomLeftOrigin) {
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // Script y runs down from the top, engine y up from the bottom: 400 - 60 = 340, and for the move
  // below 400 - 70 = 330.
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{100, 340}));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{120, 330}));
  Frames(1);
  // Frame 3 has no event, so the held touch turns stationary.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Frames(1);
  // An ended touch stays listed for one frame, while the mouse button already reads as up.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_FALSE(Engine::quit_requested());
  Frames(1);
  // The press lasts a single frame, though the script has no line for a release.
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Engine::quit_requested());
}

// ---------------------------------------------------------------------------
// The program
// ---------------------------------------------------------------------------
struct Result {
  // Exit status, or -1 when the shell that ran the program did not exit normally.
  int code;
  std::string err;
};

// `env` goes before the program: "env -u DISPLAY " and the like.
Result RunDidovi(const std::string& args, const std::string& dir, const std::string& env = "") {
  const std::string err_file = dir + "/stderr.txt";
  const std::string cmd =
      env + std::string(DIDOVI_BINARY_DIR) + "/didovi " + args + " </dev/null >/dev/null 2>" + err_file;
  const int raw = std::system(cmd.c_str());
  Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ""};
  std::ifstream in(err_file);
  // Reads raw characters, keeping blanks and NUL bytes, which a later test searches for.
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir("program"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(Program, HeadlessRunEndsAfterItsFramesAndSavesPreferences) {
  const Result r = RunDidovi("--headless --frames 10 --seed 5 --data-dir " + dir_ + "/data", dir_);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/data/prefs.json"));
}

// No --frames limit is given, so the run depends on the quit line to end.
TEST_F(Program, ScriptQuitLineEndsTheRun) {
  std::ofstream(dir_ + "/s.txt") << "0 down 10 10\n3 quit\n";
  const Result r = RunDidovi("--headless --script " + dir_ + "/s.txt --data-dir " + dir_ + "/data", dir_);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/data/prefs.json"));
}

TEST_F(Program, BadScriptLineStopsBeforeTheFirstFrame) {
  std::ofstream(dir_ + "/s.txt") << "0 down 10 10\n\n2 moev 3 4\n";
  const Result r = RunDidovi("--headless --frames 5 --script " + dir_ + "/s.txt --data-dir " + dir_ + "/data", dir_);
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("line 3: unknown event \"moev\""), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/data/prefs.json"));  // no frame ran, nothing saved
}

// Wrong usage exits with 2, apart from the 1 that a bad script or an unusable display gives.
// Asking for help is a success.
TEST_F(Program, BadArgumentsAndHelp) {
  EXPECT_EQ(RunDidovi("--frames -3", dir_).code, 2);
  EXPECT_EQ(RunDidovi("--window 540", dir_).code, 2);
  EXPECT_EQ(RunDidovi("--bogus", dir_).code, 2);
  EXPECT_EQ(RunDidovi("--seed", dir_).code, 2);
  EXPECT_EQ(RunDidovi("--help", dir_).code, 0);
}

TEST_F(Program, WithoutADisplayItSaysSoInOneLine) {
  const Result r = RunDidovi("--frames 1 --data-dir " + dir_ + "/data", dir_, "env -u DISPLAY -u WAYLAND_DISPLAY ");
  // Checked on its own because -1 would also pass as "not 0" below.
  ASSERT_NE(r.code, -1);
  EXPECT_NE(r.code, 0);
  const std::string& text = r.err;
  // One newline means one line of message, with nothing else on stderr.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("--headless"), std::string::npos) << text;
}

// DISPLAY naming a display that is not there: SDL would fall back to its
// offscreen driver and the game would run unseen forever. It says so in one
// line and ends with status 1 instead.
TEST_F(Program, ADisplayThatIsNotThereIsNoDisplay) {
  // SDL_VIDEODRIVER is unset so that an inherited choice of driver can't bypass DISPLAY. The
  // ASAN_OPTIONS part keeps existing options and adds to them: "a=1" becomes "a=1:detect_leaks=0",
  // and an unset variable gives just "detect_leaks=0". A leak report would add lines to stderr and
  // could change the exit status.
  const Result r = RunDidovi("--seed 1 --frames 30 --data-dir " + dir_ + "/data", dir_,
                             "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:64999 "
                             "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ");
  EXPECT_EQ(r.code, 1);
  const std::string& text = r.err;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("didovi: no usable display: nothing answers on DISPLAY :64999"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/data/GameSaveData.txt")) << "no game ran";
}

}  // namespace

namespace {

std::vector<std::string> g_app_events;

struct AppWatcher : engine::Component {
  void OnPauseChange(bool p) override { g_app_events.push_back(p ? "pause" : "resume"); }
  void OnFocusChange(bool f) override { g_app_events.push_back(f ? "focus" : "blur"); }
  void OnFrame() override { g_app_events.push_back("frame"); }
};

class ScriptAppEvents : public EngineTest {
 protected:
  engine::EngineConfig config() override {
    script_ = enginetest::MakeTempDir("script") + "/s.txt";
    // Opposite events share a frame on purpose: merging them into the final state would lose both.
    std::ofstream(script_) << "0 pause\n0 resume\n1 blur\n1 focus\n";
    engine::EngineConfig c;
    c.script = script_;
    return c;
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::filesystem::remove_all(std::filesystem::path(script_).parent_path());
  }
  std::string script_;
};

TEST_F(ScriptAppEvents, PauseAndFocusReachEveryComponentBeforeTheFrameSteps) {
  g_app_events.clear();
  engine::Scene::CreateObject("w")->AddComponent<AppWatcher>();
  Frames(2);
  // Two events and then the frame step, for each of the two frames.
  EXPECT_EQ(g_app_events, (std::vector<std::string>{"pause", "resume", "frame", "blur", "focus", "frame"}));
}

}  // namespace

namespace {

TEST(Script, AByteOrderMarkAtTheStartIsNotInput) {
  std::vector<ScriptEvent> with, without;
  std::string error;
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows; joined up, the "0" would become part of the last escape.
  ASSERT_TRUE(ParseInputScript("\xEF\xBB\xBF" "0 down 1 2\n3 up\n", with, error)) << error;
  ASSERT_TRUE(ParseInputScript("0 down 1 2\n3 up\n", without, error)) << error;
  ASSERT_EQ(with.size(), 2u);
  EXPECT_EQ(with[0].kind, without[0].kind);
  EXPECT_EQ(with[1].frame, 3);
  // Anywhere else it is a bad word like any other.
  EXPECT_FALSE(ParseInputScript("0 down 1 2\n\xEF\xBB\xBF" "3 up\n", with, error));
  // rfind with position 0 tests whether the message starts with this text.
  EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
}

TEST(Script, ABadWordIsEchoedCutShort) {
  std::vector<ScriptEvent> out;
  std::string error;
  EXPECT_FALSE(ParseInputScript("0 " + std::string(100000, 'x') + "\n", out, error));
  // The word has 100000 characters, so the limit holds only if the echo is cut; the checks below
  // want its beginning and then "...".
  EXPECT_LT(error.size(), 100u) << error;
  EXPECT_NE(error.find("\"xxxxxxxx"), std::string::npos) << error;
  EXPECT_NE(error.find("...\""), std::string::npos) << error;
}

// A bad word is echoed as printable text: a terminal escape sequence reaches
// the message as plain characters, and a NUL does not cut the message short.
TEST(Script, ABadWordIsEchoedAsPrintableTextOnly) {
  std::vector<ScriptEvent> out;
  std::string error;
  const std::string word = std::string("\x1b]0;owned\x07\x1b[2Jred") + '\0' + "tail\x7f\xc2\x9b";
  EXPECT_FALSE(ParseInputScript("0 " + word + " 1 2\n", out, error));
  EXPECT_EQ(error, "line 1: unknown event \"?]0;owned??[2Jred?tail???\"");
}

TEST_F(Program, ABadScriptWordReachesTheTerminalAsPrintableText) {
  // Here too the NUL is streamed as a char, because writing a C string stops at it.
  std::ofstream(dir_ + "/s.txt", std::ios::binary) << "0 \x1b[31mred" << '\0' << "tail\n";
  const Result r = RunDidovi("--headless --frames 5 --script " + dir_ + "/s.txt --data-dir " + dir_ + "/data", dir_);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("line 1: unknown event \"?[31mred?tail\""), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.err.find('\0'), std::string::npos);
}

// A window run given a seed and a script steps 1/60 s per frame as a
// headless run does; without the seed it follows the real clock. (The clock
// is chosen from the settings, so the headless backend stands in for the window.)
TEST(RepeatableRun, SeedAndScriptMakeAWindowRunStepTheFixedTime) {
  const std::string dir = MakeTempDir("repeatable");
  std::ofstream(dir + "/s.txt") << "0 down 10 10\n";
  for (bool seeded : {true, false}) {
    EngineConfig c;
    c.headless = false;
    // The seed value is set in both passes; this flag alone makes the difference.
    c.seed_set = seeded;
    c.seed = 5;
    c.script = dir + "/s.txt";
    c.data_dir = dir;
    std::string error;
    ASSERT_TRUE(Engine::Init(c, CreateHeadlessBackend(), &error)) << error;
    for (int i = 0; i < 3; i++) Engine::RunFrame();
    // The fixed step is exactly this float, so it is compared without tolerance; a measured frame
    // time is not expected to hit the same value.
    if (seeded)
      EXPECT_EQ(Time::deltaTime(), 1.0f / 60.0f);
    else
      EXPECT_NE(Time::deltaTime(), 1.0f / 60.0f);
    // Ends each pass, so the next Init starts from a stopped engine.
    Engine::Shutdown();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
