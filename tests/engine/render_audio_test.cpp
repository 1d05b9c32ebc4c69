// Rendering order, camera rays against box colliders, audio in virtual time,
// WAV and PNG reading, resources and the device's answers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <png.h>

#include "engine/audio.h"
#include "engine/backend.h"
#include "engine/capture.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

TEST_F(EngineTest, CameraRayHitsTheBoxUnderTheTouch) {
  // A 540 x 960 screen, half height 480 world units: one pixel is one unit.
  auto* cam_obj = Scene::CreateObject("Main Camera");
  cam_obj->position = Vec3{0, 50, -250};
  auto* cam = cam_obj->AddComponent<Camera>();
  cam->orthographicSize = 480;
  EXPECT_FLOAT_EQ(cam->aspect, 540.0f / 960.0f);
  auto* root = Scene::CreateObject("Root");
  auto* box = root->AddComponent<BoxCollider>();
  box->size = Vec3{400, 600, 1};
  const Ray centre = cam->ScreenPointToRay(Vec3{270, 480, 0});
  EXPECT_FLOAT_EQ(centre.origin.x, 0);
  EXPECT_FLOAT_EQ(centre.origin.y, 50);
  RaycastHit hit;
  ASSERT_TRUE(box->Raycast(cam->ScreenPointToRay(Vec3{370, 180, 0}), &hit, 1000));
  EXPECT_FLOAT_EQ(hit.point.x, 100);
  EXPECT_FLOAT_EQ(hit.point.y, -250);
  EXPECT_FLOAT_EQ(hit.point.z, -0.5f);
  EXPECT_FALSE(box->Raycast(cam->ScreenPointToRay(Vec3{10, 480, 0}), &hit, 1000));  // x = -260: outside
  EXPECT_FALSE(box->Raycast(cam->ScreenPointToRay(Vec3{270, 480, 0}), &hit, 100));   // too short
  const Vec2 back = cam->WorldToScreenPoint(Vec3{100, -250, 0});
  EXPECT_FLOAT_EQ(back.x, 370);
  EXPECT_FLOAT_EQ(back.y, 180);
  EXPECT_EQ(Camera::main(), cam);
}

TEST_F(EngineTest, RenderersAreHandedOverByQueueThenCreationOrder) {
  struct Spy : Backend {
    // Wraps the headless backend and records what Render got.
    std::unique_ptr<Backend> inner = CreateHeadlessBackend();
    std::vector<const MeshRenderer*> got;
    const char* name() const override { return "spy"; }
    bool Init(const EngineConfig& c, std::string* e) override { return inner->Init(c, e); }
    void Shutdown() override { inner->Shutdown(); }
    void PollEvents(std::vector<AppEvent>& ev) override { inner->PollEvents(ev); }
    void Render(const Camera* cam, const std::vector<MeshRenderer*>& s) override {
      got.assign(s.begin(), s.end());
      inner->Render(cam, s);
    }
    void ServeCaptures() override { inner->ServeCaptures(); }
    void Present(int fps) override { inner->Present(fps); }
    bool ReadFrame(std::vector<uint8_t>& p, int& w, int& h) override { return inner->ReadFrame(p, w, h); }
    bool ReadTexture(const RenderTexture& t, std::vector<uint8_t>& p) override { return inner->ReadTexture(t, p); }
    void ReleaseTexture(Texture& t) override { inner->ReleaseTexture(t); }
    AudioDevice& audio() override { return inner->audio(); }
  };
  Engine::Shutdown();
  auto spy_owned = std::make_unique<Spy>();
  Spy* spy = spy_owned.get();
  EngineConfig c;
  c.headless = true;
  c.data_dir = dir_;
  ASSERT_TRUE(Engine::Init(c, std::move(spy_owned), nullptr));
  Material m[4];
  const int queues[4] = {0, 1, 4, 3};
  MeshRenderer* r[4];
  for (int i = 0; i < 4; ++i) {
    auto* o = Scene::CreateObject("layer" + std::to_string(i));
    o->AddComponent<MeshFilter>();
    r[i] = o->AddComponent<MeshRenderer>();
    m[i].renderQueue = queues[i];
    r[i]->material = &m[i];
  }
  auto* extra = Scene::CreateObject("extra")->AddComponent<MeshRenderer>();
  extra->material = &m[1];  // same queue as layer 1, created later
  Frames(1);
  EXPECT_EQ(spy->got, (std::vector<const MeshRenderer*>{r[0], r[1], extra, r[3], r[2]}));
  r[3]->enabled = false;
  Frames(1);
  EXPECT_EQ(spy->got, (std::vector<const MeshRenderer*>{r[0], r[1], extra, r[2]}));
  EXPECT_FALSE(r[0]->filter()->mesh.vertices_dirty);  // "uploaded"
}

