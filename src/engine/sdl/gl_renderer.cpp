/*
 * Turns sorted mesh renderers into OpenGL ES draw calls and copies the finished picture back out.
 * Init must succeed first, since the public drawing and capture calls give up while ready_ is
 * false. RenderFrame walks the renderers, and PrepareMesh and PrepareTexture bring each one's GL
 * objects up to date just before its draw. Captures and read-backs start from the window's
 * framebuffer, so they belong after RenderFrame and before the buffers are swapped. An
 * asynchronous read-back goes through StartReadback, ReadbackArrived, MapReadback and
 * FinishReadback in that order, on a slot that stays taken until the end.
 */
#include "engine/sdl/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "engine/log.h"
#include "engine/sdl/gl_shaders.h"

namespace engine::sdl {

namespace {

constexpr int kMeshIdleFrames = 600;  // about ten seconds undrawn frees a mesh's buffers

// Copies `height` rows of `row_bytes` from src to dst in reverse order.
void FlipRows(const uint8_t* src, uint8_t* dst, int row_bytes, int height) {
  // With three rows, dst row 0 comes from src row 2 and dst row 2 from src row 0. The two buffers
  // must not overlap, which is why the readers fill staging_ first and flip from there into the
  // result.
  for (int y = 0; y < height; ++y)
    std::memcpy(dst + static_cast<size_t>(y) * row_bytes, src + static_cast<size_t>(height - 1 - y) * row_bytes,
                row_bytes);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

bool GlRenderer::Init(std::string* error) {
  // On failure the reason is left in *error and ready_ stays false, so Shutdown and the drawing
  // calls do nothing.
  program_ = BuildProgram(kSpriteVertexShader, kSpriteFragmentShader, error);
  if (!program_) return false;
  u_projection_ = glGetUniformLocation(program_, "u_projection");
  u_texture_ = glGetUniformLocation(program_, "u_texture");
  u_bias_ = glGetUniformLocation(program_, "u_bias");

  // Materials without a texture draw with plain white.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // This only saves early regrowth. Both tables can still grow past it and move their records, so
  // a record pointer must not be kept across a later Prepare call on the same table.
  textures_.reserve(64);
  meshes_.reserve(32);
  ready_ = true;
  return true;
}

// Deletes every GL object still held, and a second call does nothing. Textures and meshes keep
// their old handles, which is harmless: the emptied tables no longer match them, so the next use
// after another Init uploads afresh.
void GlRenderer::Shutdown() {
  if (!ready_) return;
  for (ReadbackSlot& r : readback_) {
    if (r.mapped) {
      // Unmapping acts on the bound buffer, so each mapped one is bound before it is released.
      glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer);
      glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    if (r.fence) glDeleteSync(static_cast<GLsync>(r.fence));
    if (r.buffer) glDeleteBuffers(1, &r.buffer);
    r = ReadbackSlot{};
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  if (scale_fbo_) glDeleteFramebuffers(1, &scale_fbo_);
  if (scale_rbo_) glDeleteRenderbuffers(1, &scale_rbo_);
  scale_fbo_ = scale_rbo_ = 0;
  scale_w_ = scale_h_ = 0;
  for (TextureRecord& t : textures_) {
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.texture) glDeleteTextures(1, &t.texture);
  }
  for (MeshRecord& m : meshes_)
    if (m.owner) FreeMesh(m);
  textures_.clear();
  meshes_.clear();
  glDeleteTextures(1, &white_);
  glDeleteProgram(program_);
  white_ = 0;
  program_ = 0;
  ready_ = false;
}

// ---------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------

GlRenderer::TextureRecord* GlRenderer::FindTexture(const Texture& tex) {
  // A handle is the record's index plus one, so 0 means no record and handle 3 looks at
  // textures_[2]. The owner is only compared as an address, never read through.
  const uint32_t h = tex.handle;
  if (h >= 1 && h <= textures_.size() && textures_[h - 1].owner == &tex) return &textures_[h - 1];
  return nullptr;
}

// Sends the whole mip chain to rec.texture and records the size and clean state that
// PrepareTexture checks on later draws. The texture name must already exist. It leaves the texture
// bound, so callers bind again what they want to draw with.
void GlRenderer::UploadTexture(Texture& tex, TextureRecord& rec) {
  int w = tex.width, h = tex.height;
  if (w <= 0 || h <= 0) {
    log::Warning("texture '" + tex.name + "' has no size; drawn white");
    w = h = 1;
  }
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  tex.EnsurePixels();
  // The chain a decode ahead built, else one built here from the pixels.
  const TextureLevels* chain = &tex.levels;
  if (!tex.levels.Fits(w, h)) {
    chain = &levels_;
    // The pixels count only when they are exactly width x height x 4 bytes, for example 8192 for
    // 64 x 32. An empty array becomes opaque black without a warning, any other wrong length with
    // one.
    if (tex.pixels.size() == bytes) {
      BuildTextureLevels(tex.pixels.data(), w, h, levels_);
    } else {
      if (!tex.pixels.empty()) log::Warning("texture '" + tex.name + "' has the wrong number of pixels; drawn black");
      staging_.resize(bytes);
      for (size_t i = 0; i < bytes; i += 4) {  // opaque black
        staging_[i] = staging_[i + 1] = staging_[i + 2] = 0;
        staging_[i + 3] = 255;
      }
      BuildTextureLevels(staging_.data(), w, h, levels_);
    }
  }
  glBindTexture(GL_TEXTURE_2D, rec.texture);
  // The level range is the chain's, so a smaller upload over a bigger one
  // leaves no stale deeper levels behind.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The filter set above reads mip levels, and GL treats such a texture as incomplete when a level
  // up to the maximum is missing. A chain of 7 levels gives a maximum of 6.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, chain->count - 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int i = 0; i < chain->count; ++i) {
    const TextureLevels::Level& l = chain->levels[i];
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, l.width, l.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, chain->data(i));
  }
  tex.levels.Clear();  // uploaded: the texture's own chain is not needed again
  // Nor the pixels of a texture read from a file: GL holds them now, and a
  // second upload (a lost record) decodes the file again.
  tex.ReleaseDecodedPixels();
  if (rec.framebuffer && (rec.width != w || rec.height != h)) {
    glDeleteFramebuffers(1, &rec.framebuffer);  // remade for the new size on the next capture
    rec.framebuffer = 0;
  }
  rec.width = w;
  rec.height = h;
  tex.dirty = false;
  ++stats.texture_uploads;
}

// Uploads on first use, when the texture is marked dirty, or when its size no longer matches the
// record. The upload may change the current texture binding, so the returned name still has to be
// bound.
uint32_t GlRenderer::PrepareTexture(Texture* tex) {
  if (tex == nullptr) return white_;
  TextureRecord* rec = FindTexture(*tex);
  if (rec == nullptr) {
    // Takes the first record without an owner before growing the table, so released slots are used
    // again. A new record is uploaded whether or not the texture is dirty, because GL has nothing
    // for it yet.
    size_t i = 0;
    while (i < textures_.size() && textures_[i].owner != nullptr) ++i;
    if (i == textures_.size()) textures_.emplace_back();
    rec = &textures_[i];
    *rec = TextureRecord{};
    rec->owner = tex;
    glGenTextures(1, &rec->texture);
    tex->handle = static_cast<uint32_t>(i + 1);
    // The size is compared as at least 1 because a 0 x 0 texture is recorded as 1 x 1. Without
    // that it would be uploaded again on every draw.
    UploadTexture(*tex, *rec);
  } else if (tex->dirty || rec->width != std::max(tex->width, 1) || rec->height != std::max(tex->height, 1)) {
    UploadTexture(*tex, *rec);
  }
  return rec->texture;
}

// Clearing the record frees its slot for PrepareTexture, and the dirty mark makes a later use
// upload again. After Shutdown there is nothing to delete, so it returns at once.
void GlRenderer::ReleaseTexture(Texture& tex) {
  if (!ready_) return;
  TextureRecord* rec = FindTexture(tex);
  if (rec == nullptr) return;
  if (rec->framebuffer) glDeleteFramebuffers(1, &rec->framebuffer);
  if (rec->texture) glDeleteTextures(1, &rec->texture);
  *rec = TextureRecord{};
  tex.handle = 0;
  tex.dirty = true;
}

// ---------------------------------------------------------------------------
// Meshes
// ---------------------------------------------------------------------------

void GlRenderer::FreeMesh(MeshRecord& rec) {
  // The owning mesh is not touched and keeps its handle. PrepareMesh later finds a record with no
  // owner or another one, and builds new buffers.
  glDeleteBuffers(4, rec.buffers);
  glDeleteVertexArrays(1, &rec.vao);
  rec = MeshRecord{};
}

void GlRenderer::CollectIdleMeshes() {
  for (MeshRecord& m : meshes_)
    if (m.owner && frame_ - m.last_frame > kMeshIdleFrames) FreeMesh(m);
}

// Finds or creates the mesh's record, uploads only what changed, and leaves its vertex array
// bound. Returns null when the triangles point outside the vertices. The pointer holds only until
// the next call, which may grow meshes_.
GlRenderer::MeshRecord* GlRenderer::PrepareMesh(Mesh& mesh) {
  MeshRecord* rec = nullptr;
  bool fresh = false;
  const uint32_t h = mesh.backend_handle;
  if (h >= 1 && h <= meshes_.size() && meshes_[h - 1].owner == &mesh) {
    rec = &meshes_[h - 1];
  } else {
    size_t i = 0;
    while (i < meshes_.size() && meshes_[i].owner != nullptr) ++i;
    if (i == meshes_.size()) meshes_.emplace_back();
    rec = &meshes_[i];
    *rec = MeshRecord{};
    rec->owner = &mesh;
    glGenVertexArrays(1, &rec->vao);
    glGenBuffers(4, rec->buffers);
    mesh.backend_handle = static_cast<uint32_t>(i + 1);
    fresh = true;
  }
  rec->last_frame = frame_;
  // Bound before any upload, because the attribute pointers, their enabled state and the index
  // buffer binding are all stored in the vertex array object.
  glBindVertexArray(rec->vao);

  if (fresh || mesh.vertices_dirty) {
    const int n = static_cast<int>(mesh.vertices.size());
    rec->vertex_count = n;
    rec->uv_count = static_cast<int>(mesh.uvs.size());
    rec->color_count = static_cast<int>(mesh.colors.size());
    glBindBuffer(GL_ARRAY_BUFFER, rec->buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, n * sizeof(Vec3), mesh.vertices.data(), GL_DYNAMIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glEnableVertexAttribArray(0);
    // UVs and colours only when there is one per vertex; otherwise the
    // constant attribute (UV 0, white) stands in.
    if (rec->uv_count == n) {
      glBindBuffer(GL_ARRAY_BUFFER, rec->buffers[1]);
      glBufferData(GL_ARRAY_BUFFER, n * sizeof(Vec2), mesh.uvs.data(), GL_DYNAMIC_DRAW);
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
      glEnableVertexAttribArray(1);
    } else {
      // The array may still be enabled from an earlier upload that had one UV per vertex. Left on,
      // the draw would read that old buffer instead of the constant value.
      glDisableVertexAttribArray(1);
    }
    if (rec->color_count == n) {
      glBindBuffer(GL_ARRAY_BUFFER, rec->buffers[2]);
      glBufferData(GL_ARRAY_BUFFER, n * sizeof(Color), mesh.colors.data(), GL_DYNAMIC_DRAW);
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Color), nullptr);
      glEnableVertexAttribArray(2);
    } else {
      glDisableVertexAttribArray(2);
    }
    mesh.vertices_dirty = false;
    ++stats.vertex_uploads;
  }
  if (fresh || mesh.triangles_dirty) {
    // Drops a trailing partial triangle: 7 indices become 6.
    const int n = static_cast<int>(mesh.triangles.size()) / 3 * 3;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rec->buffers[3]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, n * sizeof(uint16_t), mesh.triangles.data(), GL_STATIC_DRAW);
    // The largest index is found once per upload and kept. With no triangles it stays -1, which
    // passes the check below, and RenderFrame then skips the mesh for having no indices.
    int max_index = -1;
    for (int i = 0; i < n; ++i) max_index = std::max<int>(max_index, mesh.triangles[i]);
    rec->index_count = n;
    rec->max_index = max_index;
    rec->complained = false;
    mesh.triangles_dirty = false;
    ++stats.index_uploads;
  }
  // Checked on every call, not only after an index upload, since the vertices can shrink while the
  // triangles stay. With 4 vertices the highest valid index is 3. The warning comes once per
  // triangle upload, as that is what resets complained.
  if (rec->max_index >= rec->vertex_count) {
    if (!rec->complained)
      log::Warning("mesh triangles name vertex " + std::to_string(rec->max_index) + " of " +
                   std::to_string(rec->vertex_count) + "; not drawn");
    rec->complained = true;
    return nullptr;
  }
  return rec;
}

