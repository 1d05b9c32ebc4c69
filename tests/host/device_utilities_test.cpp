// Device utilities: feedback kinds to constants, the mail address, display scale.
#include "host/device_utilities.h"

#include <gtest/gtest.h>

#include "engine/screen.h"
#include "platform/haptics.h"
#include "platform/links.h"

namespace {

using namespace didovi;

TEST(DeviceUtilities, FeedbackKindsPerformTheirConstants) {
  struct Case {
    HapticFeedbackType type;
    const char* constant;
  } cases[] = {
      {HapticFeedbackType::ImpactLight, "VIRTUAL_KEY"},  {HapticFeedbackType::ImpactMedium, "LONG_PRESS"},
      {HapticFeedbackType::ImpactHeavy, "KEYBOARD_TAP"}, {HapticFeedbackType::Success, "VIRTUAL_KEY"},
      {HapticFeedbackType::Warning, "VIRTUAL_KEY"},      {HapticFeedbackType::Failure, "VIRTUAL_KEY"},
  };
  AndroidHapticFeedback android;
  HapticFeedback haptic;
  haptic.androidHaptic = &android;
  for (const Case& c : cases) {
    Haptics::Reset();
    haptic.Trigger(c.type);
    EXPECT_EQ(Haptics::perform_count(), 1);
    EXPECT_EQ(Haptics::last_constant(), c.constant) << static_cast<int>(c.type);
  }
}

TEST(DeviceUtilities, IOSFeedbackKinds) {
  const int expected[] = {1, 1, 2, 3, 4, 5, 6, 1};  // for -1 .. 6
  for (int t = -1; t <= 6; ++t) EXPECT_EQ(HapticFeedback::GetIOSFeedbackType(t), expected[t + 1]) << t;
}

TEST(DeviceUtilities, MailAddresses) {
  struct Case {
    const char *subject, *body, *address;
  } cases[] = {
      {"", "Hi there", "mailto:X?body=Hi%20there"},
      {"Re", "Hi there", "mailto:X?subject=Re&body=Hi%20there"},
      {"", "", "mailto:X"},
      {"a+b & c?", "", "mailto:X?subject=a%2Bb%20%26%20c%3F"},
      {"caf\xc3\xa9", "", "mailto:X?subject=caf%C3%A9"},
  };
  for (const Case& c : cases) {
    Links::Reset();
    EmailHelper::SendEmail("X", c.subject, c.body);
    EXPECT_EQ(Links::last_opened(), c.address);
  }
}

TEST(DeviceUtilities, ScaleFactorIsDotsPerInchOver160) {
  const float saved = engine::Screen::dpi;
  engine::Screen::dpi = 480;
  EXPECT_FLOAT_EQ(DeviceDisplay::scaleFactor(), 3.0f);
  engine::Screen::dpi = saved;
  EXPECT_EQ(DeviceDisplay::statusBarHeightInPixels(), 0);
}

}  // namespace
