// render.cpp - textures (PNG through libpng, JPEG through libjpeg-turbo),
// meshes, renderers, the camera and box colliders.
#include "engine/render.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/capture.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/screen.h"

namespace engine {

// ============================================================================
// Textures
// ============================================================================
Texture::~Texture() {
  // The body runs before the members are destroyed, so a decode still on its worker is joined
  // afterwards, when ahead_ goes.
  Capture::Forget(this);
  // A texture can be destroyed while no engine is initialized, for instance one held by a cache
  // until the program exits, so the backend is asked only while it is up.
  if (handle != 0 && Engine::initialized()) Engine::backend().ReleaseTexture(*this);
}

namespace {
// The line for a picture whose header gives more than `max_pixels` pixels
// (none when `max_pixels` is negative); empty when it is within them.
std::string OverPixels(uint64_t width, uint64_t height, int64_t max_pixels) {
  // Two 32-bit sides multiplied in 64 bits cannot overflow. The limit itself is allowed: 4000 x
  // 3000 gives 12000000 pixels, which passes a limit of 12000000 and is refused at 11999999.
  if (max_pixels < 0 || width * height <= static_cast<uint64_t>(max_pixels)) return {};
  return std::to_string(width) + " x " + std::to_string(height) + " pixels is larger than " +
         std::to_string(max_pixels) + " pixels; no texture is made";
}

// Opens a PNG file (or its bytes, already read, which must outlive the
// decoding) and reads its header; false with the reason in `why` when it is
// no usable PNG or larger than `max_pixels` (see OverPixels). Logs nothing,
// so a worker thread may call it.
bool BeginPng(const std::string& path, png_image& image, std::string& why, const std::string* bytes = nullptr,
              int64_t max_pixels = -1) {
  image = png_image{};
  // libpng's simplified API needs the rest of the struct zeroed and the version set before either
  // begin call.
  image.version = PNG_IMAGE_VERSION;
  const int begun = bytes ? png_image_begin_read_from_memory(&image, bytes->data(), bytes->size())
                          : png_image_begin_read_from_file(&image, path.c_str());
  if (!begun) {
    why = "texture: cannot read " + path + ": " + image.message;
    return false;
  }
  // The begin call filled in the file's own format; overriding it makes libpng convert gray,
  // palette and 16-bit files to four bytes per pixel, and PNG_IMAGE_SIZE counts on the same
  // format.
  image.format = PNG_FORMAT_RGBA;
  // At most 16384 a side keeps the RGBA buffer at 16384 * 16384 * 4 = 1073741824 bytes, within the
  // 32-bit arithmetic of PNG_IMAGE_SIZE.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    why = "texture: " + path + " has an unusable size";
    // After a successful begin, libpng holds its reading state until the image is finished or
    // freed, so each refusal from here on has to free it.
    png_image_free(&image);
    return false;
  }
  if (std::string over = OverPixels(image.width, image.height, max_pixels); !over.empty()) {
    why = "texture: " + path + ": " + over;
    png_image_free(&image);
    return false;
  }
  return true;
}

// Second half of BeginPng: takes an image whose header was accepted and whose format is set. On
// failure the pixels are left empty, so no half-decoded picture remains.
bool FinishPng(const std::string& path, png_image& image, std::vector<uint8_t>& pixels, std::string& why) {
  pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows with the top row first, the layout Texture::pixels
  // uses.
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return true;
  why = "texture: cannot decode " + path + ": " + image.message;
  png_image_free(&image);
  pixels.clear();
  return false;
}

// The pixels of a PNG whose header gave width x height; false with the
// reason in `why`. Logs nothing.
bool DecodePng(const std::string& path, int width, int height, std::vector<uint8_t>& pixels, std::string& why) {
  png_image image;
  if (!BeginPng(path, image, why)) return false;
  // The texture's size was published when its header was first read, and the decoding happens
  // later. A file replaced in between by one of another size is refused, so pixels always match
  // width * height * 4.
  if (image.width != static_cast<png_uint_32>(width) || image.height != static_cast<png_uint_32>(height)) {
    why = "texture: " + path + " changed while the game ran";
    png_image_free(&image);
    return false;
  }
  return FinishPng(path, image, pixels, why);
}

// A texture's name: its file's name without the folder and the extension.
std::string StemOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // The dot is looked for after the folder is cut off, so a dot in a folder name does no harm:
  // "v1.2/atlas" gives "atlas", and "art/ui.v2.png" gives "ui.v2".
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// Takes just the size from the image, so it works before the decoding and also after
// png_image_free, as in OpenPng.
std::unique_ptr<Texture> NewPngTexture(const std::string& path, const png_image& image) {
  auto tex = std::make_unique<Texture>();
  tex->width = static_cast<int>(image.width);
  tex->height = static_cast<int>(image.height);
  tex->name = StemOf(path);
  tex->dirty = true;
  return tex;
}

// A decoded PNG texture from the file, or from its bytes when already read.
std::unique_ptr<Texture> DecodePngTexture(const std::string& path, const std::string* bytes, int64_t max_pixels = -1) {
  png_image image;
  std::string why;
  if (!BeginPng(path, image, why, bytes, max_pixels)) {
    log::Error(why);
    return nullptr;
  }
  auto tex = NewPngTexture(path, image);
  if (!FinishPng(path, image, tex->pixels, why)) {
    log::Error(why);
    return nullptr;
  }
  return tex;
}
}  // namespace

