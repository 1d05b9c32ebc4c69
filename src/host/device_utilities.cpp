// device_utilities.cpp - see device_utilities.h.
#include "host/device_utilities.h"

#include "engine/screen.h"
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
    default: return "VIRTUAL_KEY";
  }
}

void AndroidHapticFeedback::Trigger(AndroidFeedbackType type) { Haptics::Perform(GetHapticConstantName(type)); }

HapticFeedback::~HapticFeedback() {
  if (instance_ == this) instance_ = nullptr;
}

AndroidHapticFeedback::AndroidFeedbackType HapticFeedback::GetAndroidFeedbackType(HapticFeedbackType t) {
  switch (t) {
    case HapticFeedbackType::ImpactHeavy: return AndroidHapticFeedback::AndroidFeedbackType::KeyboardTap;
    case HapticFeedbackType::ImpactMedium: return AndroidHapticFeedback::AndroidFeedbackType::LongPress;
    default: return AndroidHapticFeedback::AndroidFeedbackType::VirtualKey;
  }
}

int HapticFeedback::GetIOSFeedbackType(int t) { return t >= 1 && t <= 5 ? t + 1 : 1; }

void HapticFeedback::Trigger(HapticFeedbackType feedbackType) {
  if (androidHaptic) androidHaptic->Trigger(GetAndroidFeedbackType(feedbackType));
}

// ---------------------------------------------------------------------------
// Display
// ---------------------------------------------------------------------------
float DeviceDisplay::scaleFactor() { return engine::Screen::dpi / 160.0f; }

// ---------------------------------------------------------------------------
// E-mail
// ---------------------------------------------------------------------------
std::string EmailHelper::EscapeURL(const std::string& url) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : url) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '*';
    if (plain) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += "%20";  // form encoding's '+', written as %20 for mail apps
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string EmailHelper::BuildMailto(const std::string& email, const std::string& subject, const std::string& body) {
  std::string text = "mailto:" + email;
  const char* sep = "?";
  if (!subject.empty()) {
    text += sep + std::string("subject=") + EscapeURL(subject);
    sep = "&";
  }
  if (!body.empty()) text += sep + std::string("body=") + EscapeURL(body);
  return text;
}

void EmailHelper::SendEmail(const std::string& email, const std::string& subject, const std::string& body) {
  Links::Open(BuildMailto(email, subject, body));
}

}  // namespace didovi