// ---------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------

void GlRenderer::RenderFrame(const Camera* camera, const std::vector<MeshRenderer*>& sorted, PixelRect picture,
                             int drawable_w, int drawable_h) {
  if (!ready_) return;
  ++frame_;
  // The counters run from here to the next frame, so an upload made by a capture in between is
  // counted too.
  stats = Stats{};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // glClear ignores the viewport but obeys the scissor box. The scissor is therefore off while the
  // whole window is cleared and on only to limit the background colour to the picture.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawable_w, drawable_h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(picture.x, picture.y, picture.width, picture.height);
  if (camera == nullptr) return;

  const Color bg = camera->backgroundColor;
  glEnable(GL_SCISSOR_TEST);
  glScissor(picture.x, picture.y, picture.width, picture.height);
  glClearColor(bg.r, bg.g, bg.b, 1);  // the window stays opaque
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  const float size = camera->orthographicSize;
  const float aspect = camera->aspect;
  // Written as a negated test so that NaN is rejected as well as zero and negative values. The
  // background has been cleared by then, so such a camera shows an empty picture.
  if (!(size > 0) || !(aspect > 0)) return;
  const Vec3 eye = camera->object() ? camera->object()->position : Vec3{};
  // Orthographic projection, column-major; the camera looks along +z.
  const float sx = 1.0f / (size * aspect), sy = 1.0f / size;
  const float depth = camera->farClip - camera->nearClip;
  // With size 5 and aspect 2, sx is 0.1, so a point 10 units right of the eye lands on 1, the
  // right edge. The translation sits in the last four values.
  float m[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 0, 0, -eye.x * sx, -eye.y * sy, 0, 1};
  // Maps eye.z + nearClip to -1 and eye.z + farClip to 1. When the range is empty or negative both
  // entries stay 0, so every vertex gets depth 0 and none is clipped by depth.
  if (depth > 0) {
    m[10] = 2.0f / depth;
    m[14] = -2.0f * (eye.z + camera->nearClip) / depth - 1.0f;
  }

  glUseProgram(program_);
  glUniformMatrix4fv(u_projection_, 1, GL_FALSE, m);
  glUniform1i(u_texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // These are the constant values used by a mesh whose UV or colour array is disabled. They belong
  // to the context and not to a vertex array, so setting them once serves the whole loop.
  glVertexAttrib2f(1, 0, 0);
  glVertexAttrib4f(2, 1, 1, 1, 1);
  // Matches neither mode, so the first draw sets the blend function; after that it changes only
  // when the mode does.
  int blend = -1;
  for (MeshRenderer* r : sorted) {
    if (r == nullptr || !r->enabled || r->material == nullptr) continue;
    MeshFilter* filter = r->filter();
    if (filter == nullptr) continue;
    Mesh& mesh = filter->mesh;
    // An empty mesh that was never uploaded needs no GL objects. One that has a handle goes on, so
    // that its emptied vertices and triangles reach the record.
    if (mesh.vertices.empty() && mesh.backend_handle == 0) continue;
    MeshRecord* rec = PrepareMesh(mesh);
    if (rec == nullptr || rec->index_count == 0) continue;
    Material& mat = *r->material;
    glBindTexture(GL_TEXTURE_2D, PrepareTexture(mat.mainTexture));
    glUniform1f(u_bias_, mat.mainTexture ? mat.mainTexture->mipMapBias : 0.0f);
    const int want = mat.blend == BlendMode::Additive ? 1 : 0;
    if (want != blend) {
      blend = want;
      if (want == 1)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    }
    glBindVertexArray(rec->vao);
    glDrawElements(GL_TRIANGLES, rec->index_count, GL_UNSIGNED_SHORT, nullptr);
    ++stats.draws;
  }
  glBindVertexArray(0);
  // Looking every 300 frames, with more than 600 idle frames required, frees a mesh 601 to 900
  // frames after its last draw, as long as the frames get this far.
  if (frame_ % 300 == 0) CollectIdleMeshes();
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR && !gl_error_logged_) {
    log::Warning("OpenGL error " + std::to_string(err) + " while drawing a frame");
    gl_error_logged_ = true;  // once: a broken frame repeats every frame
  }
}