// Decodes at once and records no source path, so ReleaseDecodedPixels leaves such a texture alone.
std::unique_ptr<Texture> Texture::LoadPng(const std::string& path) { return DecodePngTexture(path, nullptr); }

std::unique_ptr<Texture> Texture::OpenPng(const std::string& path) {
  png_image image;
  std::string why;
  if (!BeginPng(path, image, why)) {
    log::Error(why);
    return nullptr;
  }
  // This frees libpng's reading state but leaves width and height in the struct, which the next
  // line reads.
  png_image_free(&image);
  auto tex = NewPngTexture(path, image);
  // A non-empty deferred_path_ means the pixels are still to be decoded; source_path_ stays for
  // good, so they can be dropped and decoded again.
  tex->deferred_path_ = path;
  tex->source_path_ = path;
  return tex;
}

void Texture::ReleaseDecodedPixels() {
  if (source_path_.empty() || ahead_ || !deferred_path_.empty()) return;
  pixels.clear();
  // clear() alone keeps the allocation; this asks for the memory back.
  pixels.shrink_to_fit();
  levels.Clear();
  // Puts the texture back in the state OpenPng left it in, so the next EnsurePixels reads the file
  // again.
  deferred_path_ = source_path_;
}

void Texture::DecodeAhead() {
  if (deferred_path_.empty() || ahead_) return;
  ahead_ = std::make_unique<Ahead>();
  Ahead* a = ahead_.get();
  // The worker gets copies of the path and size and a pointer to the heap-allocated Ahead, never
  // the Texture itself, so the owner's fields need no lock.
  a->worker = std::thread([a, path = deferred_path_, w = width, h = height] {
    a->ok = DecodePng(path, w, h, a->pixels, a->why);
    if (a->ok) BuildTextureLevels(a->pixels.data(), w, h, a->levels);
  });
}

bool Texture::EnsurePixels() {
  if (deferred_path_.empty()) return true;
  // Without a decode under way, non-empty pixels can only have come from outside; decoding now
  // would overwrite them.
  if (!ahead_ && !pixels.empty()) {  // pixels written by their user since: theirs stand
    deferred_path_.clear();
    return true;
  }
  const std::string path = std::move(deferred_path_);
  // Cleared before the outcome is known, so a broken file is tried and logged once, not at each
  // use. A moved-from string is not guaranteed to be empty, hence the explicit clear.
  deferred_path_.clear();
  bool ok;
  std::string why;
  if (ahead_) {
    // The join must come first: until it returns, the worker may still be writing the fields read
    // below.
    ahead_->worker.join();
    ok = ahead_->ok;
    why = std::move(ahead_->why);
    pixels = std::move(ahead_->pixels);
    levels = std::move(ahead_->levels);
    ahead_.reset();
  } else {
    // Decoding here builds no mip chain; levels is filled only by a decode ahead.
    ok = DecodePng(path, width, height, pixels, why);
  }
  // The decoder just hands back its reason; it is logged here, on the caller's thread, for both
  // routes.
  if (!ok) log::Error(why);
  return ok;
}

