// desktop.h - the desktop's clipboard and its viewer of files and addresses.
//
// The window backend hands text to the system clipboard and opens an address
// (a file:// address opens the file in the desktop's viewer for its type).
// A run without a window has neither: the call is logged and says false.
#pragma once
#include <string>
#include <string_view>

namespace engine {

class Desktop {
 public:
  static bool SetClipboardText(const std::string& text);
  static bool OpenUrl(const std::string& url);
  // "file://" plus the absolute path, with characters outside the safe set
  // percent-encoded.
  static std::string FileUrl(const std::string& path);
};

// The text with every byte other than ASCII letters, digits and the
// characters of `plain` written as %XX (upper-case hexadecimal).
std::string PercentEncode(std::string_view text, std::string_view plain);

// Whether an address begins with the scheme (letters, compared in any case)
// and its ':', as "https:" in "HTTPS://host/".
bool HasUrlScheme(std::string_view url, std::string_view scheme);

}  // namespace engine
