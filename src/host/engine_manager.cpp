// engine_manager.cpp - start-up order, frame steps, pause and quit (see engine_manager.h).
#include "host/engine_manager.h"

#include <algorithm>

#include "core/qgame.h"
#include "draw/atlas.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/gui.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "host/engine_audio_layer.h"
#include "host/engine_camera.h"
#include "host/engine_render_layer.h"
#include "host/replay_preview.h"
#include "platform/giphy_upload.h"
#include "platform/mobile_services.h"
#include "platform/store_review.h"

namespace didovi {

namespace {
// The controller's scene drawing comes with its own module; until it is in
// the build, the host's call to it is skipped.
template <class G>
void DrawGame(G& game) {
  // The test works only inside a template: with G dependent, a missing Draw() makes the condition
  // false and the call is dropped, where in a plain function it would be a compile error.
  if constexpr (requires { game.Draw(); }) game.Draw();
}
}  // namespace

// Only stores its arguments; the scene is first searched in OnCreated. The layer objects are held
// as plain pointers and are not deleted here.
EngineManager::EngineManager(const SceneSettings& s, std::vector<engine::SceneObject*> layers)
    : render_layer(std::move(layers)), ipowerful(s.ipowerful), settings(s) {}

// Defined here, not in the header, because the unique_ptr members point to types the header only
// forward-declares, and destroying them needs the full definitions.
EngineManager::~EngineManager() { ShutdownReplay(); }

// ============================================================================
// Statics
// ============================================================================

void EngineManager::ApplyQualityLevel(int32_t level) {
  // A level of -1 turns into 4294967295 and matches no branch. Levels from 5 up match none either,
  // so the three statics keep whatever they held before.
  const uint32_t u = static_cast<uint32_t>(level);
  if (u <= 2) {
    itexture = 0;
    itexture_ui = 0;
    iparticles = 1;
  } else if (u == 3) {
    // Level 3 pairs the low atlas with the doubled multiplier for layer 0; only level 4 selects
    // the high atlas.
    itexture = 0;
    itexture_ui = 0;
    iparticles = 2;
  } else if (u == 4) {
    itexture = 1;
    itexture_ui = 1;
    iparticles = 2;
  }
}

// Needed between runs in one process, since an unmatched quality level would otherwise inherit the
// previous run's choice.
void EngineManager::ResetStatics() {
  itexture = 1;
  itexture_ui = 1;
  iparticles = 1;
  ratio = 0;
  for (auto& s : debug_strings) s.clear();
  debug_overlay = true;
}

void EngineManager::DebugOut(const std::string& s) {
  if (!debug_overlay) return;
  for (int i = NUM_DEBUG_STRINGS - 1; i > 0; --i) debug_strings[i] = debug_strings[i - 1];
  debug_strings[0] = s;
}

// ============================================================================
// Debug overlay
// ============================================================================

void EngineManager::OnOverlayDraw() {
  if (!debug_overlay) return;
  engine::Gui::label.textColor = {1, 0, 0, 1};
  for (const std::string& line : debug_strings) engine::Gui::Label(line);
}

// ============================================================================
// Start-up
// ============================================================================

bool EngineManager::Fail(const std::string& message) {
  // The stored message lacks the log's prefix. The false result lets StartGame leave with a single
  // return statement.
  startup_error = message;
  engine::log::Error("Start-up stopped: " + message);
  return false;
}

void EngineManager::OnCreated() {
  Corvix::Application::OnCreated();
  if (!MobileServices::IsInitialized()) MobileServices::Init();
  StoreReview::SetStorePage(QGame::STORE_PAGE_URL);  // what a review request opens on the desktop
  // After a failed start the screen's sleep time-out is left as it was.
  if (!StartGame()) return;
  engine::Screen::sleepTimeout = settings.sleep_timeout;
}

bool EngineManager::StartGame() {
  // 1-3. Frame rate, screen ratio, quality.
  engine::Time::targetFrameRate = settings.target_frame_rate;
  const float w = static_cast<float>(engine::Screen::width);
  const float h = static_cast<float>(engine::Screen::height);
  // Shorter over longer gives the same value in either orientation: 1080x1920 and 1920x1080 both
  // yield 0.5625. A screen reported as 0x0 gives 0 instead of a division by zero.
  ratio = std::max(w, h) > 0 ? std::min(w, h) / std::max(w, h) : 0;
  // Has to precede the layer and texture steps below, which read iparticles, itexture and
  // itexture_ui.
  ApplyQualityLevel(ipowerful);

  // 4-6. Collider, audio layer, camera: all needed before the controller.
  box = object()->GetComponent<engine::BoxCollider>();
  if (box == nullptr) return Fail("the host object \"" + object()->name() + "\" has no box collider");
  audio_layer = engine::Scene::Find("AudioLayer");
  if (audio_layer == nullptr) return Fail("the scene has no object \"AudioLayer\"");
  audio_layer_script = audio_layer->GetComponent<EngineAudioLayer>();
  if (audio_layer_script == nullptr) return Fail("\"AudioLayer\" has no EngineAudioLayer");
  main_camera = engine::Scene::Find("Main Camera");
  if (main_camera == nullptr) return Fail("the scene has no object \"Main Camera\"");
  camera_script = main_camera->GetComponent<EngineCamera>();
  if (camera_script == nullptr) return Fail("\"Main Camera\" has no EngineCamera");
  if (main_camera->GetComponent<engine::Camera>() == nullptr) return Fail("\"Main Camera\" has no Camera");
  if (render_layer.size() != 4) return Fail("the host needs 4 render layers, the scene gives " +
                                            std::to_string(render_layer.size()));
  // Checked before the controller is built, so the later loop can use each component without
  // testing it again.
  for (size_t i = 0; i < render_layer.size(); ++i) {
    if (render_layer[i] == nullptr || render_layer[i]->GetComponent<EngineRenderLayer>() == nullptr)
      return Fail("render layer " + std::to_string(i) + " has no EngineRenderLayer");
  }
  audio_layer_script->InitAudio();
  // Init also fills in the_camera, which is handed to the controller below as its pointer camera,
  // and it needs the ratio computed above.
  camera_script->Init(ratio);

  // 7-10. The controller.
  game = std::make_unique<QGame>(this, audio_layer_script);
  game->camera->engine_camera = camera_script;
  game->Initialize();
  game->debug_keys = engine::Engine::config().debug_keys;
  game->InitAtlasUVs();
  // Touches reach game space through the camera's ray against our collider.
  game->pointer_camera = camera_script->the_camera;
  game->pointer_box = box;
  // A back pointer without ownership; the controller belongs to the unique_ptr in this class.
  audio_layer_script->game = game.get();

  // 11-12. Render layers on queues 0, 1, 4, 3.
  num_render_layers = static_cast<int32_t>(render_layer.size());
  render_layer_script.assign(render_layer.size(), nullptr);
  for (int32_t i = 0; i < num_render_layers; ++i) {
    render_layer_script[i] = render_layer[i]->GetComponent<EngineRenderLayer>();
    // Quality levels 3 and 4 set iparticles to 2, so there layer 0 gets 2 and the other layers 1.
    const int multiplier = (i == 0 && iparticles >= 2) ? 2 : 1;
    render_layer_script[i]->InitRenderLayer(i, multiplier);
  }
  // Drawing order now differs from array order: index 2 comes after index 3. Textures and
  // InitDrawing still go by index.
  render_layer_script[2]->SetLayerDepth(4);

  // 13-15. Textures, recorder, drawing. Without its atlas the game would be
  // white boxes: start-up stops, naming the file.
  SetGameTextures();
  SetUITextures();
  // Both can be true when the game and interface layers use different resolutions; an atlas that
  // no layer uses may stay unloaded without stopping start-up.
  const bool wants_hi = itexture == 1 || itexture_ui == 1, wants_low = itexture == 0 || itexture_ui == 0;
  if ((wants_hi && texture_hi == nullptr) || (wants_low && texture_low == nullptr)) {
    const std::string& name = wants_hi && texture_hi == nullptr ? settings.texture_hi : settings.texture_low;
    return Fail("cannot load the atlas " + engine::Files::Join(engine::Resources::root(), name + ".png"));
  }
  // One of the wrong size would draw every sprite from the wrong place.
  for (const bool high : {true, false}) {
    const engine::Texture* tex = high ? texture_hi : texture_low;
    if (tex == nullptr || !(high ? wants_hi : wants_low)) continue;
    // An empty string means the size fits; otherwise the text becomes the end of the error
    // message.
    const std::string why = Atlas0SizeProblem(tex->width, tex->height, high);
    if (!why.empty())
      return Fail("the atlas " + engine::Files::Join(engine::Resources::root(),
                                                       (high ? settings.texture_hi : settings.texture_low) + ".png") +
                  " " + why);
  }
  InitRecorder();
  game->InitDrawing(render_layer_script[0], render_layer_script[1], render_layer_script[2], render_layer_script[3]);
  return true;
}

// The first layer to ask for an atlas loads it and later ones share the pointer. A failed load
// stays null, so the next request tries again. Values of tex other than 0 and 1 leave the layer's
// texture alone.
void EngineManager::SetTextureURL(EngineRenderLayer* url, int tex) {
  if (url == nullptr) return;
  if (tex == 1) {
    if (texture_hi == nullptr) texture_hi = engine::Resources::LoadTexture(settings.texture_hi);
    url->SetTexture(texture_hi);
  }
  if (tex == 0) {
    if (texture_low == nullptr) texture_low = engine::Resources::LoadTexture(settings.texture_low);
    url->SetTexture(texture_low);
  }
}

// Indexes render_layer_script unchecked, so it may run only once StartGame has filled that array.
void EngineManager::SetGameTextures() {
  SetTextureURL(render_layer_script[0], itexture);
  SetTextureURL(render_layer_script[1], itexture);
}

void EngineManager::SetUITextures() {
  SetTextureURL(render_layer_script[2], itexture_ui);
  SetTextureURL(render_layer_script[3], itexture_ui);
}

void EngineManager::LoadDefaultTextures() {
  SetGameTextures();
  SetUITextures();
}

// ============================================================================
// Frame steps
// ============================================================================

void EngineManager::OnFrame() {
  Corvix::Application::OnFrame();
  // Runs ahead of the game's step, and even when there is no game.
  GIFUpdate();
  if (game) game->Update();
}

void EngineManager::OnLateFrame() {
  if (!game) return;
  DrawGame(*game);
  // The position last set by UpdateCamera, shake offset included.
  const engine::Vec3 centre = camera_script->cam_position;
  for (EngineRenderLayer* layer : render_layer_script) {
    if (layer->mesh == nullptr) continue;
    layer->mesh->bounds.center = centre;
    // The box reaches 5000 units from the camera each way, far past the visible half height of at
    // most 735.875, so a layer is not culled by its bounds wherever its sprites lie.
    layer->mesh->bounds.size = engine::Vec3(MESH_BOUNDS_SIZE, MESH_BOUNDS_SIZE, MESH_BOUNDS_SIZE);
  }
  // Also reaches layers whose mesh is still null, which the loop above skips.
  for (EngineRenderLayer* layer : render_layer_script) layer->DrawFinal();
}

// ============================================================================
// Pause, focus, quit
// ============================================================================

void EngineManager::OnPauseChange(bool /*paused*/) {
  // Pause and resume alike: menu input rests for a few frames, and the game
  // is saved. A continue on offer stays on offer; the save keeps its score
  // open, so the next launch enters it should the app be killed meanwhile.
  if (!game) return;
  game->app_focus_counter = FOCUS_FRAMES;
  game->SaveToDevice(false);
}

void EngineManager::OnFocusChange(bool focus) {
  // Losing focus changes nothing here.
  if (focus && game) game->app_focus_counter = FOCUS_FRAMES;
}

void EngineManager::OnQuitting() {
  if (!game) return;
  // Must come before the save, so that the entered score is part of what is written. A pause, by
  // contrast, leaves the score open.
  game->EnterScoreBeforeLeaving();
  game->SaveToDevice(false);
}

}  // namespace didovi
