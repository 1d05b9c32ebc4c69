// links.h - opening web, store and mail addresses.
//
// Every address the game opens (store page, web pages, a prepared e-mail)
// goes through Links::Open: on the desktop a window run hands it to the
// desktop's browser or mail program (engine::Desktop::OpenUrl), a run without
// a window logs it. Only http, https and mailto addresses are opened; any
// other text (a file path, a "file:" or other scheme) is an error line and
// nothing is opened, so the desktop is never asked to run or show a local
// file through a link. The last address handed on is remembered for tests.
#pragma once
#include <string>

namespace didovi {

class Links {
 public:
  static void Open(const std::string& url);
  // True for an address of the scheme "http", "https" or "mailto" (in any case).
  static bool IsOpenable(const std::string& url);
  static const std::string& last_opened();
  static int open_count();
  static void Reset();
};

}  // namespace didovi
