// The GL renderer on its own window and context: what it uploads when, and
// how it copes with meshes and textures that do not add up.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/sdl/gl_renderer.h"

namespace engine::sdl {
namespace {

class GlHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window_ = SDL_CreateWindow("renderer test", 0, 0, 64, 64, SDL_WINDOW_OPENGL);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
    std::string error;
    ASSERT_TRUE(renderer_.Init(&error)) << error;
    SceneObject* cam = Scene::CreateObject("Main Camera");
    cam->position = {0, 0, -10};
    camera_ = cam->AddComponent<Camera>();
    camera_->orthographicSize = 32;
    camera_->aspect = 1;
    log::SetHook([this](log::Level, std::string_view line) { lines_.emplace_back(line); });
  }
  void TearDown() override {
    log::SetHook({});
    renderer_.Shutdown();
    Scene::Clear();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  MeshRenderer* AddQuad(Material* m) {
    SceneObject* o = Scene::CreateObject("quad");
    auto* f = o->AddComponent<MeshFilter>();
    auto* r = o->AddComponent<MeshRenderer>();
    r->material = m;
    const Vec3 v[4] = {{-32, -32, 0}, {-32, 32, 0}, {32, 32, 0}, {32, -32, 0}};
    const Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const Color c[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    const uint16_t t[6] = {0, 1, 3, 3, 1, 2};
    f->mesh.SetVertices(v, 4);
    f->mesh.SetUVs(uv, 4);
    f->mesh.SetColors(c, 4);
    f->mesh.SetTriangles(t, 6);
    return r;
  }
  void Frame(const std::vector<MeshRenderer*>& list) { renderer_.RenderFrame(camera_, list, {0, 0, 64, 64}, 64, 64); }
  Color Centre() {
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(renderer_.ReadFramebuffer({32, 32, 1, 1}, rgba));
    return Color(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f);
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GlRenderer renderer_;
  Camera* camera_ = nullptr;
  std::vector<std::string> lines_;
};

TEST_F(GlHarness, IndicesAndTexturesUploadOnlyWhenTheyChange) {
  Texture tex;
  tex.width = tex.height = 2;
  tex.pixels.assign(16, 255);
  Material m;
  m.mainTexture = &tex;
  MeshRenderer* r = AddQuad(&m);
  Mesh& mesh = r->filter()->mesh;
  Frame({r});
  EXPECT_EQ(renderer_.stats.vertex_uploads, 1);
  EXPECT_EQ(renderer_.stats.index_uploads, 1);
  EXPECT_EQ(renderer_.stats.texture_uploads, 1);
  EXPECT_EQ(renderer_.stats.draws, 1);

  const Color red[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
  mesh.SetColors(red, 4);
  Frame({r});
  EXPECT_EQ(renderer_.stats.vertex_uploads, 1);
  EXPECT_EQ(renderer_.stats.index_uploads, 0);
  EXPECT_EQ(renderer_.stats.texture_uploads, 0);
  EXPECT_EQ(Centre(), Color(1, 0, 0, 1));

  Frame({r});  // nothing changed: nothing uploaded
  EXPECT_EQ(renderer_.stats.vertex_uploads + renderer_.stats.index_uploads + renderer_.stats.texture_uploads, 0);

  tex.pixels.assign(16, 0);
  for (int i = 3; i < 16; i += 4) tex.pixels[i] = 255;
  tex.dirty = true;
  const uint16_t tri[6] = {0, 1, 3, 3, 1, 2};
  mesh.SetTriangles(tri, 6);
  Frame({r});
  EXPECT_EQ(renderer_.stats.index_uploads, 1);
  EXPECT_EQ(renderer_.stats.texture_uploads, 1);
  EXPECT_EQ(Centre(), Color(0, 0, 0, 1));
}

TEST_F(GlHarness, BadMeshesAndTexturesAreSkippedWithOneLogLine) {
  Material plain;
  MeshRenderer* r = AddQuad(&plain);
  Mesh& mesh = r->filter()->mesh;
  const uint16_t past_the_end[3] = {0, 1, 9};
  mesh.SetTriangles(past_the_end, 3);
  Frame({r});
  Frame({r});
  EXPECT_EQ(renderer_.stats.draws, 0);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("not drawn"), std::string::npos);

  // Pixels that do not match the size: drawn black instead of read past the end.
  Texture tex;
  tex.width = tex.height = 64;
  tex.pixels.assign(16, 255);
  tex.name = "short";
  Material textured;
  textured.mainTexture = &tex;
  MeshRenderer* r2 = AddQuad(&textured);
  Frame({r2});
  EXPECT_EQ(renderer_.stats.draws, 1);
  EXPECT_EQ(Centre(), Color(0, 0, 0, 1));
  EXPECT_EQ(lines_.size(), 2u);

  // Neither a mesh without UVs and colours (white, UV 0) nor a material without a texture fails.
  MeshRenderer* r3 = AddQuad(&plain);
  r3->filter()->mesh.SetUVs(nullptr, 0);
  r3->filter()->mesh.SetColors(nullptr, 0);
  Frame({r3});
  EXPECT_EQ(Centre(), Color(1, 1, 1, 1));
}

// Drawn at half its size, a texture shows its first mip level. Top half a
// one-pixel red and blue checker, bottom half green: the level must be the
// checker's mean (purple) above and green below; a missing level would draw
// black, a level upside down green above.
TEST_F(GlHarness, MinifiedTextureIsDrawnFromItsMipChain) {
  auto checker = [](Texture& t) {
    t.width = t.height = 128;
    t.pixels.assign(128 * 128 * 4, 0);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        uint8_t* p = &t.pixels[(y * 128 + x) * 4];
        const bool red = (x + y) % 2 == 0;
        p[0] = y < 64 && red ? 255 : 0;
        p[1] = y < 64 ? 0 : 255;
        p[2] = y < 64 && !red ? 255 : 0;
        p[3] = 255;
      }
  };
  auto near = [](Color c, Color want) {
    return std::fabs(c.r - want.r) < 0.02f && std::fabs(c.g - want.g) < 0.02f && std::fabs(c.b - want.b) < 0.02f;
  };
  auto at = [&](int x, int y) {
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(renderer_.ReadFramebuffer({x, y, 1, 1}, rgba));
    return Color(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, 1);
  };
  const Color purple(128 / 255.0f, 0, 128 / 255.0f, 1), green(0, 1, 0, 1);

  // The chain built at upload from the pixels.
  Texture plain;
  checker(plain);
  Material m;
  m.mainTexture = &plain;
  MeshRenderer* r = AddQuad(&m);
  Frame({r});
  EXPECT_TRUE(near(at(20, 20), green)) << "bottom of the window, bottom of the image";
  EXPECT_TRUE(near(at(20, 44), purple));

  // A chain that came with the texture (as a decode ahead gives it) is the
  // one uploaded, and let go of afterwards.
  Texture ahead;
  checker(ahead);
  BuildTextureLevels(ahead.pixels.data(), 128, 128, ahead.levels);
  std::fill(ahead.pixels.begin(), ahead.pixels.end(), 255);  // shows white if the chain is not used
  m.mainTexture = &ahead;
  Frame({r});
  EXPECT_TRUE(near(at(20, 20), green));
  EXPECT_TRUE(near(at(20, 44), purple));
  EXPECT_TRUE(ahead.levels.empty());
}

// A texture read from a file keeps no copy of its pixels once GL has them;
// when it must be uploaded again it decodes its file once more. A texture
// whose pixels were made in memory keeps them: they are its only copy.
TEST_F(GlHarness, FileTexturesLetGoOfTheirPixelsOnceUploaded) {
  char dir[] = "/tmp/didovi_renderer_png_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/green.png";
  const std::vector<uint8_t> green = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = 2;
  img.height = 2;
  img.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, green.data(), 0, nullptr));

  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "decoded ahead" : "decoded at upload");
    std::unique_ptr<Texture> tex = Texture::OpenPng(path);
    ASSERT_TRUE(tex);
    if (ahead) tex->DecodeAhead();
    Material m;
    m.mainTexture = tex.get();
    MeshRenderer* r = AddQuad(&m);
    Frame({r});
    EXPECT_EQ(renderer_.stats.texture_uploads, 1);
    EXPECT_EQ(Centre(), Color(0, 1, 0, 1));
    EXPECT_TRUE(tex->pixels.empty());
    EXPECT_EQ(tex->pixels.capacity(), 0u);
    EXPECT_TRUE(tex->levels.empty());
    renderer_.ReleaseTexture(*tex);  // as a lost record: uploaded again from the file
    Frame({r});
    EXPECT_EQ(renderer_.stats.texture_uploads, 1);
    EXPECT_EQ(Centre(), Color(0, 1, 0, 1));
    EXPECT_TRUE(tex->EnsurePixels());
    EXPECT_EQ(tex->pixels, green) << "decoded again on demand";
  }

  Texture made;
  made.width = made.height = 1;
  made.pixels = {0, 0, 255, 255};
  Material m;
  m.mainTexture = &made;
  Frame({AddQuad(&m)});
  EXPECT_EQ(made.pixels, (std::vector<uint8_t>{0, 0, 255, 255}));
  std::remove(path.c_str());
  rmdir(dir);
}

TEST_F(GlHarness, HandlesFromElsewhereAreNotTrusted) {
  Texture tex;
  tex.width = tex.height = 1;
  tex.pixels = {0, 255, 0, 255};
  tex.handle = 1;  // as if uploaded by an earlier renderer
  tex.dirty = false;
  Material m;
  m.mainTexture = &tex;
  MeshRenderer* r = AddQuad(&m);
  r->filter()->mesh.backend_handle = 7;
  Frame({r});
  EXPECT_EQ(renderer_.stats.texture_uploads, 1);
  EXPECT_EQ(renderer_.stats.vertex_uploads, 1);
  EXPECT_EQ(Centre(), Color(0, 1, 0, 1));
  renderer_.ReleaseTexture(tex);
  EXPECT_EQ(tex.handle, 0u);
  Frame({r});
  EXPECT_EQ(renderer_.stats.texture_uploads, 1);
  EXPECT_EQ(Centre(), Color(0, 1, 0, 1));
}

}  // namespace
}  // namespace engine::sdl
