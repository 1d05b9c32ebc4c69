// picture.h - where the game's picture sits in the window.
//
// The game keeps the screen size chosen at start-up; a window of another
// shape shows that picture as large as fits, centred, with black bars
// (letterbox). Rectangles are in drawable pixels, origin bottom-left.
#pragma once

namespace engine::sdl {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The largest rectangle of the aspect `width`:`height` centred in a drawable
// of `drawable_w` x `drawable_h`.
PixelRect Letterbox(int width, int height, int drawable_w, int drawable_h);

}  // namespace engine::sdl
