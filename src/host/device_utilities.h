// device_utilities.h - small device services: haptics, display, e-mail, review.
//
// None of these is called by the game today; they exist so that a screen can
// use them with known behaviour.
//
//   HapticFeedback         one entry point for a feedback kind; on this
//                          platform it maps the kind onto the three feedback
//                          constants of AndroidHapticFeedback (a desktop has
//                          nothing to vibrate: a debug line of the logger)
//   DeviceDisplay          scale factor (dots per inch / 160), status bar
//   EmailHelper            opens a prepared "mailto:" address
//   NativeReviewRequest    the in-app review prompt (nothing here)
//   EnumFlagsAttribute     marks an enumeration field as a set of bit flags
//                          (the logger's settings); no behaviour
#pragma once
#include <string>

#include "engine/scene.h"

namespace didovi {

enum class HapticFeedbackType { ImpactLight = 0, ImpactMedium = 1, ImpactHeavy = 2, Success = 3, Warning = 4, Failure = 5 };

class AndroidHapticFeedback : public engine::Component {
 public:
  enum class AndroidFeedbackType { VirtualKey = 0, KeyboardTap = 1, LongPress = 2 };

  // The name of the feedback constant that the type performs.
  static const char* GetHapticConstantName(AndroidFeedbackType type);
  void Trigger(AndroidFeedbackType type);
};

class HapticFeedback : public engine::Component {
 public:
  static HapticFeedback* Instance() { return instance_; }
  AndroidHapticFeedback* androidHaptic = nullptr;  // scene setting: the component that performs the feedback

  ~HapticFeedback() override;
  void OnCreated() override { instance_ = this; }
  void Trigger(HapticFeedbackType feedbackType);
  static AndroidHapticFeedback::AndroidFeedbackType GetAndroidFeedbackType(HapticFeedbackType feedbackType);
  // The matching iOS feedback kind (1..6); nothing uses it here.
  static int GetIOSFeedbackType(int feedbackType);

  static void ResetStatics() { instance_ = nullptr; }

 private:
  static inline HapticFeedback* instance_ = nullptr;
};

struct DeviceDisplay {
  // The window's display: dots per inch / 160; 1 when the density is unknown
  // (no window).
  static float scaleFactor();
  static int statusBarHeightInPixels() { return 0; }
};

struct EmailHelper {
  // Opens "mailto:{email}" with "subject=" and "body=" query parts for the
  // non-empty ones, each part percent-encoded, through Links (the desktop's
  // mail program).
  static void SendEmail(const std::string& email, const std::string& subject, const std::string& body);
  static std::string BuildMailto(const std::string& email, const std::string& subject, const std::string& body);
  // Form encoding of the UTF-8 bytes, then spaces as %20 instead of '+'.
  static std::string EscapeURL(const std::string& url);
  // The address part: percent-encoded except letters, digits, "-._~" and '@'.
  static std::string EscapeAddress(const std::string& email);
};

// The in-app review prompt of a phone's store; nothing here (the store-review
// request of the mobile services opens the store page instead).
struct NativeReviewRequest {
  static void RequestReview() {}
};

// Marks a bit-set enumeration field for editors; carries nothing.
struct EnumFlagsAttribute {};

}  // namespace didovi
