// script.cpp - parser of the headless input script.
#include "engine/headless/script.h"

#include "engine/files.h"
#include "engine/log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {

namespace {
// Turns a text script into a list of events and plays them into the input state frame by frame.
// Load reads the file and has ParseInputScript check every line; one bad line rejects the whole
// script. Apply then walks the list with the cursor next_, which only moves forward, so it relies
// on the parser's rule that frame numbers never go down and on being called with rising frames.
// Touch and key events change the input state, while pause, focus and quit events are handed on in
// the app list.
bool ParseFrame(const std::string& word, long long& out) {
  if (word.empty()) return false;
  // strtoll would accept a sign, so "-1" and "+5" are turned away here.
  for (char c : word)
    if (c < '0' || c > '9') return false;
  // strtoll reports overflow only through errno, so it must start at zero. "99999999999999999999"
  // is refused this way.
  errno = 0;
  char* end = nullptr;
  out = std::strtoll(word.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

// Accepts what strtod reads to the end of the word: "12.5" and "1e3" pass, "12px" does not. strtod
// also understands "nan" and "inf", hence the finite check, and values beyond 1e7 either way are
// refused.
bool ParseNumber(const std::string& word, float& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(word.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
  out = static_cast<float>(v);
  return true;
}

// A word of a bad line as the error message shows it: printable text only
// (no terminal escapes, no NUL cutting the line), cut to a readable length.
std::string Echo(const std::string& word) { return log::Printable(word); }
}  // namespace

bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
  out.clear();
  // A UTF-8 byte-order mark at the start (some editors write one) is not input.
  const bool bom = text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  std::istringstream in(bom ? text.substr(3) : text);
  std::string line;
  int number = 0;
  long long last_frame = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so the number in an error matches the one an editor
    // shows.
    ++number;
    // getline leaves the '\r' of a Windows line ending in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t hash = line.find('#');
    // Cut before splitting into words, so "10 up # let go" is read as "10 up".
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    auto fail = [&](const std::string& reason) {
      error = "line " + std::to_string(number) + ": " + reason;
      // Drops the events gathered so far, so a caller never gets half a script.
      out.clear();
      return false;
    };
    ScriptEvent e;
    if (!ParseFrame(w[0], e.frame)) return fail("\"" + Echo(w[0]) + "\" is not a frame number");
    // Equal frames are allowed, and their events keep the order of the lines.
    if (e.frame < last_frame) return fail("frame " + Echo(w[0]) + " comes after frame " + std::to_string(last_frame));
    if (w.size() < 2) return fail("missing event after the frame number");
    const std::string& k = w[1];
    // Number of words the event uses, counting the frame number. Kinds with arguments raise it,
    // and a longer line is refused below: "5 up 3" has three words where two are wanted, so "3" is
    // reported.
    size_t want = 2;
    if (k == "down" || k == "move") {
      e.kind = k == "down" ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Move;
      // The count is checked before w[2] and w[3] are touched.
      if (w.size() < 4) return fail("\"" + Echo(k) + "\" needs X and Y");
      if (!ParseNumber(w[2], e.x)) return fail("\"" + Echo(w[2]) + "\" is not a number");
      if (!ParseNumber(w[3], e.y)) return fail("\"" + Echo(w[3]) + "\" is not a number");
      want = 4;
    } else if (k == "up") {
      e.kind = ScriptEvent::Kind::Up;
    } else if (k == "key") {
      if (w.size() < 3) return fail("\"key\" needs a key name");
      if (w[2] != "escape") return fail("unknown key \"" + Echo(w[2]) + "\" (only escape)");
      e.kind = ScriptEvent::Kind::KeyEscape;
      want = 3;
    } else if (k == "pause") {
      e.kind = ScriptEvent::Kind::Pause;
    } else if (k == "resume") {
      e.kind = ScriptEvent::Kind::Resume;
    } else if (k == "focus") {
      e.kind = ScriptEvent::Kind::Focus;
    } else if (k == "blur") {
      e.kind = ScriptEvent::Kind::Blur;
    } else if (k == "quit") {
      e.kind = ScriptEvent::Kind::Quit;
    } else {
      return fail("unknown event \"" + Echo(k) + "\"");
    }
    if (w.size() > want) return fail("unexpected \"" + Echo(w[want]) + "\" after the event");
    last_frame = e.frame;
    out.push_back(e);
  }
  return true;
}

// ---------------------------------------------------------------------------
// ScriptPlayer
// ---------------------------------------------------------------------------

bool ScriptPlayer::Load(const std::string& path, std::string* error) {
  // Reset before anything can fail, so an earlier script never plays on after a failed Load.
  events_.clear();
  next_ = 0;
  touching_ = false;
  // No script is a valid choice: the player then has no events and Apply adds none.
  if (path.empty()) return true;
  std::string text, why;
  constexpr size_t kMaxScriptBytes = 8u << 20;
  if (!Files::ReadAll(path, text, kMaxScriptBytes)) {
    if (error)
      *error = "cannot read the script " + path + " (missing, unreadable or larger than " +
               std::to_string(kMaxScriptBytes) + " bytes)";
    return false;
  }
  if (!ParseInputScript(text, events_, why)) {
    if (error) *error = "script " + path + ": " + why;
    return false;
  }
  return true;
}

// `own_touch` says who keeps the input state. When true, this method carries touch 0 and the
// escape key from one frame to the next; when false, another source fills the state and the
// script's touch is laid over it.
void ScriptPlayer::Apply(long long frame, int height, bool own_touch, InputState& in, std::vector<AppEvent>& app) {
  if (own_touch) {
    // Yesterday's Ended touch is gone; a held touch is stationary until moved.
    if (in.touch_count > 0) {
      Touch& t = in.touches[0];
      if (t.phase == TouchPhase::Ended) {
        in.touch_count = 0;
      } else {
        t.phase = TouchPhase::Stationary;
      }
    }
    // A scripted escape is held for a single frame. `pressed` is not cleared here.
    in.held[static_cast<int>(Key::Escape)] = false;
  } else if (touching_) {
    // Over a window's own input: the script's touch is re-stated every frame.
    Touch& t = in.touches[0];
    t = script_touch_;
    // An ended touch does not raise the touch count, and the script stops laying its touch over
    // the input.
    if (t.phase == TouchPhase::Ended) {
      touching_ = false;
    } else {
      // The current phase has just been copied out, so Began or Moved is not repeated: without a
      // new event the following frames show the touch as Stationary.
      script_touch_.phase = TouchPhase::Stationary;
      in.touch_count = std::max(in.touch_count, 1);
    }
  }

  while (next_ < events_.size() && events_[next_].frame < frame) ++next_;  // (frames already past)
  // The cursor moves past each event as it is applied, so a second call for the same frame adds
  // nothing.
  for (; next_ < events_.size() && events_[next_].frame == frame; ++next_) {
    const ScriptEvent& e = events_[next_];
    // Script positions count y from the top and the input state from the bottom: with a height of
    // 960, a script y of 100 becomes 860.
    const Vec2 p{e.x, static_cast<float>(height) - e.y};
    switch (e.kind) {
      case ScriptEvent::Kind::Down:
        in.touch_count = std::max(in.touch_count, 1);
        in.touches[0] = Touch{0, p, TouchPhase::Began};
        in.mouse_down = true;
        in.mouse_position = p;
        break;
      case ScriptEvent::Kind::Move:
        in.mouse_position = p;
        // Without a touch in progress, a move only shifts the mouse position.
        if (in.touch_count > 0 && in.touches[0].phase != TouchPhase::Ended) {
          in.touches[0].position = p;
          // A move in the same frame as the down keeps Began, so the start of the touch is still
          // seen, at the moved position.
          if (in.touches[0].phase != TouchPhase::Began) in.touches[0].phase = TouchPhase::Moved;
        }
        break;
      case ScriptEvent::Kind::Up:
        // The touch stays in the list as Ended for this frame so that its end can be noticed; the
        // next call clears it away.
        if (in.touch_count > 0) in.touches[0].phase = TouchPhase::Ended;
        in.mouse_down = false;
        break;
      case ScriptEvent::Kind::KeyEscape:
        in.held[static_cast<int>(Key::Escape)] = true;
        in.pressed[static_cast<int>(Key::Escape)] = true;
        break;
      case ScriptEvent::Kind::Pause: app.push_back(AppEvent::Pause); break;
      case ScriptEvent::Kind::Resume: app.push_back(AppEvent::Resume); break;
      case ScriptEvent::Kind::Focus: app.push_back(AppEvent::FocusGained); break;
      case ScriptEvent::Kind::Blur: app.push_back(AppEvent::FocusLost); break;
      case ScriptEvent::Kind::Quit: app.push_back(AppEvent::Quit); break;
    }
    // Remembers the touch for the next call when another source owns the state. The comparison
    // depends on the order in which Kind is declared, so reordering it changes which events are
    // caught here.
    if (!own_touch && e.kind != ScriptEvent::Kind::KeyEscape && e.kind <= ScriptEvent::Kind::Up) {
      script_touch_ = in.touches[0];
      touching_ = true;
    }
  }
}

}  // namespace engine
