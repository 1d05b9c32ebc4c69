// engine_manager.h - the game's root scene component.
//
// EngineManager is the one object through which the engine drives the game.
// Its creation step builds everything in a fixed order:
//
//   session base (first-start flag) -> mobile services -> StartGame:
//     frame-rate 60, screen ratio, quality level -> atlas resolution and
//     layer-0 capacity -> audio layer (effects, 30 sources, music) ->
//     camera (the controller reads its HEIGHT and WIDTH) -> QGame ->
//     Initialize, atlas UVs -> four render layers on queues 0, 1, 4, 3
//     (the replay preview above the interface) -> atlas textures ->
//     the controller binds the layers
//   -> screen sleep time-out 180 s.
//
// Every frame: session heartbeat, QGame::Update; after all frame steps:
// QGame::Draw fills the layers, each layer's mesh bounds are centred on the
// camera, and every layer hands its arrays to its mesh. Pause and resume
// both set the controller's focus counter to 5 and save; gaining focus sets
// the counter without saving; quitting saves.
//
// The overlay step draws the 15 debug lines (DebugOut pushes a line in at
// the top) as red labels of the engine's overlay while debug_overlay is set.
//
// The scene objects it needs ("AudioLayer", "Main Camera", four layer
// objects, a box collider on its own object) are checked at creation: a
// missing one stops start-up with a clear message in startup_error.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/capture.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "host/scene_settings.h"
#include "platform/mobile_services.h"
#include "services/app/application.h"

namespace didovi {

class QGame;
class EngineAudioLayer;
class EngineCamera;
class EngineRenderLayer;
class GiphyUploader;
class ReplayPreview;

class EngineManager : public Corvix::Application {
 public:
  static constexpr int NUM_DEBUG_STRINGS = 15;
  static constexpr float MESH_BOUNDS_SIZE = 10000;
  static constexpr int FOCUS_FRAMES = 5;

  EngineManager(const SceneSettings& settings, std::vector<engine::SceneObject*> layers);
  ~EngineManager() override;

  // ---- scene settings ----
  std::vector<engine::SceneObject*> render_layer;
  // The atlas at high and low resolution, loaded (by the names in the
  // settings) when a layer is first bound to it: a start-up reads only the
  // atlas its quality level uses.
  engine::Texture* texture_hi = nullptr;
  engine::Texture* texture_low = nullptr;
  int32_t ipowerful = 4;
  SceneSettings settings;

  // ---- set at start-up ----
  std::unique_ptr<QGame> game;
  int32_t num_render_layers = 0;
  std::vector<EngineRenderLayer*> render_layer_script;
  engine::SceneObject* audio_layer = nullptr;
  EngineAudioLayer* audio_layer_script = nullptr;
  engine::SceneObject* main_camera = nullptr;
  EngineCamera* camera_script = nullptr;
  engine::BoxCollider* box = nullptr;
  std::string startup_error;  // empty when start-up went through

  // ---- statics, one set for the app ----
  static inline int32_t itexture = 1;     // layers 0 and 1: 1 high, 0 low, else unset
  static inline int32_t itexture_ui = 1;  // layers 2 and 3
  static inline int32_t iparticles = 1;   // 2 or more doubles layer 0's size step
  static inline float ratio = 0;          // shorter screen side / longer
  static inline int32_t TEXTURE_MIN = 0, TEXTURE_MAX = 1, TEXTURE_MAX_UI = 1;
  static inline std::string debug_strings[NUM_DEBUG_STRINGS];
  static inline bool debug_overlay = true;

  // The quality table: the level sets itexture, itexture_ui and iparticles.
  // The comparison is unsigned, so a negative level changes nothing.
  static void ApplyQualityLevel(int32_t level);
  // Puts the statics back to their values before start-up (tests).
  static void ResetStatics();
  static void DebugOut(const std::string& s);

  // ---- engine steps ----
  void OnCreated() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnPauseChange(bool paused) override;  // pause and resume alike
  void OnFocusChange(bool focus) override;
  void OnQuitting() override;
  // While debug_overlay is set: the debug lines as red labels, top to bottom.
  void OnOverlayDraw() override;

  // ---- replay recorder (engine_manager_gif.cpp) ----
  // Recording starts when the player releases a block and keeps rolling;
  // a stop is requested once the board has settled (and at game over). When
  // the stop comes due the clip is kept; a release while a stop is pending
  // throws the recording away and restarts it two frames later, so the kept
  // clip always shows the last move that was followed by a quiet board.
  // The export runs on its own thread; its progress, completion or failure
  // come back on the main thread. A finished file is copied to the gallery.
  MobileServices::Recorder gif_recorder;
  MobileServices::Clip gif_clip;
  bool has_gif_clip = false;
  int32_t gif_last_frame_count = 0;
  float stop_delay = 0;
  bool start_delayed = false;
  int32_t start_delay_frames = 0;
  int32_t gif_progress = 0;
  bool gif_export_complete = false;
  std::string gif_path;
  std::string gif_export_error;    // why the last export failed ("" when it did not)
  std::string gif_gallery_path;    // the last gallery copy ("" when it failed)
  std::string giphy_url;
  bool gif_upload_complete = false, gif_upload_error = false;
  std::string gif_upload_err_msg;
  std::unique_ptr<ReplayPreview> gif_preview;   // the kept clip, frame by frame, for the preview
  std::unique_ptr<GiphyUploader> giphy;         // the upload client (nothing calls it)
  GifFrameSource* gif_frame_source = nullptr;   // tests: pictures of their own; nullptr = the engine's capture
  engine::Texture screenshot_texture;           // the controller's ss_tex

  void InitRecorder();
  void StartRecording();
  void StopRecording(float delay);
  void GIFUpdate();
  void StopRecordingNow();
  bool CanShareGIF() const;
  void ExportRecording();
  void OnGifExportProgress(float progress);
  void OnGifExportCompleted(const std::string& path);
  void OnGifExportFailed(const std::string& error);
  // "DIDOVI_<month>_<day>_<hour>_<second>" from a local date and time.
  static std::string ExportFileName(const engine::DateTime& local);
  // Uploads of the exported file (gif_path) to the GIF hosting service, with
  // the beta key (the service's public one, a setting) or with the account's
  // user name and production key (settings too); `content` is the upload's
  // tags. Progress goes to gif_progress like the export's.
  void UploadToGiphyWithBetaKey(const std::string& content);
  void UploadToGiphyWithProductionKey(const std::string& content);
  void OnGiphyUploadProgress(float progress);
  void OnGiphyUploadCompleted(const std::string& url);
  void OnGiphyUploadFailed(const std::string& error);
  // Waits for the end of the frame, then captures the box (centre x, y,
  // half sizes w, h, interface units) of the screen into screenshot_texture.
  engine::Routine CRTakeScreenshot(float x, float y, float w, float h);
  // The box in screen pixels, bottom-left origin, clamped to the screen.
  static engine::ScreenRect ScreenshotRect(float x, float y, float w, float h);

  bool StartGame();
  void SetGameTextures();
  void SetUITextures();
  void SetTextureURL(EngineRenderLayer* url, int tex);
  void LoadDefaultTextures();

 private:
  bool Fail(const std::string& message);
  void ShutdownReplay();
};

}  // namespace didovi
