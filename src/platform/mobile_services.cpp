// mobile_services.cpp - the logging mobile-services layer (see mobile_services.h).
#include "platform/mobile_services.h"

#include "engine/log.h"

namespace didovi {

namespace {
bool g_initialized = false;
int g_init_count = 0;
}  // namespace

bool MobileServices::IsInitialized() { return g_initialized; }

void MobileServices::Init() {
  g_initialized = true;
  g_init_count += 1;
  engine::log::Info("Mobile services: initialised");
}

void MobileServices::SetupRecorder(Recorder& recorder, const RecorderSettings& settings) {
  recorder.settings = settings;
  recorder.recording = false;
  engine::log::Info("Mobile services: recorder set up (" + std::to_string(settings.width) + " wide, " +
                    std::to_string(settings.fps) + " fps, " + std::to_string(settings.buffer_seconds) +
                    " s)");
}

void MobileServices::StartRecording(Recorder& recorder) { recorder.recording = true; }

MobileServices::Clip MobileServices::StopRecording(Recorder& recorder) {
  recorder.recording = false;
  return Clip{};
}

bool MobileServices::IsRecording(const Recorder& recorder) { return recorder.recording; }

void MobileServices::ExportGif(const Clip& clip, const std::string& file_name, int loop, int quality,
                               std::function<void(float)> progress,
                               std::function<void(const std::string&)> done) {
  engine::log::Info("Mobile services: GIF export of \"" + file_name + "\" is not available here");
  if (progress) progress(1.0f);
  if (done) done(std::string());
}

void MobileServices::ShareText(const std::string& text) {
  engine::log::Info("Mobile services: share text \"" + text + "\"");
}

void MobileServices::ShareFile(const std::string& path, const std::string& text) {
  engine::log::Info("Mobile services: share file \"" + path + "\" with \"" + text + "\"");
}

int MobileServices::init_count() { return g_init_count; }

void MobileServices::Reset() {
  g_initialized = false;
  g_init_count = 0;
}

}  // namespace didovi
