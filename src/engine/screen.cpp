// screen.cpp - the screen's statics, set by the engine from the backend.
#include "engine/screen.h"

namespace engine {

int Screen::width = 540;
int Screen::height = 960;
float Screen::dpi = 0;
ScreenOrientation Screen::orientation = ScreenOrientation::Portrait;
Rect Screen::safeArea{0, 0, 540, 960};
int Screen::sleepTimeout = 0;

void Screen::Set(int w, int h, float dpi_) {
  width = w;
  height = h;
  dpi = dpi_;
  orientation = w > h ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
  safeArea = Rect{0, 0, static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine
