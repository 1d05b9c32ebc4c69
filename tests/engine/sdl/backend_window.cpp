// The SDL backend in a real window (Xvfb in the test run): a frame of meshes
// in four render queues read back pixel by pixel, the screenshot, the
// letterbox, captures, and SDL events pushed through the event queue.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/capture.h"
#include "engine/engine.h"
#include "engine/gui.h"
#include "engine/input.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/sdl/sdl_backend.h"

namespace engine {
namespace {

std::string TempDir() {
  char tmpl[] = "/tmp/didovi_sdl_XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? d : "/tmp";
}

// Starts the engine on the SDL backend; skips when no window can open.
class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir();
    config_.data_dir = dir_;
    config_.screenshot = dir_ + "/shot.png";
  }
  bool Start() {
    std::string error;
    if (!Engine::Init(config_, CreateSdlBackend(), &error)) {
      ADD_FAILURE() << "the SDL backend did not start: " << error;
      return false;
    }
    return true;
  }
  void TearDown() override {
    textures_.clear();
    if (Engine::initialized()) Engine::Shutdown();
  }

  // A quad from (x0, y0) to (x1, y1) in world units, one colour, UVs over
  // the whole texture; corners lower left, upper left, upper right, lower right.
  MeshRenderer* Quad(float x0, float y0, float x1, float y1, Color c, BlendMode blend, int queue,
                     Texture* tex = nullptr) {
    SceneObject* o = Scene::CreateObject("quad");
    auto* f = o->AddComponent<MeshFilter>();
    auto* r = o->AddComponent<MeshRenderer>();
    materials_.push_back(std::make_unique<Material>());
    Material* m = materials_.back().get();
    m->blend = blend;
    m->renderQueue = queue;
    m->mainTexture = tex;
    r->material = m;
    const Vec3 v[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
    const Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const Color col[4] = {c, c, c, c};
    const uint16_t tri[6] = {0, 1, 3, 3, 1, 2};
    f->mesh.SetVertices(v, 4);
    f->mesh.SetUVs(uv, 4);
    f->mesh.SetColors(col, 4);
    f->mesh.SetTriangles(tri, 6);
    return r;
  }

  Camera* MakeCamera(Color background) {
    SceneObject* o = Scene::CreateObject("Main Camera");
    o->position = {0, 0, -250};
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = 480;  // one world unit per pixel of the 540 x 960 picture
    cam->backgroundColor = background;
    return cam;
  }

  EngineConfig config_;
  std::string dir_;
  std::vector<std::unique_ptr<Material>> materials_;
  std::vector<std::unique_ptr<Texture>> textures_;
};

// ---------------------------------------------------------------------------
// The picture
// ---------------------------------------------------------------------------

// What the frame should show, worked out in floats the way fixed-point
// blending does it: the fragment (texture x vertex colour, unclamped) is
// clamped to 0..1, then blended.
struct RefQuad {
  float x0, y0, x1, y1;
  Color c;
  BlendMode blend;
  bool textured;
};

Color RefTexel(float v) {  // the test texture: top half red at alpha 0.8, bottom half mid grey
  return v > 0.5f ? Color(1, 0, 0, 204 / 255.0f) : Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1);
}

float Clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

