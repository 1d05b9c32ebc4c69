// Fuzz target for the save file reader (built with clang's libFuzzer by
// tests/cmake/save_fuzz.cmake).
//
// Each input is read twice: once as the file's raw bytes, and once as a plain
// body that is scrambled and given its "[END]" first, so that the fuzzer also
// reaches the entry parser with structured text. After each read the table is
// written and read again: the second table must equal the first, except where
// a text value holds ':' or ';' (values are written as they are, so those
// cannot survive) or a key that holds ':' or ';' also ends in a backslash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

#include "engine/log.h"
#include "platform/save_store.h"

namespace {

bool RoundTrips(const platform::SaveStore& a) {
  for (const auto& [key, value] : a.table()) {
    // "k\" + ":" reads like an escaped ':'; the reader then falls back to a
    // plain split, which is right unless the key also holds ':' or ';'.
    if (key.ends_with('\\') && key.find_first_of(":;") != std::string::npos) return false;
    if (const auto* s = std::get_if<std::string>(&value))
      if (s->find_first_of(":;") != std::string::npos) return false;
  }
  return true;
}

bool SameValue(const platform::SaveValue& x, const platform::SaveValue& y) {
  if (x.index() != y.index()) return false;
  if (const auto* f = std::get_if<float>(&x)) {
    float g = std::get<float>(y);
    return (std::isnan(*f) && std::isnan(g)) || std::memcmp(f, &g, sizeof g) == 0;
  }
  return x == y;
}

void Check(const std::string& bytes) {
  platform::SaveStore a({.folder = "/nonexistent-didovi-fuzz"});
  a.ReadFromBytes(bytes);
  if (!RoundTrips(a)) return;
  const std::string written = a.BuildFileBytes();
  platform::SaveStore b({.folder = "/nonexistent-didovi-fuzz"});
  b.ReadFromBytes(written);
  size_t kept = 0;
  for (const auto& [key, value] : a.table()) {
    if (std::holds_alternative<platform::SaveDamaged>(value)) continue;
    ++kept;
    auto it = b.table().find(key);
    if (it == b.table().end() || !SameValue(value, it->second)) std::abort();
  }
  if (kept != b.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::SetHook([](engine::log::Level, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  Check(raw);
  std::string body = raw;
  platform::SaveScramble(body, "QBLOK");
  Check(body + "[END]");
  return 0;
}
