// script.h - the input script of a headless run.
//
// One event a line, blank lines and '#' comments allowed; F is the frame
// number (0-based) at which the event happens:
//   F down X Y   touch 0 goes down at window pixel (X, Y), origin top-left
//   F move X Y   touch 0 moves there
//   F up         touch 0 lifts
//   F key escape
//   F pause | F resume | F focus | F blur | F quit
// A malformed line is an error with its line number and the reason.
#pragma once
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/input.h"

namespace engine {

struct ScriptEvent {
  enum class Kind { Down, Move, Up, KeyEscape, Pause, Resume, Focus, Blur, Quit };
  long long frame = 0;
  Kind kind = Kind::Down;
  float x = 0, y = 0;
};

// Parses the whole text; on error returns false with "line N: reason".
bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);

// Plays a parsed script into the input snapshot, one frame at a time. Both
// backends use it: headless runs take all their input from it, window runs
// add it to the real input (so a scripted game can be looked at with
// --screenshot). A touch that went down is Began in its frame, Moved in a
// frame with a move, Stationary otherwise, Ended in the frame of its up and
// gone in the next one.
class ScriptPlayer {
 public:
  // Reads and parses the file; "" loads nothing. False with a reason on error.
  bool Load(const std::string& path, std::string* error);
  bool empty() const { return events_.empty(); }
  // Applies the events of `frame` (0-based). `height` turns the script's
  // top-left Y into the engine's bottom-left Y. `own_touch` says the player
  // owns touch 0 (headless): it then also ages the touch between frames.
  void Apply(long long frame, int height, bool own_touch, InputState& in, std::vector<AppEvent>& app);

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  bool touching_ = false;  // window runs: the script holds touch 0
  Touch script_touch_{};
};

}  // namespace engine
