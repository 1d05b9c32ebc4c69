// Linked into every window test program (tests/cmake/window_display.cmake):
// window tests need a real X server. Without one every test of the program is
// skipped with a message (./dev.sh test always gives them a virtual one), and
// SDL is kept to its X11 driver so it never falls back to a driver the tests
// were not written for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// Why there is no usable X display, or "" when there is one.
std::string NoDisplayReason() {
  const char* d = std::getenv("DISPLAY");
  if (d == nullptr || *d == '\0') return "DISPLAY is not set";
  const std::string display = d;
  // A local display ":N" or ":N.S" has its socket in /tmp/.X11-unix.
  if (display[0] == ':') {
    const std::string number = display.substr(1, display.find('.') - 1);
    struct stat st {};
    if (::stat(("/tmp/.X11-unix/X" + number).c_str(), &st) != 0)
      return "no X server answers on " + display;
  }
  return "";
}

class NeedsDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    const std::string why = NoDisplayReason();
    if (!why.empty())
      GTEST_SKIP() << "window tests skipped: " << why << " (./dev.sh test runs them under Xvfb)";
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new NeedsDisplay);

}  // namespace