// Destroying a joinable std::thread ends the program, and the worker writes into this struct, so
// it must finish before the members go. After EnsurePixels has joined it there is nothing to wait
// for.
Texture::Ahead::~Ahead() {
  if (worker.joinable()) worker.join();
}

// ---- Images of either kind (PNG or JPEG) ----
namespace {
// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the setjmp in DecodeJpeg. Everything libjpeg and that jump
// touch lives in this struct, owned by the caller, so no automatic object of
// DecodeJpeg changes between setjmp and the jump.
struct JpegReader {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  // JMSG_LENGTH_MAX is the buffer size that libjpeg's format_message expects.
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
  JpegReader* r = static_cast<JpegReader*>(cinfo->client_data);
  // The text is formatted before the jump, because the code jumped to destroys the decompressor.
  cinfo->err->format_message(cinfo, r->message);
  std::longjmp(r->jump, 1);
}

void JpegQuiet(j_common_ptr) {}  // warnings are counted in num_warnings instead of printed

// The RGBA pixels of a JPEG in memory; false with the reason in r.message.
// Only libjpeg's C frames lie between the setjmp and the jump back.
bool DecodeJpeg(JpegReader& r, const unsigned char* data, size_t size, std::vector<uint8_t>& pixels, int& width,
                int& height, int64_t max_pixels) {
  r.cinfo.err = jpeg_std_error(&r.mgr);
  // jpeg_std_error fills in all the default handlers, so these two replacements must follow it.
  r.mgr.error_exit = JpegErrorExit;
  r.mgr.output_message = JpegQuiet;
  // setjmp returns 0 when first called and 1 when JpegErrorExit jumps back. It has to be armed
  // before the first libjpeg call that can fail.
  if (setjmp(r.jump)) {
    jpeg_destroy_decompress(&r.cinfo);
    return false;
  }
  r.cinfo.client_data = &r;  // kept by jpeg_create_decompress
  jpeg_create_decompress(&r.cinfo);
  // libjpeg reads the bytes in place, so they must stay alive until the decoding ends.
  jpeg_mem_src(&r.cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&r.cinfo, TRUE);
  if (r.cinfo.image_width == 0 || r.cinfo.image_height == 0 || r.cinfo.image_width > 16384 ||
      r.cinfo.image_height > 16384) {
    std::snprintf(r.message, sizeof r.message, "unusable size");
    jpeg_destroy_decompress(&r.cinfo);
    return false;
  }
  // The string's scope ends with this if, before the next libjpeg call, so a jump never skips its
  // destructor.
  if (std::string over = OverPixels(r.cinfo.image_width, r.cinfo.image_height, max_pixels); !over.empty()) {
    std::snprintf(r.message, sizeof r.message, "%s", over.c_str());
    jpeg_destroy_decompress(&r.cinfo);
    return false;
  }
  r.cinfo.out_color_space = JCS_EXT_RGBA;  // gray and colour alike; CMYK is refused by libjpeg
  jpeg_start_decompress(&r.cinfo);
  width = static_cast<int>(r.cinfo.output_width);
  height = static_cast<int>(r.cinfo.output_height);
  // The vector belongs to the caller, so a later jump out of the scanline loop does not leak it;
  // the caller drops the partly filled picture.
  pixels.resize(static_cast<size_t>(width) * height * 4);
  while (r.cinfo.output_scanline < r.cinfo.output_height) {
    // Rows are packed: with a width of 100, scanline 2 starts at byte 2 * 100 * 4 = 800.
    JSAMPROW row = pixels.data() + static_cast<size_t>(r.cinfo.output_scanline) * width * 4;
    jpeg_read_scanlines(&r.cinfo, &row, 1);
  }
  jpeg_finish_decompress(&r.cinfo);
  jpeg_destroy_decompress(&r.cinfo);
  return true;
}

}  // namespace

std::unique_ptr<Texture> Texture::LoadImage(const std::string& path) {
  std::string bytes;
  if (!Files::ReadAll(path, bytes)) {
    log::Error("texture: cannot read " + path);
    return nullptr;
  }
  return DecodeImage(bytes, path);
}

