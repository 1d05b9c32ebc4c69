// overlay_painter.cpp - label pictures with FreeType, blended over the frame.
#include "engine/sdl/overlay_painter.h"

#include <GLES3/gl3.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log.h"
#include "engine/sdl/gl_renderer.h"
#include "engine/sdl/gl_shaders.h"

namespace engine::sdl {

namespace {

const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
in vec2 v_uv;
out vec4 o_color;
void main() {
  o_color = texture(u_texture, v_uv);
}
)";

// Text height as a share of the label's line.
constexpr float kTextShare = 0.68f;

// Rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

bool OverlayPainter::Init(const std::string& font_path) {
  // FT_New_Face runs only once the library is up. On failure Shutdown frees whatever was made so
  // far, which works because it tests each handle first.
  if (FT_Init_FreeType(&ft_) != 0 || FT_New_Face(ft_, font_path.c_str(), 0, &face_) != 0) {
    log::Warning("overlay labels off: no font \"" + font_path + "\"");
    Shutdown();
    return false;
  }
  std::string why;
  program_ = BuildProgram(kVertexShader, kFragmentShader, &why);
  if (program_ == 0) {
    log::Warning("overlay labels off: the label shader did not build (" + why + ")");
    Shutdown();
    return false;
  }
  u_texture_ = glGetUniformLocation(program_, "u_texture");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  ready_ = true;
  return true;
}

// Also serves a half-done Init, since handles still at zero or null are skipped. The face goes
// before its library: FT_Done_FreeType destroys the faces left in it, and face_ would then dangle.
void OverlayPainter::Shutdown() {
  for (Slot& s : slots_) {
    if (s.texture != 0) glDeleteTextures(1, &s.texture);
    s = Slot{};
  }
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  if (program_ != 0) glDeleteProgram(program_);
  vbo_ = vao_ = program_ = 0;
  if (face_ != nullptr) FT_Done_Face(face_);
  if (ft_ != nullptr) FT_Done_FreeType(ft_);
  face_ = nullptr;
  ft_ = nullptr;
  ready_ = false;
}

// The slot's text on one line, baseline at 80 % of the picture's height.
void OverlayPainter::DrawText(Slot& slot) {
  FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(slot.pixel_size));
  // Undoes the share Paint took: 17-pixel text gives a picture 17 / 0.68 = 25 pixels high, with
  // its baseline at row 20.
  const int h = std::max(1, static_cast<int>(std::lround(slot.pixel_size / kTextShare)));
  int w = 0;
  // Measuring pass. Advances are in 1/64 pixel, so 640 >> 6 is 10 pixels; the drawing pass must
  // round them the same way, or the text would outgrow its picture.
  for (unsigned char ch : slot.text) {
    if (FT_Load_Char(face_, ch, FT_LOAD_DEFAULT) == 0) w += static_cast<int>(face_->glyph->advance.x >> 6);
  }
  // One spare column on each side; the drawing pass starts its pen at 1 to match.
  w = std::max(1, w + 2);
  pixels_.assign(static_cast<size_t>(w) * h * 4, 0);
  const uint8_t r = Byte(slot.color.r), g = Byte(slot.color.g), b = Byte(slot.color.b);
  const float a = std::clamp(slot.color.a, 0.0f, 1.0f);
  // The colour goes into every pixel, even fully transparent ones, so linear filtering at glyph
  // edges blends towards the text colour and not towards black. The glyphs then write alpha only.
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = r;
    pixels_[i + 1] = g;
    pixels_[i + 2] = b;
  }
  const int baseline = static_cast<int>(h * 0.8f);
  int pen = 1;
  for (unsigned char ch : slot.text) {
    if (FT_Load_Char(face_, ch, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot gl = face_->glyph;
    const FT_Bitmap& bm = gl->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row) {
      // bitmap_top counts up from the baseline while rows count down: baseline 20 and bitmap_top
      // 12 put the first row at y 8.
      const int y = baseline - gl->bitmap_top + static_cast<int>(row);
      if (y < 0 || y >= h) continue;
      for (unsigned col = 0; col < bm.width; ++col) {
        const int x = pen + gl->bitmap_left + static_cast<int>(col);
        if (x < 0 || x >= w) continue;
        const uint8_t cover = bm.buffer[row * bm.pitch + col];
        uint8_t& dst = pixels_[(static_cast<size_t>(y) * w + x) * 4 + 3];
        // Where neighbouring glyphs overlap, the stronger coverage stays; plain overwriting would
        // let one glyph's empty pixels erase the other's edge.
        dst = std::max(dst, static_cast<uint8_t>(cover * a + 0.5f));
      }
    }
    pen += static_cast<int>(gl->advance.x >> 6);
  }
  if (slot.texture == 0) glGenTextures(1, &slot.texture);
  glBindTexture(GL_TEXTURE_2D, slot.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The texture has no mipmaps and GL's default minifying filter needs them; without this line the
  // texture would be incomplete and the text would not show.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  slot.width = w;
  slot.height = h;
  ++textures_drawn;
}

void OverlayPainter::Paint(std::span<const GuiLabel> labels, PixelRect picture, int screen_w, int screen_h) {
  textures_drawn = 0;
  if (!ready_ || screen_w <= 0 || screen_h <= 0 || picture.width <= 0 || picture.height <= 0) return;
  const float scale = static_cast<float>(picture.height) / static_cast<float>(screen_h);
  bool started = false;
  const size_t n = std::min(labels.size(), static_cast<size_t>(Gui::MAX_LABELS));
  for (size_t i = 0; i < n; ++i) {
    const GuiLabel& label = labels[i];
    // The slot keeps its old texture, so the same text coming back later is not drawn anew.
    if (label.text.empty()) continue;
    Slot& slot = slots_[i];
    // A 25-pixel label at scale 2 gets 25 x 0.68 x 2 = 34-pixel text, made at the picture's own
    // resolution. The size is part of the test below, so a resized window redraws its labels.
    const int size = std::max(4, static_cast<int>(std::lround(label.rect.height * kTextShare * scale)));
    if (slot.texture == 0 || slot.text != label.text || !(slot.color == label.color) || slot.pixel_size != size) {
      slot.text.assign(label.text);
      slot.color = label.color;
      slot.pixel_size = size;
      DrawText(slot);
    }
    // State is set once, by the first label with text, and serves the rest.
    if (!started) {
      started = true;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(picture.x, picture.y, picture.width, picture.height);
      glUseProgram(program_);
      glUniform1i(u_texture_, 0);
      glActiveTexture(GL_TEXTURE0);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      glBindVertexArray(vao_);
      glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    // Screen pixels (top-left origin) to the picture's clip space; the
    // picture keeps the text's own pixel size, cut at the label's width.
    const float w_px = std::min(static_cast<float>(slot.width) / scale, label.rect.width);
    // The share of the texture that is shown: a 200-pixel picture at scale 2 is 100 screen pixels
    // wide, and a 60-pixel label cuts it to u1 = 60 x 2 / 200 = 0.6.
    const float u1 = w_px * scale / static_cast<float>(slot.width);
    const float x0 = label.rect.x / screen_w * 2 - 1, x1 = (label.rect.x + w_px) / screen_w * 2 - 1;
    // Screen y runs down and clip y runs up, hence the 1 minus: y 0 maps to 1, and y equal to
    // screen_h maps to -1.
    const float y0 = 1 - label.rect.y / screen_h * 2, y1 = 1 - (label.rect.y + label.rect.height) / screen_h * 2;
    // Texture row 0 is the picture's top row: v = 0 at the top edge.
    const float quad[16] = {x0, y1, 0, 1, x0, y0, 0, 0, x1, y1, u1, 1, x1, y0, u1, 0};
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  if (started) {
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
}

}  // namespace engine::sdl
