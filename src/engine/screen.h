// screen.h - the screen the game draws on.
//
// Size in pixels as the game sees it (a desktop window keeps the size chosen at
// start-up and letterboxes on resize), density (0 when unknown), orientation,
// the safe area and the sleep time-out the game asks for.
#pragma once
#include "engine/types.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct Screen {
  static int width;
  static int height;
  static float dpi;
  static ScreenOrientation orientation;
  static Rect safeArea;
  static int sleepTimeout;  // seconds; 0 = the system's own setting (the default); < 0 never sleep

  static void Set(int w, int h, float dpi_ = 0);  // engine side: also resets the safe area to the full screen
};

}  // namespace engine