TEST_F(SdlWindow, FourQueuesBothBlendModesEveryPixel) {
  if (!Start()) return;
  const Color bg(0.2f, 0.3f, 0.4f, 1);
  MakeCamera(bg);
  auto tex = std::make_unique<Texture>();
  tex->width = 8;
  tex->height = 8;
  tex->mipMapBias = -0.5f;
  tex->pixels.resize(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const Color t = RefTexel(y < 4 ? 1.0f : 0.0f);  // row 0 is the image's top
      uint8_t* p = &tex->pixels[(y * 8 + x) * 4];
      p[0] = static_cast<uint8_t>(lroundf(t.r * 255));
      p[1] = static_cast<uint8_t>(lroundf(t.g * 255));
      p[2] = static_cast<uint8_t>(lroundf(t.b * 255));
      p[3] = static_cast<uint8_t>(lroundf(t.a * 255));
    }

  // Draw order must come out as: queue 0 (A, then E), queue 1 (B), queue 3 (C), queue 4 (D),
  // although D is made before C.
  const RefQuad a{-270, 0, 0, 480, {1, 0, 0, 1}, BlendMode::Alpha, false};
  const RefQuad e{-270, -480, 0, 0, {2, 2, 2, 1.25f}, BlendMode::Alpha, true};  // above-1 colour and alpha
  const RefQuad b{-135, 240, 135, 480, {0, 0.4f, 0, 1.25f}, BlendMode::Additive, false};
  const RefQuad d{135, -480, 270, 480, {1, 1, 1, 0.5f}, BlendMode::Alpha, false};
  const RefQuad c{0, -480, 270, 0, {0, 0, 1, 1}, BlendMode::Alpha, false};
  Quad(a.x0, a.y0, a.x1, a.y1, a.c, a.blend, 0);
  Quad(b.x0, b.y0, b.x1, b.y1, b.c, b.blend, 1);
  Quad(d.x0, d.y0, d.x1, d.y1, d.c, d.blend, 4);
  Quad(e.x0, e.y0, e.x1, e.y1, e.c, e.blend, 0, tex.get());
  Quad(c.x0, c.y0, c.x1, c.y1, c.c, c.blend, 3);
  textures_.push_back(std::move(tex));
  const RefQuad order[] = {a, e, b, c, d};

  Engine::RunFrame();
  Engine::RunFrame();  // the second frame uploads nothing new and must look the same
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(Engine::backend().ReadFrame(rgba, w, h));
  ASSERT_EQ(w, 540);
  ASSERT_EQ(h, 960);

  int checked = 0, wrong = 0;
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      const float x = px - 270 + 0.5f, y = 480 - py - 0.5f;
      // The texture's colour change inside E is blended over half a texel (30 pixels) each side.
      bool edge = std::fabs(y + 240) < 32;
      Color dst = bg;
      for (const RefQuad& q : order) {
        edge = edge || std::fabs(x - q.x0) < 2 || std::fabs(x - q.x1) < 2 || std::fabs(y - q.y0) < 2 ||
               std::fabs(y - q.y1) < 2;
        if (x < q.x0 || x > q.x1 || y < q.y0 || y > q.y1) continue;
        Color s = q.c;
        if (q.textured) {
          const Color t = RefTexel((y - q.y0) / (q.y1 - q.y0));
          s = Color(s.r * t.r, s.g * t.g, s.b * t.b, s.a * t.a);
        }
        s = Color(Clamp01(s.r), Clamp01(s.g), Clamp01(s.b), Clamp01(s.a));
        if (q.blend == BlendMode::Alpha)
          dst = Color(s.r * s.a + dst.r * (1 - s.a), s.g * s.a + dst.g * (1 - s.a), s.b * s.a + dst.b * (1 - s.a), 1);
        else
          dst = Color(Clamp01(dst.r + s.r * s.a), Clamp01(dst.g + s.g * s.a), Clamp01(dst.b + s.b * s.a), 1);
      }
      if (edge) continue;
      const uint8_t* p = &rgba[(static_cast<size_t>(py) * w + px) * 4];
      const float want[3] = {dst.r * 255, dst.g * 255, dst.b * 255};
      bool ok = p[3] == 255;
      for (int k = 0; k < 3; ++k) ok = ok && std::fabs(p[k] - want[k]) <= 2.5f;
      ++checked;
      if (!ok && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << px << ", " << py << ") is " << int(p[0]) << " " << int(p[1]) << " "
                      << int(p[2]) << " " << int(p[3]) << ", wanted " << want[0] << " " << want[1] << " " << want[2];
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(checked, 450000);

  // The screenshot is the same picture, written when the engine shuts down.
  Engine::Shutdown();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, config_.screenshot.c_str()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> file(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, file.data(), 0, nullptr));
  EXPECT_EQ(image.width, 540u);
  EXPECT_EQ(image.height, 960u);
  EXPECT_TRUE(file == rgba);
}

