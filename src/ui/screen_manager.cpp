// screen_manager.cpp - the width and orientation checks, automatic rotation
// and the screen queries.
#include "ui/screen_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/routine.h"

namespace didovi {

ScreenEvent ScreenManager::OrientationChanged;
ScreenEvent ScreenManager::ResolutionChanged;
// When set, this function replaces the engine's orientation in every check and query that goes
// through CurrentOrientation.
UIOrientation (*ScreenManager::current_orientation)() = nullptr;

void ScreenManager::ResetStatics() {
  OrientationChanged.Clear();
  ResolutionChanged.Clear();
  current_orientation = nullptr;
}

// ============================================================================
// Events
// ============================================================================

int ScreenEvent::Add(Handler h) {
  // Ids only count up, so the id of a removed handler is not given to a later one by Add.
  const int id = next_id++;
  handlers.push_back({id, std::move(h)});
  return id;
}

void ScreenEvent::Remove(int id) {
  // An id that is not in the list removes nothing, so removing twice does no harm.
  std::erase_if(handlers, [id](const Entry& e) { return e.id == id; });
}

void ScreenEvent::Raise() const {
  // A handler may subscribe or unsubscribe: raise over a copy.
  const std::vector<Entry> now = handlers;
  // A handler added during the raise is first called by the next one; a handler removed during it
  // is still called this time.
  for (const Entry& e : now) e.h();
}

// ============================================================================
// Engine steps and the check
// ============================================================================

namespace {
engine::Routine Tick(ScreenManager* sm) {
  for (;;) {
    co_await engine::WaitSeconds(0.3f);
    sm->UpdateOrientationAndResolution();
  }
}
}  // namespace

void ScreenManager::OnCreated() {
  SingletonComponent::OnCreated();
  previousWidth = CanvasWidth();
  // Portrait is assumed, not read, so a start in landscape counts as a change at the first check.
  previousOrientation = UIOrientation::Portrait;
}

void ScreenManager::OnActivate() {
  if (IsWidescreen()) EnableAutoRotation();
}

void ScreenManager::OnFirstFrame() {
  // Raised once without any change, so that handlers subscribed by now can set themselves up for
  // the current screen.
  if (ResolutionChanged.HasSubscribers()) ResolutionChanged.Raise();
  if (OrientationChanged.HasSubscribers()) OrientationChanged.Raise();
  StartRoutine(Tick(this));
}

void ScreenManager::OnPauseChange(bool paused) {
  // Checks at once on return instead of waiting for the next poll; OnFocusChange does the same.
  if (!paused) UpdateOrientationAndResolution();
}

void ScreenManager::OnFocusChange(bool focus) {
  if (focus) UpdateOrientationAndResolution();
}

float ScreenManager::CanvasWidth() { return static_cast<float>(engine::Screen::width); }

UIOrientation ScreenManager::CurrentOrientation() {
  if (current_orientation) return current_orientation();
  switch (engine::Screen::orientation) {
    case engine::ScreenOrientation::Portrait: return UIOrientation::Portrait;
    case engine::ScreenOrientation::PortraitUpsideDown: return UIOrientation::PortraitUpsideDown;
    case engine::ScreenOrientation::LandscapeLeft: return UIOrientation::LandscapeLeft;
    case engine::ScreenOrientation::LandscapeRight: return UIOrientation::LandscapeRight;
  }
  // Reached for an engine value with no case above. The change check ignores Unknown, and
  // IsPortraitOrientation counts it as portrait.
  return UIOrientation::Unknown;
}

bool ScreenManager::Approximately(float a, float b) {
  // The tolerance is relative: at a width of 1080 it is about 0.001, so a change of one pixel is
  // noticed. The tiny floor lets two zeros compare as equal under the strict < below.
  const float tol = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::min() * 8);
  return std::fabs(b - a) < tol;
}

// Only the width is compared, so a change of height alone raises nothing. Each previous value is
// updated after its event, and still holds the old value while the handlers run.
void ScreenManager::UpdateOrientationAndResolution() {
  const float width = CanvasWidth();
  if (!Approximately(width, previousWidth)) {
    ResolutionChanged.Raise();
    previousWidth = width;
  }
  const UIOrientation o = CurrentOrientation();
  // Unknown is not remembered: Portrait, Unknown, Portrait raises no event.
  if (o == UIOrientation::Unknown || o == previousOrientation) return;
  OrientationChanged.Raise();
  previousOrientation = o;
}

// Only turns directions on; with an offset at the top, the upside-down flag keeps the value it
// had.
void ScreenManager::EnableAutoRotation() {
  orientation_setting = UIOrientation::AutoRotation;
  autorotate_landscape_left = true;
  autorotate_landscape_right = true;
  autorotate_portrait = true;
  // Upside down only without a notch at the top.
  if (GetTopSafeAreaOffset() <= 0) autorotate_portrait_upside_down = true;
  orientation_setting = UIOrientation::AutoRotation;
}

// ============================================================================
// Queries
// ============================================================================

float ScreenManager::GetTopSafeAreaOffset() const {
  const engine::Rect& s = engine::Screen::safeArea;
  // The safe area is measured from the bottom edge: with a height of 2400, y 60 and an area 2220
  // high, the top offset is 120 and the bottom one 60.
  return static_cast<float>(engine::Screen::height) - (s.y + s.height);
}
bool ScreenManager::HasTopSafeArea() const { return GetTopSafeAreaOffset() > 0; }
float ScreenManager::GetBottomSafeAreaOffset() const { return engine::Screen::safeArea.y; }
bool ScreenManager::HasBottomSafeArea() const { return GetBottomSafeAreaOffset() > 0; }

bool ScreenManager::IsPortraitOrientation() const {
  const UIOrientation o = CurrentOrientation();
  return o == UIOrientation::Portrait || o == UIOrientation::PortraitUpsideDown || o == UIOrientation::Unknown;
}
bool ScreenManager::IsLandscapeOrientation() const {
  const UIOrientation o = CurrentOrientation();
  return o == UIOrientation::LandscapeLeft || o == UIOrientation::LandscapeRight;
}

bool ScreenManager::IsWidescreen() const {
  const float w = static_cast<float>(engine::Screen::width), h = static_cast<float>(engine::Screen::height);
  const float dpi = engine::Screen::dpi;
  if (dpi <= 0) return false;  // density unknown: no size can be told
  // Compares squares, which saves the root: 1536 x 2048 at 264 dpi gives about 94, a diagonal of
  // 9.7 inches.
  return (w * w + h * h) / (dpi * dpi) >= minWidescreenDiagonalInInches * minWidescreenDiagonalInInches;
}

bool ScreenManager::IsWideForBigBanner() const {
  const float dpi = engine::Screen::dpi;
  if (dpi <= 0) return false;
  // Uses the current width, so turning the device can change the answer: the same screen is 5.8
  // inches wide upright and 7.8 on its side.
  return static_cast<float>(engine::Screen::width) / dpi >= minScreenWidthForBigBannerInInches;
}

// Scales about the centre: {10, 20, 100, 50} with factors 0.5 and 2 keeps the centre (60, 45) and
// gives {35, -5, 50, 100}.
engine::Rect RectExtensions::Scale(const engine::Rect& r, float fx, float fy) {
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  const float w = r.width * fx, h = r.height * fy;
  return {cx - w / 2, cy - h / 2, w, h};
}

}  // namespace didovi
