// Device utilities: feedback kinds to constants, the mail address and its
// escaping, the one opener of links (web and mail addresses only), the
// store-review request, the display scale. A headless run: the desktop's
// opener only logs, so no test starts a browser or a mail program.
#include "host/device_utilities.h"

#include <gtest/gtest.h>

#include "engine/screen.h"
#include "host/host_fixture.h"
#include "host/logger.h"
#include "platform/haptics.h"
#include "platform/links.h"
#include "platform/store_review.h"

namespace {

using namespace didovi;
using Level = engine::log::Level;

class DeviceUtilities : public HostEngineTest {
 protected:
  void SetUp() override {
    HostEngineTest::SetUp();
    Links::Reset();
    StoreReview::Reset();
    Haptics::Reset();
  }
  void TearDown() override {
    Links::Reset();
    StoreReview::Reset();
    Haptics::Reset();
    HostEngineTest::TearDown();
  }
};

TEST_F(DeviceUtilities, FeedbackKindsPerformTheirConstants) {
  struct Case {
    HapticFeedbackType type;
    const char* constant;
  } cases[] = {
      {HapticFeedbackType::ImpactLight, "VIRTUAL_KEY"},  {HapticFeedbackType::ImpactMedium, "LONG_PRESS"},
      {HapticFeedbackType::ImpactHeavy, "KEYBOARD_TAP"}, {HapticFeedbackType::Success, "VIRTUAL_KEY"},
      {HapticFeedbackType::Warning, "VIRTUAL_KEY"},      {HapticFeedbackType::Failure, "VIRTUAL_KEY"},
  };
  Logger::SetIgnoreSettings(true);  // debug lines written too
  AndroidHapticFeedback android;
  HapticFeedback haptic;
  haptic.androidHaptic = &android;
  for (const Case& c : cases) {
    Haptics::Reset();
    const std::string line = std::string("Haptic feedback ") + c.constant;
    const int lines = CountLines(Level::Info, line);
    haptic.Trigger(c.type);
    EXPECT_EQ(Haptics::perform_count(), 1);
    EXPECT_EQ(Haptics::last_constant(), c.constant) << static_cast<int>(c.type);
    EXPECT_EQ(CountLines(Level::Info, line), lines + 1);  // the desktop's debug line
  }
  Logger::SetIgnoreSettings(false);
}

TEST_F(DeviceUtilities, IOSFeedbackKinds) {
  const int expected[] = {1, 1, 2, 3, 4, 5, 6, 1};  // for -1 .. 6
  for (int t = -1; t <= 6; ++t) EXPECT_EQ(HapticFeedback::GetIOSFeedbackType(t), expected[t + 1]) << t;
}

// Every part of the address is percent-encoded: the address keeps only its
// letters, digits, "-._~" and '@' readable, so nothing in it can end it early,
// add a query part or add recipients.
TEST_F(DeviceUtilities, MailAddresses) {
  struct Case {
    const char *email, *subject, *body, *address;
  } cases[] = {
      {"X", "", "Hi there", "mailto:X?body=Hi%20there"},
      {"X", "Re", "Hi there", "mailto:X?subject=Re&body=Hi%20there"},
      {"X", "", "", "mailto:X"},
      {"X", "a+b & c?", "", "mailto:X?subject=a%2Bb%20%26%20c%3F"},
      {"X", "caf\xc3\xa9", "", "mailto:X?subject=caf%C3%A9"},
      {"help.desk@quorvane.example", "Hi", "", "mailto:help.desk@quorvane.example?subject=Hi"},
      {"a b@x.org?cc=eve@x.org&", "", "", "mailto:a%20b@x.org%3Fcc%3Deve@x.org%26"},
      {"a#b%c,d@x.org", "", "line 1\nline 2", "mailto:a%23b%25c%2Cd@x.org?body=line%201%0Aline%202"},
      {"first.last~x@h-1.org", "", "", "mailto:first.last~x@h-1.org"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email);
    EmailHelper::SendEmail(c.email, c.subject, c.body);
    EXPECT_EQ(Links::last_opened(), c.address);
  }
}

// Web and mail addresses are handed to the desktop's opener (which logs in a
// run without a window); anything else is an error line and is not opened.
TEST_F(DeviceUtilities, LinksOpenOnlyWebAndMailAddresses) {
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://quorvane.example/didovi", true},
      {"http://quorvane.example", true},
      {"HTTPS://quorvane.example", true},
      {"mailto:help@quorvane.example", true},
      {"file:///etc/passwd", false},
      {"/etc/passwd", false},
      {"passwd", false},
      {"javascript:alert(1)", false},
      {"https", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const int count = Links::open_count();
    // (An empty address, a link the settings leave unset, is a warning.)
    auto refusals = [&] {
      return CountLines(Level::Error, "nothing is opened") + CountLines(Level::Warning, "nothing is opened");
    };
    const int refused = refusals();
    const int handed = CountLines(Level::Info, std::string("open (no desktop here): ") + c.url);
    Links::Open(c.url);
    EXPECT_EQ(Links::open_count(), count + (c.opened ? 1 : 0));
    EXPECT_EQ(CountLines(Level::Info, std::string("open (no desktop here): ") + c.url), handed + (c.opened ? 1 : 0));
    EXPECT_EQ(refusals(), refused + (c.opened ? 0 : 1));
  }
}

TEST_F(DeviceUtilities, AReviewRequestOpensTheStorePage) {
  StoreReview::RequestReview();  // no store page yet: an error line, nothing opened
  EXPECT_EQ(StoreReview::request_count(), 1);
  EXPECT_EQ(Links::open_count(), 0);
  EXPECT_EQ(CountLines(Level::Error, "no store page"), 1);

  StoreReview::SetStorePage("https://quorvane.example/didovi");
  StoreReview::RequestReview();
  EXPECT_EQ(StoreReview::request_count(), 2);
  EXPECT_EQ(Links::open_count(), 1);
  EXPECT_EQ(Links::last_opened(), "https://quorvane.example/didovi");
}

TEST_F(DeviceUtilities, ScaleFactorIsDotsPerInchOver160OrOne) {
  const float saved = engine::Screen::dpi;
  engine::Screen::dpi = 480;
  EXPECT_FLOAT_EQ(DeviceDisplay::scaleFactor(), 3.0f);
  engine::Screen::dpi = 0;  // unknown, as in a run without a window
  EXPECT_FLOAT_EQ(DeviceDisplay::scaleFactor(), 1.0f);
  engine::Screen::dpi = saved;
  EXPECT_EQ(DeviceDisplay::statusBarHeightInPixels(), 0);
}

}  // namespace