TEST_F(SdlWindow, WindowSizeComesFromTheConfiguration) {
  config_.width = 300;
  config_.height = 400;
  if (!Start()) return;
  MakeCamera(Color(1, 1, 1, 1));
  Engine::RunFrame();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(Engine::backend().ReadFrame(rgba, w, h));
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(Screen::width, 300);
  EXPECT_EQ(Screen::height, 400);
  EXPECT_STREQ(SDL_GetWindowTitle(SDL_GL_GetCurrentWindow()), "DIDOVI");
}

// Draws a red text label and then an empty one in the overlay step.
class LabelDrawer : public Component {
 public:
  void OnOverlayDraw() override {
    Gui::label.textColor = {1, 0, 0, 1};
    Gui::Label("OVERLAY LINE");
    Gui::Label("");
  }
};

TEST_F(SdlWindow, OverlayLabelsArePaintedOverTheFrame) {
  if (!Start()) return;
  MakeCamera(Color(0, 0, 0, 1));
  Scene::CreateObject("labels")->AddComponent<LabelDrawer>();
  Engine::RunFrame();
  Engine::RunFrame();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(Engine::backend().ReadFrame(rgba, w, h));
  ASSERT_EQ(w, 540);
  // Red pixels per band of rows: the first label's line (10..32), the
  // empty second line (32..54), and the rest of the screen.
  int red[3] = {0, 0, 0}, other = 0;
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      const uint8_t* p = &rgba[(static_cast<size_t>(py) * w + px) * 4];
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      const bool reddish = p[1] == 0 && p[2] == 0;  // edges of the glyphs blend to dark red
      if (!reddish) {
        ++other;
        continue;
      }
      ++red[py < 32 ? 0 : py < 54 ? 1 : 2];
      EXPECT_TRUE(px >= 10 && py >= 10) << px << ", " << py;
    }
  EXPECT_GT(red[0], 300) << "the text";
  EXPECT_EQ(red[1], 0) << "an empty label paints nothing";
  EXPECT_EQ(red[2], 0);
  EXPECT_EQ(other, 0) << "only the label's colour, blended over black";
}

TEST_F(SdlWindow, PresentHoldsTheFrameRateTarget) {
  if (!Start()) return;
  MakeCamera(Color(0, 0, 0, 1));
  Time::targetFrameRate = 60;
  Engine::RunFrame();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 12; ++i) Engine::RunFrame();
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(took, 11.5 / 60);  // however fast the machine and its monitor
}

TEST_F(SdlWindow, ResizedWindowLetterboxesThePicture) {
  if (!Start()) return;
  MakeCamera(Color(0, 1, 0, 1));
  SDL_Window* win = SDL_GL_GetCurrentWindow();
  ASSERT_NE(win, nullptr);
  SDL_SetWindowSize(win, 1080, 960);
  int ww = 0, wh = 0;
  for (int i = 0; i < 100 && ww != 1080; ++i) {  // the X server answers in its own time
    Engine::RunFrame();
    SDL_GetWindowSize(win, &ww, &wh);
    if (ww != 1080) SDL_Delay(10);
  }
  if (ww != 1080) GTEST_SKIP() << "the window manager kept the window at " << ww << " x " << wh;
  Engine::RunFrame();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(Engine::backend().ReadFrame(rgba, w, h));
  ASSERT_EQ(w, 1080);
  ASSERT_EQ(h, 960);
  auto green = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 1]; };
  EXPECT_EQ(green(100, 480), 0);    // left bar
  EXPECT_EQ(green(980, 480), 0);    // right bar
  EXPECT_EQ(green(540, 480), 255);  // the picture, 540 wide in the middle
  EXPECT_EQ(green(272, 10), 255);
  EXPECT_EQ(green(807, 950), 255);
  EXPECT_EQ(green(267, 480), 0);
  EXPECT_EQ(green(812, 480), 0);

  // A click in the middle of the window is the middle of the game's screen.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 540;
  e.button.y = 240;
  SDL_PushEvent(&e);
  Engine::RunFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_NEAR(Input::GetTouch(0).position.x, 270, 1);
  EXPECT_NEAR(Input::GetTouch(0).position.y, 720, 1);
}

