// device.cpp - what the game may know about this computer.
#include "engine/device.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/utsname.h>
#include <unistd.h>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/routine.h"

namespace engine {

namespace {
// StartupMilliseconds measures from here. The clock is steady, so a change of the wall clock does
// not alter the result.
const auto g_process_start = std::chrono::steady_clock::now();  // set during static start-up
// UniqueId looks under this key alone, so a renamed key would give an existing player a new id.
constexpr const char* kIdKey = "engine.device_id";

// Accepts the form NewUuid writes: 32 lower-case hex digits and 4 dashes, 36 characters in all.
// Upper-case digits fail, and UniqueId then replaces the stored id. The version and variant digits
// are not checked.
bool IsUuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

// Random version-4 UUID from the system's entropy (not the game's random source,
// whose sequence must not depend on whether an id was made).
std::string NewUuid() {
  uint8_t b[16];
  bool ok = false;
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    // A short read counts as a failure, since it would leave part of b unset; std::random_device
    // then fills all 16 bytes.
    ok = ::read(fd, b, sizeof b) == static_cast<ssize_t>(sizeof b);
    ::close(fd);
  }
  if (!ok) {
    std::random_device rd;
    for (auto& x : b) x = static_cast<uint8_t>(rd());
  }
  // The high half of byte 6 becomes the version, 4 (0xAB turns into 0x4B), and the top two bits of
  // byte 8 become binary 10 (0xFF turns into 0xBF).
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  // 36 characters and the closing zero.
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  return s;
}

struct LanguageName {
  const char* code;
  const char* name;
};
// Language returns the first row whose code matches. Codes must be lower case, as the code it
// looks up has been lowered; several codes may share a name, as nb, nn and no do.
const LanguageName kLanguages[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},   {"zh", "Chinese"},    {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},
    {"en", "English"},   {"et", "Estonian"},   {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},
    {"de", "German"},    {"el", "Greek"},      {"he", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
    {"id", "Indonesian"}, {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},
    {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},    {"hr", "SerboCroatian"}, {"sr", "SerboCroatian"},
    {"sk", "Slovak"},    {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},
    {"tr", "Turkish"},   {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"hi", "Hindi"},
};
}  // namespace

std::string Device::UniqueId() {
  std::string id = Prefs::GetString(kIdKey);
  if (IsUuid(id)) return id;
  if (!id.empty()) log::Warning("device: the stored device id is not a UUID; making a new one");
  id = NewUuid();
  Prefs::SetString(kIdKey, id);  // on disk with the next write of the store
  return id;
}

// The results of the reads are not looked at; the trimmed texts decide. A product without a vendor
// is used alone, but a vendor without a product gives "PC".
std::string Device::Model() {
  std::string vendor, product;
  Files::ReadAll("/sys/devices/virtual/dmi/id/sys_vendor", vendor);
  Files::ReadAll("/sys/devices/virtual/dmi/id/product_name", product);
  vendor = Trim(vendor);
  product = Trim(product);
  if (!vendor.empty() && !product.empty()) return vendor + " " + product;
  if (!product.empty()) return product;
  return "PC";
}

std::string Device::OperatingSystem() {
  struct utsname u {};
  if (::uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

std::string Device::Language() {
  // In the order the C library gives them precedence. A variable that is set but empty counts as
  // unset, so the search goes on to the next.
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string value;
  for (const char* v : vars) {
    const char* s = std::getenv(v);
    if (s && *s) {
      value = s;
      break;
    }
  }
  // rfind at position 0 is a prefix test, so "C.UTF-8" counts as the plain C locale.
  if (value.empty() || value == "C" || value == "POSIX" || value.rfind("C.", 0) == 0) return "English";
  std::string code;
  // Keeps the part before the territory, encoding or modifier: "pt_BR.UTF-8" gives "pt", which the
  // table turns into "Portuguese".
  for (char c : value) {
    if (c == '_' || c == '.' || c == '@' || c == '-') break;
    code += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  for (const auto& l : kLanguages)
    if (code == l.code) return l.name;
  // A locale was set but its code is not in the table; a run with no locale set has answered
  // "English" above.
  return "Unknown";
}

std::string Device::AppVersion() { return DIDOVI_VERSION; }

long long Device::StartupMilliseconds() {
  const auto d = std::chrono::steady_clock::now() - g_process_start;
  return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

bool Device::IsDebugBuild() {
#ifdef DIDOVI_DEBUG_BUILD
  return true;
#else
  return false;
#endif
}

bool Device::RequestAdvertisingIdentifier(AdIdCallback cb) {
  // An empty callback is refused here, because calling an empty std::function later would throw.
  if (!cb) return false;
  Scheduler::PostFunction([cb = std::move(cb)] { cb("", false, ""); });
  return true;
}

}  // namespace engine
