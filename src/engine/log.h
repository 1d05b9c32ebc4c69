// log.h - the engine's log.
//
// Three levels; every line goes to stderr as "I: ...", "W: ..." or "E: ...".
// Tests install a capture hook to see the lines (the hook replaces stderr
// output while it is set). Thread-safe: workers may log.
#pragma once
#include <functional>
#include <string_view>

namespace engine::log {

enum class Level { Info, Warning, Error };

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(Level level, std::string_view message);

using Hook = std::function<void(Level, std::string_view)>;
// Sets (or with an empty function, clears) the capture hook.
void SetHook(Hook hook);

}  // namespace engine::log