TEST_F(EngineTest, MeshCountsItsCalls) {
  Mesh mesh;
  const Vec3 v[4] = {};
  const uint16_t tri[6] = {0, 1, 3, 3, 1, 2};
  mesh.SetVertices(v, 4);
  mesh.SetVertices(v, 4);
  mesh.SetTriangles(tri, 6);
  mesh.Clear();
  EXPECT_EQ(mesh.calls.vertices, 2);
  EXPECT_EQ(mesh.calls.triangles, 1);
  EXPECT_EQ(mesh.calls.clear, 1);
  EXPECT_TRUE(mesh.vertices.empty());
}

TEST_F(EngineTest, SourcesPlayInVirtualTime) {
  AudioClip clip;
  clip.frequency = 1000;
  clip.data.assign(500, 0.0f);  // half a second
  auto* o = Scene::CreateObject("AudioLayer");
  auto* src = o->AddComponent<AudioSource>();
  auto* looped = o->AddComponent<AudioSource>();
  src->clip = looped->clip = &clip;
  looped->loop = true;
  src->pitch = 2;  // done after 0.25 s = 15 frames of 1/60 s
  src->Play();
  looped->Play();
  EXPECT_TRUE(src->isPlaying());
  Frames(14);
  EXPECT_TRUE(src->isPlaying());
  Frames(1);
  EXPECT_FALSE(src->isPlaying());
  Frames(60);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_LT(looped->timeSamples(), 500);
  looped->Stop();
  EXPECT_FALSE(looped->isPlaying());
  src->clip = nullptr;
  src->Play();
  EXPECT_FALSE(src->isPlaying());
}

void WriteWav(const std::string& path, int bits, int format, const std::vector<uint8_t>& data, int channels = 1) {
  auto u32 = [](std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i)); };
  auto u16 = [](std::string& s, uint16_t v) { s += static_cast<char>(v); s += static_cast<char>(v >> 8); };
  std::string s = "RIFF";
  u32(s, static_cast<uint32_t>(36 + data.size()));
  s += "WAVEfmt ";
  u32(s, 16);
  u16(s, static_cast<uint16_t>(format));
  u16(s, static_cast<uint16_t>(channels));
  u32(s, 22050);
  u32(s, static_cast<uint32_t>(22050 * channels * bits / 8));
  u16(s, static_cast<uint16_t>(channels * bits / 8));
  u16(s, static_cast<uint16_t>(bits));
  s += "data";
  u32(s, static_cast<uint32_t>(data.size()));
  s.append(data.begin(), data.end());
  std::ofstream(path, std::ios::binary) << s;
}

TEST_F(EngineTest, WavReaderTakesIntegerAndFloatSamples) {
  const std::string p = dir_ + "/a.wav";
  WriteWav(p, 16, 1, {0x00, 0x40, 0x00, 0xC0});  // 0.5, -0.5
  auto clip = AudioClip::LoadWav(p);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frequency, 22050);
  ASSERT_EQ(clip->samples(), 2);
  EXPECT_FLOAT_EQ(clip->data[0], 0.5f);
  EXPECT_FLOAT_EQ(clip->data[1], -0.5f);
  WriteWav(p, 8, 1, {0x80, 0xFF, 0x00, 0x40}, 2);
  clip = AudioClip::LoadWav(p);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), 2);
  EXPECT_FLOAT_EQ(clip->data[0], 0.0f);
  EXPECT_FLOAT_EQ(clip->data[2], -1.0f);
  WriteWav(p, 24, 1, {0x00, 0x00, 0x40});
  ASSERT_TRUE(clip = AudioClip::LoadWav(p));
  EXPECT_FLOAT_EQ(clip->data[0], 0.5f);
  WriteWav(p, 32, 3, {0x00, 0x00, 0x80, 0x3F});
  ASSERT_TRUE(clip = AudioClip::LoadWav(p));
  EXPECT_FLOAT_EQ(clip->data[0], 1.0f);
  // Broken files: a log line and nullptr.
  WriteWav(p, 12, 1, {0, 0});
  EXPECT_EQ(AudioClip::LoadWav(p), nullptr);
  std::ofstream(p, std::ios::binary) << "RIFF\x04\x00\x00\x00WAVE";
  EXPECT_EQ(AudioClip::LoadWav(p), nullptr);
  EXPECT_EQ(AudioClip::LoadWav(dir_ + "/missing.wav"), nullptr);
  EXPECT_TRUE(Logged("not a usable WAV file"));
}