// ---------------------------------------------------------------------------
// Captures and read-back
// ---------------------------------------------------------------------------

bool GlRenderer::CaptureInto(RenderTexture& target, PixelRect picture) {
  if (!ready_ || target.width <= 0 || target.height <= 0) return false;
  // Comes before the framebuffer test because it creates the record, and an upload at a new size
  // deletes the old framebuffer. It returns only the GL name, hence the lookup that follows.
  PrepareTexture(&target);
  TextureRecord* rec = FindTexture(target);
  if (rec == nullptr) return false;
  if (rec->framebuffer == 0) {
    glGenFramebuffers(1, &rec->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, rec->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rec->texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &rec->framebuffer);
      rec->framebuffer = 0;
      log::Warning("capture target '" + target.name + "' cannot be drawn into");
      return false;
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, rec->framebuffer);
  glBlitFramebuffer(picture.x, picture.y, picture.x + picture.width, picture.y + picture.height, 0, 0,
                    target.width, target.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, rec->texture);
  // The blit writes level 0 only. The smaller levels must be rebuilt from it, or the texture drawn
  // reduced would show older contents.
  glGenerateMipmap(GL_TEXTURE_2D);
  return true;
}

bool GlRenderer::ReadFramebuffer(PixelRect rect, std::vector<uint8_t>& rgba) {
  if (!ready_ || rect.width <= 0 || rect.height <= 0) return false;
  const size_t bytes = static_cast<size_t>(rect.width) * rect.height * 4;
  staging_.resize(bytes);
  rgba.resize(bytes);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, staging_.data());
  FlipRows(staging_.data(), rgba.data(), rect.width * 4, rect.height);
  // Starts at the first alpha byte and steps by pixel, so the result is opaque whatever the
  // window's framebuffer stored there.
  for (size_t i = 3; i < bytes; i += 4) rgba[i] = 255;
  return true;
}

