// temp_dir.h - a fresh, uniquely named folder under the system's temp folder,
// so tests running at the same time (other builds, other checkouts) never
// share one. The folder is left behind for a look after a failure.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace didovi::test {

inline std::string MakeTempDir(const std::string& tag) {
  std::string templ = (std::filesystem::temp_directory_path() / ("didovi-" + tag + "-XXXXXX")).string();
  const char* p = ::mkdtemp(templ.data());
  return p ? std::string(p) : std::string();
}

}  // namespace didovi::test