TEST_F(EngineTest, ResourcesAreCachedAndMissingOnesGiveNullOnce) {
  std::filesystem::create_directories(dir_ + "/res/SoundFX");
  WriteWav(dir_ + "/res/SoundFX/alarm.wav", 16, 1, {0, 0});
  std::ofstream(dir_ + "/res/logger_settings.json") << "{}";
  Resources::SetRoot(dir_ + "/res");
  AudioClip* a = Resources::LoadAudioClip("SoundFX/alarm");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Resources::LoadAudioClip("SoundFX/alarm"), a);
  EXPECT_EQ(a->name, "SoundFX/alarm");
  log_.clear();
  EXPECT_EQ(Resources::LoadAudioClip("SoundFX/none"), nullptr);
  EXPECT_EQ(Resources::LoadAudioClip("SoundFX/none"), nullptr);
  EXPECT_EQ(log_.size(), 1u);
  ASSERT_NE(Resources::LoadText("logger_settings"), nullptr);
  EXPECT_EQ(*Resources::LoadText("logger_settings"), "{}");
  EXPECT_EQ(Resources::LoadTexture("../secret"), nullptr);
  EXPECT_EQ(Resources::LoadTexture("atlas_hi"), nullptr);
}

// A window run reads its clips on a worker while the window opens: the
// game then gets the same cached clips, and what could not be read ahead
// (missing, outside the folder, damaged) is refused as on the spot.
TEST_F(EngineTest, ClipsReadAheadAreTheClipsLoadedOnTheSpot) {
  std::filesystem::create_directories(dir_ + "/res/Music");
  WriteWav(dir_ + "/res/Music/menu.wav", 16, 1, {0x00, 0x40, 0x00, 0xC0});  // 0.5, -0.5
  WriteWav(dir_ + "/res/Music/broken.wav", 12, 1, {0, 0});
  Resources::SetRoot(dir_ + "/res");
  Resources::LoadAudioClipsAhead({"Music/menu", "Music/menu", "Music/broken", "Music/none", "../menu"});
  AudioClip* menu = Resources::LoadAudioClip("Music/menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->name, "Music/menu");
  ASSERT_EQ(menu->samples(), 2);
  EXPECT_FLOAT_EQ(menu->data[1], -0.5f);
  EXPECT_EQ(Resources::LoadAudioClip("Music/menu"), menu);
  EXPECT_TRUE(Logged("not a usable WAV file"));
  log_.clear();
  EXPECT_EQ(Resources::LoadAudioClip("Music/broken"), nullptr);
  EXPECT_TRUE(log_.empty()) << "refused once, when it was read";
  EXPECT_EQ(Resources::LoadAudioClip("Music/none"), nullptr);
  EXPECT_EQ(Resources::LoadAudioClip("../menu"), nullptr);
  EXPECT_EQ(log_.size(), 2u);

  // Read ahead and never asked for: dropped with the cache once the worker is done.
  Resources::LoadAudioClipsAhead({"Music/menu"});  // cached already: nothing to read
  Resources::SetRoot(dir_ + "/res");
  Resources::LoadAudioClipsAhead({"Music/menu"});
  Resources::ClearCache();
  AudioClip* again = Resources::LoadAudioClip("Music/menu");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->samples(), 2);
}

// Writes a w x h RGBA image, top row first, as a PNG file.
bool WriteRgbaPng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

TEST_F(EngineTest, PngLoadsAsRgbaTopRowFirst) {
  // 1 x 2 image: a red pixel above a half-transparent blue one.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 128};
  const std::string p = dir_ + "/t.png";
  ASSERT_TRUE(WriteRgbaPng(p, 1, 2, rgba));
  auto tex = Texture::LoadPng(p);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, 1);
  EXPECT_EQ(tex->height, 2);
  EXPECT_EQ(tex->pixels, rgba);
  std::ofstream(p) << "not a png";
  EXPECT_EQ(Texture::LoadPng(p), nullptr);
}

// A window run decodes its atlas on a worker while the window opens: the
// pixels are those of a decode on the spot, and a file changed between the
// header and the decode is refused as it is then.
TEST_F(EngineTest, PngDecodedAheadGivesTheSamePixelsAndTheSameRefusals) {
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 128};
  auto write = [&](const std::string& p, int w, int h) { ASSERT_TRUE(WriteRgbaPng(p, w, h, rgba)); };
  const std::string p = dir_ + "/ahead.png";
  write(p, 1, 2);
  auto tex = Texture::OpenPng(p);
  ASSERT_TRUE(tex);
  EXPECT_TRUE(tex->pixels.empty()) << "only the header is read at first";
  tex->DecodeAhead();
  EXPECT_TRUE(tex->EnsurePixels());
  EXPECT_EQ(tex->pixels, rgba);
  // The worker built the mip chain too, bottom row first: blue, red, then
  // their rounded mean.
  ASSERT_TRUE(tex->levels.Fits(1, 2));
  ASSERT_EQ(tex->levels.count, 2);
  EXPECT_EQ(std::vector<uint8_t>(tex->levels.bytes.begin(), tex->levels.bytes.end()),
            (std::vector<uint8_t>{0, 0, 255, 128, 255, 0, 0, 255, 128, 0, 128, 192}));
  tex->DecodeAhead();  // decoded already: nothing starts
  EXPECT_TRUE(tex->EnsurePixels());
  EXPECT_EQ(tex->pixels, rgba);

  auto changed = Texture::OpenPng(p);
  ASSERT_TRUE(changed);
  write(p, 2, 1);
  changed->DecodeAhead();
  EXPECT_FALSE(changed->EnsurePixels()) << "the file no longer has the size its header gave";
  EXPECT_TRUE(changed->pixels.empty());

  auto unused = Texture::OpenPng(p);
  ASSERT_TRUE(unused);
  unused->DecodeAhead();
  unused.reset();  // dropped before it was shown: waits for its worker
}

