// desktop.cpp - clipboard and opener through the backend (see desktop.h).
#include "engine/desktop.h"

#include <cctype>
#include <filesystem>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

bool Desktop::SetClipboardText(const std::string& text) {
  // The initialized check comes first, so the backend is not asked for before the engine has
  // started; the text is then only logged.
  if (Engine::initialized() && Engine::backend().SetClipboardText(text)) {
    log::Info("clipboard: " + std::to_string(text.size()) + " characters copied");
    return true;
  }
  log::Info("clipboard (none here): " + text);
  return false;
}

bool Desktop::OpenUrl(const std::string& url) {
  if (Engine::initialized() && Engine::backend().OpenUrl(url)) {
    log::Info("opened " + url);
    return true;
  }
  log::Info("open (no desktop here): " + url);
  return false;
}

// `scheme` is passed without its colon, and letter case is ignored: "HTTP:x" matches "http". The
// length test comes first because it makes reading the colon's position valid.
bool HasUrlScheme(std::string_view url, std::string_view scheme) {
  if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != std::tolower(static_cast<unsigned char>(scheme[i])))
      return false;
  }
  return true;
}

// Works on bytes, so a UTF-8 é becomes %C3%A9. ASCII letters, digits and the characters in `plain`
// stay; a zero byte is encoded even if `plain` holds one.
std::string PercentEncode(std::string_view text, std::string_view plain) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      (c != 0 && plain.find(static_cast<char>(c)) != std::string_view::npos);
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Desktop::FileUrl(const std::string& path) {
  // With an error code, a failed lookup is reported through `ec` instead of a filesystem
  // exception, and the path is used as given.
  std::error_code ec;
  std::string abs = std::filesystem::absolute(path, ec).string();
  if (ec) abs = path;
  // The slash is kept so the folders stay separate, while a space becomes %20 and # becomes %23.
  return "file://" + PercentEncode(abs, "/-_.~");
}

}  // namespace engine