TEST_F(SdlWindow, CaptureScalesTheFrameIntoARenderTexture) {
  if (!Start()) return;
  MakeCamera(Color(0, 0, 1, 1));
  Quad(-270, 0, 270, 480, {1, 0, 0, 1}, BlendMode::Alpha, 0);  // top half red
  RenderTexture target(54, 96);
  Capture::RequestFrame(&target);
  Engine::RunFrame();
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(target.ReadPixels(rgba));
  ASSERT_EQ(rgba.size(), 54u * 96 * 4);
  auto px = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * 54 + x) * 4]; };
  EXPECT_EQ(px(27, 10)[0], 255);  // row 0 is the top: red
  EXPECT_EQ(px(27, 10)[2], 0);
  EXPECT_EQ(px(27, 85)[0], 0);    // bottom: blue
  EXPECT_EQ(px(27, 85)[2], 255);
  EXPECT_TRUE(target.pixels == rgba);  // the pixels are filled too, as headless does
  // Drawn with as a texture, the capture shows the right way up.
  Quad(-270, -480, 270, 480, {1, 1, 1, 1}, BlendMode::Alpha, 5, &target);
  Engine::RunFrame();
  int w = 0, h = 0;
  std::vector<uint8_t> frame;
  ASSERT_TRUE(Engine::backend().ReadFrame(frame, w, h));
  EXPECT_EQ(frame[(100 * 540 + 270) * 4 + 0], 255);
  EXPECT_EQ(frame[(860 * 540 + 270) * 4 + 2], 255);
  EXPECT_EQ(frame[(860 * 540 + 270) * 4 + 0], 0);
}

// ---------------------------------------------------------------------------
// Events through SDL's queue
// ---------------------------------------------------------------------------

struct AppEvents : Component {
  std::vector<std::string> seen;
  void OnPauseChange(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
  void OnFocusChange(bool focus) override { seen.push_back(focus ? "focus" : "blur"); }
};

void Push(Uint32 type, auto fill) {
  SDL_Event e{};
  e.type = type;
  fill(e);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

TEST_F(SdlWindow, PushedEventsBecomeTouchesKeysAndAppEvents) {
  if (!Start()) return;
  MakeCamera(Color(0, 0, 0, 1));
  Engine::RunFrame();  // the window's own first events (shown, focus) go by
  auto* app = Scene::CreateObject("app")->AddComponent<AppEvents>();
  Engine::RunFrame();
  app->seen.clear();

  Push(SDL_MOUSEBUTTONDOWN, [](SDL_Event& e) {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 200;
  });
  Engine::RunFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).id, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 760));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Push(SDL_MOUSEBUTTONUP, [](SDL_Event& e) {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 200;
  });
  Engine::RunFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Engine::RunFrame();
  EXPECT_EQ(Input::touchCount(), 0);

  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    Push(SDL_KEYDOWN, [key](SDL_Event& e) { e.key.keysym.sym = key; });
    Engine::RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape)) << SDL_GetKeyName(key);
    Push(SDL_KEYUP, [key](SDL_Event& e) { e.key.keysym.sym = key; });
    Engine::RunFrame();
    EXPECT_FALSE(Input::GetKey(Key::Escape)) << SDL_GetKeyName(key);
  }

  Push(SDL_WINDOWEVENT, [](SDL_Event& e) { e.window.event = SDL_WINDOWEVENT_MINIMIZED; });
  Engine::RunFrame();
  Push(SDL_WINDOWEVENT, [](SDL_Event& e) { e.window.event = SDL_WINDOWEVENT_RESTORED; });
  Push(SDL_WINDOWEVENT, [](SDL_Event& e) { e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; });
  Engine::RunFrame();
  Push(SDL_APP_WILLENTERBACKGROUND, [](SDL_Event&) {});
  Push(SDL_APP_DIDENTERBACKGROUND, [](SDL_Event&) {});
  Engine::RunFrame();
  EXPECT_EQ(app->seen, (std::vector<std::string>{"pause", "resume", "focus", "pause"}));

  EXPECT_FALSE(Engine::quit_requested());
  Push(SDL_QUIT, [](SDL_Event&) {});
  Engine::RunFrame();
  EXPECT_TRUE(Engine::quit_requested());
}

}  // namespace
}  // namespace engine