// Once a backend holds its copy, a texture read from a file lets go of its
// pixels and decodes the file again when asked; pixels written into it by
// its user after that are theirs and stay. A texture made in memory keeps
// its pixels: they are its only copy.
TEST_F(EngineTest, ReleasedFilePixelsAreDecodedAgainOnDemand) {
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 128};
  const std::string p = dir_ + "/released.png";
  ASSERT_TRUE(WriteRgbaPng(p, 1, 2, rgba));
  auto tex = Texture::OpenPng(p);
  ASSERT_TRUE(tex);
  tex->ReleaseDecodedPixels();  // nothing decoded yet: nothing to let go of
  ASSERT_TRUE(tex->EnsurePixels());
  EXPECT_EQ(tex->pixels, rgba);
  tex->ReleaseDecodedPixels();
  EXPECT_TRUE(tex->pixels.empty());
  ASSERT_TRUE(tex->EnsurePixels());
  EXPECT_EQ(tex->pixels, rgba);

  tex->ReleaseDecodedPixels();
  tex->pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(tex->EnsurePixels());
  EXPECT_EQ(tex->pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  Texture made;
  made.width = made.height = 1;
  made.pixels = {9, 9, 9, 255};
  made.ReleaseDecodedPixels();
  EXPECT_EQ(made.pixels, (std::vector<uint8_t>{9, 9, 9, 255}));
}

TEST_F(EngineTest, CaptureServesPendingTargetsAtEndOfFrame) {
  RenderTexture target(4, 2);
  Capture::RequestFrame(&target);
  Capture::RequestFrame(&target);
  EXPECT_EQ(Capture::PendingCount(), 1);
  Frames(1);
  EXPECT_EQ(Capture::PendingCount(), 0);
  std::vector<uint8_t> px;
  ASSERT_TRUE(target.ReadPixels(px));
  ASSERT_EQ(px.size(), 4u * 2 * 4);
  EXPECT_EQ(px[3], 255);
  {
    RenderTexture gone(2, 2);
    Capture::RequestFrame(&gone);
  }
  EXPECT_EQ(Capture::PendingCount(), 0);  // a dead target leaves the list
}

TEST_F(EngineTest, DeviceAnswers) {
  const std::string id = Device::UniqueId();
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(id[14], '4');
  EXPECT_EQ(Device::UniqueId(), id);
  EXPECT_EQ(Prefs::GetString("engine.device_id"), id);
  Prefs::SetString("engine.device_id", "garbage");
  EXPECT_NE(Device::UniqueId(), "garbage");
  EXPECT_EQ(Device::AppVersion(), DIDOVI_VERSION);
  EXPECT_GE(Device::StartupMilliseconds(), 0);
  EXPECT_FALSE(Device::OperatingSystem().empty());
  std::string got = "unset";
  bool tracking = true;
  ASSERT_TRUE(Device::RequestAdvertisingIdentifier([&](const std::string& a, bool t, const std::string&) {
    got = a;
    tracking = t;
  }));
  EXPECT_EQ(got, "unset");  // not inline: in the routine phase
  Frames(1);
  EXPECT_EQ(got, "");
  EXPECT_FALSE(tracking);
}

TEST(DeviceLanguage, EnglishNameFromTheLocale) {
  const char* keep_all = std::getenv("LC_ALL");
  const std::string saved = keep_all ? keep_all : "";
  struct Case {
    const char* locale;
    const char* name;
  } cases[] = {{"de_DE.UTF-8", "German"}, {"C", "English"}, {"pt_BR", "Portuguese"}, {"xx_YY", "Unknown"}};
  for (const auto& c : cases) {
    ::setenv("LC_ALL", c.locale, 1);
    EXPECT_EQ(Device::Language(), c.name) << c.locale;
  }
  if (keep_all) ::setenv("LC_ALL", saved.c_str(), 1); else ::unsetenv("LC_ALL");
}

}  // namespace
