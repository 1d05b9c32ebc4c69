// overlay_painter.h - paints the overlay's labels (engine/gui.h) over the frame.
//
// Each label's text is drawn anti-aliased in DejaVu Sans (FreeType) into a
// small RGBA picture of its own, in the label's colour, uploaded to a texture
// that the label's slot keeps: a slot whose text, colour and size did not
// change is not drawn again, so steady frames allocate nothing. The textures
// are then blended over the picture rectangle (alpha blending, destination
// alpha kept), each at its label's rectangle scaled from screen pixels to the
// picture. Empty labels take their line and paint nothing.
//
// Without the font file the painter logs one warning and paints nothing.
// All calls need the renderer's GL context current.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/gui.h"
#include "engine/sdl/picture.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace engine::sdl {

class OverlayPainter {
 public:
  // False when painting is off (no font, or the shader failed); logged.
  bool Init(const std::string& font_path);
  void Shutdown();
  // `screen_w` x `screen_h` are the screen pixels the labels are laid out in.
  void Paint(std::span<const GuiLabel> labels, PixelRect picture, int screen_w, int screen_h);

  int textures_drawn = 0;  // tests: label pictures drawn anew in the last Paint

 private:
  struct Slot {
    std::string text;
    Color color;
    int pixel_size = 0;
    int width = 0, height = 0;
    uint32_t texture = 0;
  };
  void DrawText(Slot& slot);

  bool ready_ = false;
  FT_Library ft_ = nullptr;
  FT_Face face_ = nullptr;
  uint32_t program_ = 0, vao_ = 0, vbo_ = 0;
  int u_texture_ = -1;
  Slot slots_[Gui::MAX_LABELS];
  std::vector<uint8_t> pixels_;
};

}  // namespace engine::sdl
