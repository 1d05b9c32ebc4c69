// screen_manager.h - watches the screen's width and orientation.
//
// ScreenManager is a scene component that exists once (Instance()). From
// its first frame it checks every 0.3 s, and on resume and on gaining focus,
// whether the interface canvas changed width or the device turned, and
// announces either through a static event. It also answers safe-area,
// orientation and physical-size questions, and switches on automatic
// rotation on displays large enough to count as wide. With the default
// thresholds (1000 inches) no real device counts as wide, so by default it
// changes nothing; nothing in the game subscribes to its events.
//
// The interface canvas spans the whole screen here, so its width is the
// screen width in pixels. The engine has no rotation permissions: the
// automatic-rotation choices are kept in this component's fields.
#pragma once
#include <functional>
#include <vector>

#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/types.h"
#include "host/singleton_component.h"

namespace didovi {

// A screen orientation as the checks see it; Unknown is what a device that
// cannot tell reports, AutoRotation the setting that lets the device turn.
enum class UIOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class ScreenEvent {
 public:
  using Handler = std::function<void()>;
  // Returns an id for Remove.
  int Add(Handler h);
  void Remove(int id);
  bool HasSubscribers() const { return !handlers.empty(); }
  void Raise() const;
  void Clear() { handlers.clear(); }

 private:
  struct Entry {
    int id;
    Handler h;
  };
  std::vector<Entry> handlers;
  int next_id = 1;
};

class ScreenManager : public SingletonComponent<ScreenManager> {
 public:
  // Scene values.
  float minWidescreenDiagonalInInches = 1000;
  float minScreenWidthForBigBannerInInches = 1000;
  // The canvas width last announced and the orientation last announced.
  float previousWidth = 0;
  UIOrientation previousOrientation = UIOrientation::Portrait;
  // Automatic rotation as chosen by EnableAutoRotation.
  UIOrientation orientation_setting = UIOrientation::Portrait;
  bool autorotate_portrait = true, autorotate_portrait_upside_down = false;
  bool autorotate_landscape_left = false, autorotate_landscape_right = false;

  static ScreenEvent OrientationChanged;
  static ScreenEvent ResolutionChanged;
  // The engine's current orientation; tests may replace it (nullptr: the engine's).
  static UIOrientation (*current_orientation)();
  static void ResetStatics();

  void OnCreated() override;
  void OnActivate() override;
  void OnFirstFrame() override;
  void OnPauseChange(bool paused) override;
  void OnFocusChange(bool focus) override;

  void UpdateOrientationAndResolution();
  void EnableAutoRotation();

  static float CanvasWidth();
  static UIOrientation CurrentOrientation();
  static bool Approximately(float a, float b);

  bool HasTopSafeArea() const;
  float GetTopSafeAreaOffset() const;
  bool HasBottomSafeArea() const;
  float GetBottomSafeAreaOffset() const;
  bool IsPortraitOrientation() const;
  bool IsLandscapeOrientation() const;
  bool IsWidescreen() const;
  bool IsWideForBigBanner() const;
};

// A rectangle scaled about its centre.
struct RectExtensions {
  static engine::Rect Scale(const engine::Rect& r, float factor) { return Scale(r, factor, factor); }
  static engine::Rect Scale(const engine::Rect& r, float fx, float fy);
};

}  // namespace didovi
