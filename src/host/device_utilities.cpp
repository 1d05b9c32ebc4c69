// device_utilities.cpp - see device_utilities.h.
#include "host/device_utilities.h"

#include "engine/desktop.h"
#include "engine/screen.h"
#include "host/logger.h"
#include "platform/haptics.h"
#include "platform/links.h"

namespace didovi {

// ---------------------------------------------------------------------------
// Haptics
// ---------------------------------------------------------------------------
const char* AndroidHapticFeedback::GetHapticConstantName(AndroidFeedbackType type) {
  switch (type) {
    case AndroidFeedbackType::LongPress: return "LONG_PRESS";
    case AndroidFeedbackType::KeyboardTap: return "KEYBOARD_TAP";
    // VirtualKey has no case of its own and is answered here, as is a value outside the
    // enumeration.
    default: return "VIRTUAL_KEY";
  }
}

void AndroidHapticFeedback::Trigger(AndroidFeedbackType type) {
  const char* constant = GetHapticConstantName(type);
  // A false result is expected on devices without haptics, so it is worth a debug line and not an
  // error.
  if (!Haptics::Perform(constant))
    Logger::LogDebug(std::string("Haptic feedback ") + constant + ": no haptics on this device", LogGroups::System);
}

HapticFeedback::~HapticFeedback() {
  // A component created later has already taken over the pointer in OnCreated; the older one must
  // not clear it.
  if (instance_ == this) instance_ = nullptr;
}

AndroidHapticFeedback::AndroidFeedbackType HapticFeedback::GetAndroidFeedbackType(HapticFeedbackType t) {
  switch (t) {
    case HapticFeedbackType::ImpactHeavy: return AndroidHapticFeedback::AndroidFeedbackType::KeyboardTap;
    case HapticFeedbackType::ImpactMedium: return AndroidHapticFeedback::AndroidFeedbackType::LongPress;
    // ImpactLight, Success, Warning and Failure all end here and so feel the same.
    default: return AndroidHapticFeedback::AndroidFeedbackType::VirtualKey;
  }
}

// Kinds 1 to 5 move up by one and everything else gives 1: 0 gives 1, 2 gives 3, 5 gives 6, and 7
// gives 1 again.
int HapticFeedback::GetIOSFeedbackType(int t) { return t >= 1 && t <= 5 ? t + 1 : 1; }

void HapticFeedback::Trigger(HapticFeedbackType feedbackType) {
  // Without a component set in the scene the call does nothing, not even the debug line.
  if (androidHaptic) androidHaptic->Trigger(GetAndroidFeedbackType(feedbackType));
}

// ---------------------------------------------------------------------------
// Display
// ---------------------------------------------------------------------------
float DeviceDisplay::scaleFactor() { return engine::Screen::dpi > 0 ? engine::Screen::dpi / 160.0f : 1.0f; }

// ---------------------------------------------------------------------------
// E-mail
// ---------------------------------------------------------------------------
std::string EmailHelper::EscapeURL(const std::string& url) {
  // Form encoding keeps letters, digits and "-_.*"; its '+' for a space is
  // written as %20, which every mail program reads as a space.
  return engine::PercentEncode(url, "-_.*");
}

std::string EmailHelper::EscapeAddress(const std::string& email) {
  // The address stays readable: its letters, digits, "-._~" and the '@'.
  // Everything else ('?', '&', '#', '%', ',', spaces ...) is encoded, so the
  // address can neither end early, add a query part nor add recipients.
  return engine::PercentEncode(email, "-._~@");
}

std::string EmailHelper::BuildMailto(const std::string& email, const std::string& subject, const std::string& body) {
  std::string text = "mailto:" + EscapeAddress(email);
  // The first part present takes '?' and a following one '&'. With an empty subject the separator
  // is still '?' when the body is added, giving "?body=..."; with both parts empty the address has
  // no query at all.
  const char* sep = "?";
  if (!subject.empty()) {
    // The std::string in the middle is needed: two plain character pointers cannot be joined with
    // '+'.
    text += sep + std::string("subject=") + EscapeURL(subject);
    sep = "&";
  }
  if (!body.empty()) text += sep + std::string("body=") + EscapeURL(body);
  return text;
}

void EmailHelper::SendEmail(const std::string& email, const std::string& subject, const std::string& body) {
  // The parts are already encoded by BuildMailto; encoding the whole address again would turn each
  // '%' into "%25".
  Links::Open(BuildMailto(email, subject, body));
}

}  // namespace didovi
