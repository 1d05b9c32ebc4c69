// render.h - textures, materials, meshes, the camera and colliders.
//
// The game draws quads into meshes; the backend renders every MeshRenderer by
// its material's render queue (lower first, equal queues in creation order)
// through the one orthographic Camera.
//
//   Texture        RGBA8 pixels (row 0 is the image's top row; decoded from
//                  PNG or JPEG files) plus the backend's handle; mip-mapped,
//                  trilinear, with a mip bias
//   RenderTexture  a texture the backend renders or captures into
//   Material       blend mode, texture and render queue
//   Mesh           dynamic arrays: positions, UVs, float RGBA colours (never
//                  clamped, may exceed 1) and 16-bit triangle indices; counts
//                  its calls so headless tests can see what the game uploads
//   MeshFilter / MeshRenderer   components that put a mesh on screen
//   Camera         orthographic: half height (orthographicSize), aspect,
//                  position from its object; ScreenPointToRay for touches
//   BoxCollider    axis-aligned box around its object's position; Raycast
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene.h"
#include "engine/texture_levels.h"
#include "engine/types.h"

namespace engine {

class Texture {
 public:
  virtual ~Texture();
  int width = 0;
  int height = 0;
  float mipMapBias = 0;
  std::string name;
  std::vector<uint8_t> pixels;  // RGBA8, row 0 = top; may be empty for render textures
  uint32_t handle = 0;          // backend object; 0 = not uploaded
  bool dirty = true;            // pixels changed since the last upload
  // The mip chain of the pixels, when a decode ahead built it with them;
  // the first upload takes it (and empties it). Whoever changes the pixels
  // before that clears it.
  TextureLevels levels;

  // Decodes a PNG file; nullptr (and a log line) when it cannot.
  static std::unique_ptr<Texture> LoadPng(const std::string& path);
  // Decodes a PNG or a JPEG file, told apart by its first bytes (not by its
  // name); nullptr (and a log line) when it is neither or cannot be decoded.
  static std::unique_ptr<Texture> LoadImage(const std::string& path);
  // LoadImage of a file's bytes already read (`path` names it in log lines);
  // a picture whose header gives more than `max_pixels` pixels (when not
  // negative) is refused, with a line, before its pixels are made.
  static std::unique_ptr<Texture> DecodeImage(const std::string& bytes, const std::string& path,
                                              int64_t max_pixels = -1);
  // Reads a PNG file's header only (nullptr and a log line when it is no
  // PNG); the pixels are decoded by the first EnsurePixels, which the
  // backends call before they use them. A run that never shows the texture
  // (headless) never pays for the decoding.
  static std::unique_ptr<Texture> OpenPng(const std::string& path);
  // Decodes the pixels of a texture made by OpenPng, once; false (logged,
  // pixels empty) when the file cannot be decoded after all.
  bool EnsurePixels();
  // Starts decoding an OpenPng texture on a worker thread, which builds its
  // mip chain (`levels`) too; the first EnsurePixels then waits for it
  // instead of decoding. A window run does this for its atlas while SDL and
  // GL start. Nothing for a decoded texture.
  void DecodeAhead();
  // Lets go of the pixels (and any chain) of an OpenPng texture once a
  // backend holds its own copy: the file is there to decode them again, which
  // the next EnsurePixels does. Nothing for other textures, whose pixels are
  // their only copy, nor while a decode ahead runs.
  void ReleaseDecodedPixels();

 private:
  std::string deferred_path_;  // set while an OpenPng texture is not decoded yet
  std::string source_path_;    // the file of an OpenPng texture
  // A decode running on a worker: it writes only these fields, which are
  // read after joining it (the destructor joins too).
  struct Ahead {
    std::thread worker;
    bool ok = false;
    std::vector<uint8_t> pixels;
    TextureLevels levels;
    std::string why;
    ~Ahead();
  };
  std::unique_ptr<Ahead> ahead_;
};

class RenderTexture : public Texture {
 public:
  RenderTexture(int w, int h) { width = w; height = h; }
  // Reads the texture's current contents back as RGBA8, row 0 = top.
  bool ReadPixels(std::vector<uint8_t>& rgba) const;
};

enum class BlendMode { Alpha, Additive };

struct Material {
  BlendMode blend = BlendMode::Alpha;
  Texture* mainTexture = nullptr;
  int renderQueue = 0;
  std::string name;
};

struct Bounds {
  Vec3 center{};
  Vec3 size{};
};

class Mesh {
 public:
  void Clear();
  void SetVertices(const Vec3* v, int count);
  void SetUVs(const Vec2* uv, int count);
  void SetColors(const Color* c, int count);
  void SetTriangles(const uint16_t* indices, int count);
  void MarkDynamic() { dynamic = true; }

  std::vector<Vec3> vertices;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;
  std::vector<uint16_t> triangles;
  Bounds bounds{};
  bool dynamic = false;

  // What the backend must refresh, and call counts for tests.
  bool vertices_dirty = true, triangles_dirty = true;
  uint32_t backend_handle = 0;
  struct Calls {
    int clear = 0, vertices = 0, uvs = 0, colors = 0, triangles = 0;
  } calls;
};

class MeshFilter : public Component {
 public:
  Mesh mesh;
};

class MeshRenderer : public Component {
 public:
  MeshRenderer();
  ~MeshRenderer() override;
  Material* material = nullptr;
  bool enabled = true;
  // Creation order among renderers, for stable sorting.
  uint64_t order = 0;
  MeshFilter* filter() const;

  static const std::vector<MeshRenderer*>& all();
};

struct Ray {
  Vec3 origin{};
  Vec3 direction{0, 0, 1};
};

struct RaycastHit {
  Vec3 point{};
  float distance = 0;
};

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;
  bool orthographic = true;
  float orthographicSize = 5;  // half the visible height in world units
  float aspect = 1;            // width / height of what it shows
  Color backgroundColor{0, 0, 0, 1};
  float nearClip = 0.3f, farClip = 1000.0f;

  // Screen pixels (bottom-left origin, z ignored) to a world ray going +z.
  Ray ScreenPointToRay(Vec3 screen_point) const;
  // World point to screen pixels (bottom-left origin).
  Vec2 WorldToScreenPoint(Vec3 world) const;

  static Camera* main();  // the first camera created, or nullptr
};

class BoxCollider : public Component {
 public:
  Vec3 center{};
  Vec3 size{1, 1, 1};
  // Hit of the ray with the box around the object's position + center.
  bool Raycast(const Ray& ray, RaycastHit* hit, float max_distance) const;
};

}  // namespace engine
