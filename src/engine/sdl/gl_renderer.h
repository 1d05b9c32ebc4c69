// gl_renderer.h - the OpenGL ES 3.0 renderer of the SDL backend.
//
// One shader for everything: position, UV and float RGBA colour per vertex
// (never clamped on the way, so alphas of 1.25 and colours above 1 reach the
// shader), fragment = texture(uv, mip bias) x vertex colour. No depth test,
// no face culling; a material blends by alpha (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)
// or additively (SRC_ALPHA, ONE). The destination alpha is left alone, so the
// window's picture stays opaque.
//
//   meshes     per mesh three dynamic vertex buffers (positions, UVs,
//              colours) refreshed when its vertices changed, and a 16-bit
//              index buffer refreshed only when its triangles changed
//   textures   RGBA8 uploaded with the rows flipped, so v = 1 is the image's
//              top row; mip-mapped and trilinear, every level uploaded from
//              the chain built on the CPU (texture_levels.h: the one a decode
//              ahead made on its worker, else built here); the material's
//              texture mip bias goes to the shader's texture lookup. A
//              texture read from a file keeps no pixels once uploaded (GL has
//              them; Texture::ReleaseDecodedPixels)
//   captures   a render texture gets a framebuffer; the frame is blitted into
//              it scaled to its size, and read back with glReadPixels.
//              Pictures for the CPU go the asynchronous way: the frame is
//              blitted scaled into a renderbuffer, glReadPixels copies it into
//              a pixel-pack buffer behind a fence, and a later frame maps it
//              once the fence has passed, so no frame waits for the copy
//   camera     orthographic: world (x, y) spans half height orthographicSize
//              and half width orthographicSize x aspect around the camera
//              object's position
//
// Backend objects are found through the handle fields of Texture and Mesh,
// which hold a record number here. A record remembers its owner, so a handle
// left over from another renderer (or a freed record) is never trusted: the
// object is uploaded again. Records of meshes that were not drawn for a few
// seconds are freed, since meshes have no release call.
//
// All calls need the renderer's GL context current.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/sdl/picture.h"

namespace engine::sdl {

class GlRenderer {
 public:
  bool Init(std::string* error);
  void Shutdown();

  // Clears the drawable to black, the picture rectangle to the camera's
  // background colour, and draws the renderers into that rectangle.
  void RenderFrame(const Camera* camera, const std::vector<MeshRenderer*>& sorted, PixelRect picture,
                   int drawable_w, int drawable_h);
  // Scales the picture rectangle of the drawn frame into the render texture.
  bool CaptureInto(RenderTexture& target, PixelRect picture);
  // Reads a rectangle of the window's framebuffer, RGBA8, row 0 = top, alpha 255.
  bool ReadFramebuffer(PixelRect rect, std::vector<uint8_t>& rgba);
  bool ReadTexture(const RenderTexture& tex, std::vector<uint8_t>& rgba);
  void ReleaseTexture(Texture& tex);

  // Asynchronous read-back of the drawn frame: StartReadback scales the
  // rectangle `source` of the window's framebuffer to width x height and
  // starts copying it into a pixel buffer, fenced; nothing waits for it.
  // Returns the slot, or -1 when every slot is busy. Later frames ask
  // ReadbackArrived (which waits only when `force`), then MapReadback gives
  // the bottom-up RGBA rows until FinishReadback frees the slot.
  static constexpr int kReadbackSlots = 2;
  int StartReadback(PixelRect source, int width, int height);
  bool ReadbackBusy(int slot) const { return slot >= 0 && slot < kReadbackSlots && readback_[slot].fence != nullptr; }
  bool ReadbackArrived(int slot, bool force);
  const uint8_t* MapReadback(int slot, int* width, int* height);
  void FinishReadback(int slot);

  // Tests: what the last frame did.
  struct Stats {
    int draws = 0;
    int vertex_uploads = 0;
    int index_uploads = 0;
    int texture_uploads = 0;
  } stats;

 private:
  struct TextureRecord {
    const Texture* owner = nullptr;
    uint32_t texture = 0;
    uint32_t framebuffer = 0;  // render textures, made on the first capture
    int width = 0, height = 0;
  };
  struct MeshRecord {
    const Mesh* owner = nullptr;
    uint32_t vao = 0;
    uint32_t buffers[4] = {0, 0, 0, 0};  // positions, UVs, colours, indices
    int vertex_count = 0, uv_count = 0, color_count = 0;
    int index_count = 0;
    int max_index = -1;
    bool complained = false;
    int64_t last_frame = 0;
  };

  TextureRecord* FindTexture(const Texture& tex);
  uint32_t PrepareTexture(Texture* tex);  // GL name to bind
  void UploadTexture(Texture& tex, TextureRecord& rec);
  MeshRecord* PrepareMesh(Mesh& mesh);
  void FreeMesh(MeshRecord& rec);
  void CollectIdleMeshes();

  struct ReadbackSlot {
    uint32_t buffer = 0;   // pixel-pack buffer
    size_t bytes = 0;
    int width = 0, height = 0;
    void* fence = nullptr;  // GLsync while a copy is under way
    bool mapped = false;
  };
  ReadbackSlot readback_[kReadbackSlots];
  // The scaled copy of the frame that read-backs read from.
  uint32_t scale_fbo_ = 0, scale_rbo_ = 0;
  int scale_w_ = 0, scale_h_ = 0;

  bool ready_ = false;
  uint32_t program_ = 0;
  int u_projection_ = -1, u_texture_ = -1, u_bias_ = -1;
  uint32_t white_ = 0;
  std::vector<TextureRecord> textures_;
  std::vector<MeshRecord> meshes_;
  std::vector<uint8_t> staging_;
  TextureLevels levels_;  // the chain of a texture uploaded without its own
  int64_t frame_ = 0;
  bool gl_error_logged_ = false;
};

}  // namespace engine::sdl