bool GlRenderer::ReadTexture(const RenderTexture& tex, std::vector<uint8_t>& rgba) {
  if (!ready_ || tex.width <= 0 || tex.height <= 0) return false;
  TextureRecord* rec = FindTexture(tex);
  const size_t bytes = static_cast<size_t>(tex.width) * tex.height * 4;
  if (rec == nullptr || rec->width != tex.width || rec->height != tex.height) {
    // Never drawn into here: what the texture holds itself, else black.
    if (tex.pixels.size() == bytes) {
      rgba = tex.pixels;
    } else {
      rgba.assign(bytes, 0);
      for (size_t i = 3; i < bytes; i += 4) rgba[i] = 255;
    }
    return true;
  }
  // A texture that was uploaded but never captured into has no framebuffer yet, and GL ES reads
  // texture contents back through one.
  if (rec->framebuffer == 0) {
    glGenFramebuffers(1, &rec->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, rec->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rec->texture, 0);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, rec->framebuffer);
  staging_.resize(bytes);
  rgba.resize(bytes);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, tex.width, tex.height, GL_RGBA, GL_UNSIGNED_BYTE, staging_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  FlipRows(staging_.data(), rgba.data(), tex.width * 4, tex.height);
  return true;
}

// ---------------------------------------------------------------------------
// Asynchronous read-back
// ---------------------------------------------------------------------------