std::unique_ptr<Texture> Texture::DecodeImage(const std::string& bytes, const std::string& path, int64_t max_pixels) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static const unsigned char kJpeg[3] = {0xff, 0xd8, 0xff};
  // The size is checked before memcmp so that short or empty input is never read past its end; it
  // falls through to the "neither" line below.
  if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
    return DecodePngTexture(path, &bytes, max_pixels);  // the bytes read, not the file again
  if (bytes.size() < sizeof kJpeg || std::memcmp(bytes.data(), kJpeg, sizeof kJpeg) != 0) {
    log::Error("texture: " + path + " is neither a PNG nor a JPEG image");
    return nullptr;
  }
  auto tex = std::make_unique<Texture>();
  auto reader = std::make_unique<JpegReader>();
  if (!DecodeJpeg(*reader, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), tex->pixels,
                  tex->width, tex->height, max_pixels)) {
    log::Error("texture: cannot decode " + path + ": " + reader->message);
    return nullptr;
  }
  // libjpeg recovers from damaged or cut-off data with a warning and goes on, so the picture is
  // kept and the damage just logged.
  if (reader->mgr.num_warnings > 0)
    log::Warning("texture: " + path + " has damaged JPEG data; the picture may be incomplete");
  tex->name = StemOf(path);
  tex->dirty = true;
  return tex;
}

bool RenderTexture::ReadPixels(std::vector<uint8_t>& rgba) const {
  if (Engine::initialized()) return Engine::backend().ReadTexture(*this, rgba);
  // Without a running engine the CPU copy is all there is. The constructor sets no pixels, so a 64
  // x 64 texture returns false, with rgba untouched, until its pixels hold 64 * 64 * 4 = 16384
  // bytes.
  if (pixels.size() != static_cast<size_t>(width) * height * 4) return false;
  rgba = pixels;
  return true;
}

// ============================================================================
// Meshes
// ============================================================================
void Mesh::Clear() {
  ++calls.clear;
  vertices.clear();
  uvs.clear();
  colors.clear();
  triangles.clear();
  // Both flags are set so that the emptied arrays reach the backend too.
  vertices_dirty = triangles_dirty = true;
}

void Mesh::SetVertices(const Vec3* v, int count) {
  ++calls.vertices;
  // Copies the caller's array; a negative count acts as 0 and empties it. Lengths are not compared
  // with the other arrays.
  vertices.assign(v, v + std::max(count, 0));
  vertices_dirty = true;
}

void Mesh::SetUVs(const Vec2* uv, int count) {
  ++calls.uvs;
  uvs.assign(uv, uv + std::max(count, 0));
  // Positions, UVs and colours share one dirty flag; the triangle indices have their own.
  vertices_dirty = true;
}

void Mesh::SetColors(const Color* c, int count) {
  ++calls.colors;
  colors.assign(c, c + std::max(count, 0));
  vertices_dirty = true;
}

void Mesh::SetTriangles(const uint16_t* indices, int count) {
  ++calls.triangles;
  triangles.assign(indices, indices + std::max(count, 0));
  triangles_dirty = true;
}

// ============================================================================
// Renderers
// ============================================================================
namespace {
// Created on first use, so it exists before the first renderer registers, wherever that renderer
// is constructed.
std::vector<MeshRenderer*>& Renderers() {
  static std::vector<MeshRenderer*> v;
  return v;
}
// Never counted down, so an order number is not reused after a renderer is destroyed.
uint64_t g_renderer_count = 0;
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> v;
  return v;
}
}  // namespace

MeshRenderer::MeshRenderer() : order(g_renderer_count++) { Renderers().push_back(this); }

