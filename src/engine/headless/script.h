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

namespace engine {

struct ScriptEvent {
  enum class Kind { Down, Move, Up, KeyEscape, Pause, Resume, Focus, Blur, Quit };
  long long frame = 0;
  Kind kind = Kind::Down;
  float x = 0, y = 0;
};

// Parses the whole text; on error returns false with "line N: reason".
bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);

}  // namespace engine
