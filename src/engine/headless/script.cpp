// script.cpp - parser of the headless input script.
#include "engine/headless/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {

namespace {
bool ParseFrame(const std::string& word, long long& out) {
  if (word.empty()) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtoll(word.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

bool ParseNumber(const std::string& word, float& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(word.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
  out = static_cast<float>(v);
  return true;
}
}  // namespace

bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  long long last_frame = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    auto fail = [&](const std::string& reason) {
      error = "line " + std::to_string(number) + ": " + reason;
      out.clear();
      return false;
    };
    ScriptEvent e;
    if (!ParseFrame(w[0], e.frame)) return fail("\"" + w[0] + "\" is not a frame number");
    if (e.frame < last_frame) return fail("frame " + w[0] + " comes after frame " + std::to_string(last_frame));
    if (w.size() < 2) return fail("missing event after the frame number");
    const std::string& k = w[1];
    size_t want = 2;
    if (k == "down" || k == "move") {
      e.kind = k == "down" ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Move;
      if (w.size() < 4) return fail("\"" + k + "\" needs X and Y");
      if (!ParseNumber(w[2], e.x)) return fail("\"" + w[2] + "\" is not a number");
      if (!ParseNumber(w[3], e.y)) return fail("\"" + w[3] + "\" is not a number");
      want = 4;
    } else if (k == "up") {
      e.kind = ScriptEvent::Kind::Up;
    } else if (k == "key") {
      if (w.size() < 3) return fail("\"key\" needs a key name");
      if (w[2] != "escape") return fail("unknown key \"" + w[2] + "\" (only escape)");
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
      return fail("unknown event \"" + k + "\"");
    }
    if (w.size() > want) return fail("unexpected \"" + w[want] + "\" after the event");
    last_frame = e.frame;
    out.push_back(e);
  }
  return true;
}

}  // namespace engine