MeshRenderer::~MeshRenderer() {
  auto& r = Renderers();
  // remove keeps the others in creation order.
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

MeshFilter* MeshRenderer::filter() const { return object() ? object()->GetComponent<MeshFilter>() : nullptr; }

// This is the live list, not a copy: creating or destroying a renderer while looping over it
// invalidates the iterators.
const std::vector<MeshRenderer*>& MeshRenderer::all() { return Renderers(); }

// ============================================================================
// Camera
// ============================================================================
Camera::Camera() {
  // Taken once at construction, so a later change of screen size does not alter it; with no height
  // known yet, aspect stays 1.
  if (Screen::height > 0) aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
  Cameras().push_back(this);
}

Camera::~Camera() {
  auto& c = Cameras();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

Camera* Camera::main() {
  // The list is in creation order. A camera whose object is marked destroyed but not yet freed is
  // passed over; one without an object counts.
  for (Camera* c : Cameras())
    if (!c->object() || !c->object()->destroyed()) return c;
  return nullptr;
}

Ray Camera::ScreenPointToRay(Vec3 screen_point) const {
  const Vec3 p = object() ? object()->position : Vec3{};
  const float w = Screen::width > 0 ? static_cast<float>(Screen::width) : 1.0f;
  const float h = Screen::height > 0 ? static_cast<float>(Screen::height) : 1.0f;
  // Maps pixels to -1..1 across the screen. On an 800 x 600 screen with orthographicSize 5 and
  // aspect 4/3, the point (600, 150) gives nx 0.5 and ny -0.5, so the ray starts about 3.33 right
  // of and 2.5 below the camera.
  const float nx = screen_point.x / w * 2.0f - 1.0f;
  const float ny = screen_point.y / h * 2.0f - 1.0f;
  Ray r;
  r.origin = Vec3{p.x + nx * orthographicSize * aspect, p.y + ny * orthographicSize, p.z + nearClip};
  r.direction = Vec3{0, 0, 1};
  return r;
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 p = object() ? object()->position : Vec3{};
  // A zero size or aspect is replaced by 1 to avoid dividing by zero. Points out of view are not
  // clamped and give coordinates outside the screen.
  const float half_h = orthographicSize != 0 ? orthographicSize : 1.0f;
  const float half_w = half_h * (aspect != 0 ? aspect : 1.0f);
  const float nx = (world.x - p.x) / half_w;
  const float ny = (world.y - p.y) / half_h;
  return Vec2{(nx + 1.0f) * 0.5f * static_cast<float>(Screen::width),
              (ny + 1.0f) * 0.5f * static_cast<float>(Screen::height)};
}

// ============================================================================
// Box collider
// ============================================================================
// Slab test. A ray that starts inside the box does not hit it.
bool BoxCollider::Raycast(const Ray& ray, RaycastHit* hit, float max_distance) const {
  const Vec3 pos = object() ? object()->position : Vec3{};
  const float c[3] = {pos.x + center.x, pos.y + center.y, pos.z + center.z};
  // fabs lets a negative size describe the same box and keeps lo <= hi below.
  const float half[3] = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Written this way round, the test rejects a NaN length as well as a zero one.
  if (!(len > 0)) return false;
  // With a unit direction, t is a distance in world units, comparable with max_distance.
  for (float& x : d) x /= len;
  // [tmin, tmax] is the stretch of ray inside the slabs seen so far. Starting at 0 leaves out
  // boxes behind the origin.
  float tmin = 0, tmax = max_distance;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const float lo = c[i] - half[i], hi = c[i] + half[i];
    if (o[i] < lo || o[i] > hi) inside = false;
    // A ray parallel to this slab never crosses its planes, and dividing could give 0 / 0; it
    // either lies between them or misses the box.
    if (d[i] == 0) {
      if (o[i] < lo || o[i] > hi) return false;
      continue;
    }
    float t0 = (lo - o[i]) / d[i], t1 = (hi - o[i]) / d[i];
    // A ray going in the negative direction meets the hi plane first.
    if (t0 > t1) std::swap(t0, t1);
    tmin = std::max(tmin, t0);
    tmax = std::min(tmax, t1);
    // For a unit box at the origin and a ray from z = -3 towards +z, the z slab gives 2.5 to 3.5:
    // a hit at distance 2.5, point z = -0.5. With max_distance 2, tmax is 2 and the ray misses.
    if (tmin > tmax) return false;
  }
  // An origin exactly on a face counts as inside, since the comparisons above are strict.
  if (inside) return false;
  // hit may be null when just the yes or no matters; it is not written on a miss.
  if (hit) {
    hit->distance = tmin;
    hit->point = Vec3{o[0] + d[0] * tmin, o[1] + d[1] * tmin, o[2] + d[2] * tmin};
  }
  return true;
}

}  // namespace engine