int GlRenderer::StartReadback(PixelRect source, int width, int height) {
  if (!ready_ || width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return -1;
  int slot = -1;
  // A slot is free only with neither a fence nor a mapping. ReadbackBusy looks at the fence alone,
  // so it already says false while the caller still reads mapped rows.
  for (int i = 0; i < kReadbackSlots && slot < 0; ++i)
    if (readback_[i].fence == nullptr && !readback_[i].mapped) slot = i;
  if (slot < 0) return -1;
  if (scale_fbo_ == 0 || scale_w_ != width || scale_h_ != height) {
    if (scale_fbo_ == 0) glGenFramebuffers(1, &scale_fbo_);
    if (scale_rbo_ == 0) glGenRenderbuffers(1, &scale_rbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, scale_rbo_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, scale_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scale_rbo_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      log::Warning("read-back: a " + std::to_string(width) + "x" + std::to_string(height) +
                   " picture cannot be drawn into");
      return -1;
    }
    scale_w_ = width;
    scale_h_ = height;
  }
  ReadbackSlot& r = readback_[slot];
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  if (r.buffer == 0) glGenBuffers(1, &r.buffer);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer);
  if (r.bytes != bytes) {
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
    r.bytes = bytes;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scale_fbo_);
  glBlitFramebuffer(source.x, source.y, source.x + source.width, source.y + source.height, 0, 0, width, height,
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scale_fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // With a pack buffer bound, the last argument is an offset into it, so null means its start and
  // the call need not wait for the pixels.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Left bound, it would make the next ReadFramebuffer or ReadTexture treat its staging_ pointer
  // as an offset.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Placed after the read, so once it signals the copy is complete.
  r.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  r.width = width;
  r.height = height;
  return slot;
}

bool GlRenderer::ReadbackArrived(int slot, bool force) {
  if (!ReadbackBusy(slot)) return false;
  GLsync fence = static_cast<GLsync>(readback_[slot].fence);
  // Without force this is a poll with no wait. With force it waits up to one second, flushing
  // first so that the fence reaches the GPU. A time-out or a failed wait returns false and leaves
  // the slot as it was.
  const GLuint64 wait_ns = force ? 1000000000ull : 0;
  const GLenum state = glClientWaitSync(fence, force ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, wait_ns);
  return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
}

// Ask ReadbackArrived first, as mapping before the copy is done can stall. The fence is used up
// here, so a second call returns null. If mapping fails, the size is still written and the slot is
// free again.
const uint8_t* GlRenderer::MapReadback(int slot, int* width, int* height) {
  if (!ReadbackBusy(slot)) return nullptr;
  ReadbackSlot& r = readback_[slot];
  glDeleteSync(static_cast<GLsync>(r.fence));
  r.fence = nullptr;
  glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer);
  void* p = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(r.bytes), GL_MAP_READ_BIT);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  r.mapped = p != nullptr;
  *width = r.width;
  *height = r.height;
  return static_cast<const uint8_t*>(p);
}

// Also drops a copy still under way, by deleting its fence. The buffer stays for the next
// StartReadback, and calling this on a free slot does nothing.
void GlRenderer::FinishReadback(int slot) {
  if (slot < 0 || slot >= kReadbackSlots) return;
  ReadbackSlot& r = readback_[slot];
  if (r.mapped) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    r.mapped = false;
  }
  if (r.fence) {
    glDeleteSync(static_cast<GLsync>(r.fence));
    r.fence = nullptr;
  }
}

}  // namespace engine::sdl
