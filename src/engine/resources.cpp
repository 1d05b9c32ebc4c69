// resources.cpp - cached loading from the resource folder.
//
// Every path is looked up once: the result (an object or "missing") is
// cached, so a missing resource is logged once, not every time it is asked for.
// Clips read ahead are held by the worker's batch until the next
// LoadAudioClip joins it and moves them into the cache; the cache itself is
// only ever touched on the caller's thread.
#include "engine/resources.h"

#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/render.h"

namespace engine {

namespace {
std::string g_root = "resources";
std::map<std::string, std::unique_ptr<Texture>> g_textures;
std::map<std::string, std::unique_ptr<AudioClip>> g_clips;
std::map<std::string, std::unique_ptr<std::string>> g_texts;

// Clips being read on a worker: it writes only `clips`, which are read after
// joining it.
struct ClipBatch {
  std::thread worker;
  std::vector<std::pair<std::string, std::string>> paths;  // resource path, file
  std::vector<std::unique_ptr<AudioClip>> clips;           // one per path, null when unreadable
  ~ClipBatch() {
    if (worker.joinable()) worker.join();
  }
};
std::unique_ptr<ClipBatch> g_clips_ahead;

// Waits for the clips read ahead, if any, and caches them.
void TakeClipsAhead() {
  if (!g_clips_ahead) return;
  std::unique_ptr<ClipBatch> batch = std::move(g_clips_ahead);
  batch->worker.join();
  for (size_t i = 0; i < batch->paths.size(); ++i) {
    std::unique_ptr<AudioClip>& clip = batch->clips[i];
    if (clip) clip->name = batch->paths[i].first;
    g_clips.emplace(batch->paths[i].first, std::move(clip));
  }
}

// Keeps resource paths inside the root: no absolute paths, no "..".
bool SafePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return false;
  size_t i = 0;
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    if (path.compare(i, slash - i, "..") == 0 && slash - i == 2) return false;
    i = slash + 1;
  }
  return true;
}
}  // namespace

void Resources::SetRoot(const std::string& folder) {
  g_root = folder;
  ClearCache();
}
const std::string& Resources::root() { return g_root; }

Texture* Resources::LoadTexture(const std::string& path) {
  auto it = g_textures.find(path);
  if (it != g_textures.end()) return it->second.get();
  std::unique_ptr<Texture> tex;
  const std::string file = Files::Join(g_root, path + ".png");
  if (!SafePath(path)) {
    log::Error("resources: bad texture path \"" + path + "\"");
  } else if (!Files::Exists(file)) {
    log::Warning("resources: no texture \"" + path + "\" (" + file + ")");
  } else {
    tex = Texture::OpenPng(file);  // decoded when a backend first shows it
    if (tex) tex->name = path;
  }
  Texture* raw = tex.get();
  g_textures.emplace(path, std::move(tex));
  return raw;
}

AudioClip* Resources::LoadAudioClip(const std::string& path) {
  TakeClipsAhead();
  auto it = g_clips.find(path);
  if (it != g_clips.end()) return it->second.get();
  std::unique_ptr<AudioClip> clip;
  const std::string file = Files::Join(g_root, path + ".wav");
  if (!SafePath(path)) {
    log::Error("resources: bad clip path \"" + path + "\"");
  } else if (!Files::Exists(file)) {
    log::Warning("resources: no audio clip \"" + path + "\" (" + file + ")");
  } else {
    clip = AudioClip::LoadWav(file);
    if (clip) clip->name = path;
  }
  AudioClip* raw = clip.get();
  g_clips.emplace(path, std::move(clip));
  return raw;
}

void Resources::LoadAudioClipsAhead(const std::vector<std::string>& paths) {
  TakeClipsAhead();
  auto batch = std::make_unique<ClipBatch>();
  for (const std::string& path : paths) {
    const std::string file = Files::Join(g_root, path + ".wav");
    if (g_clips.count(path) || !SafePath(path) || !Files::Exists(file)) continue;
    bool listed = false;
    for (const auto& p : batch->paths) listed = listed || p.first == path;
    if (!listed) batch->paths.emplace_back(path, file);
  }
  if (batch->paths.empty()) return;
  batch->clips.resize(batch->paths.size());
  ClipBatch* b = batch.get();
  b->worker = std::thread([b] {
    for (size_t i = 0; i < b->paths.size(); ++i) b->clips[i] = AudioClip::LoadWav(b->paths[i].second);
  });
  g_clips_ahead = std::move(batch);
}

const std::string* Resources::LoadText(const std::string& path) {
  auto it = g_texts.find(path);
  if (it != g_texts.end()) return it->second.get();
  std::unique_ptr<std::string> text;
  if (!SafePath(path)) {
    log::Error("resources: bad text path \"" + path + "\"");
  } else {
    for (const char* ext : {".json", ".txt", ""}) {
      std::string body;
      if (Files::ReadAll(Files::Join(g_root, path + ext), body)) {
        text = std::make_unique<std::string>(std::move(body));
        break;
      }
    }
    if (!text) log::Warning("resources: no text \"" + path + "\" in " + g_root);
  }
  const std::string* raw = text.get();
  g_texts.emplace(path, std::move(text));
  return raw;
}

void Resources::ClearCache() {
  TakeClipsAhead();  // the worker is done before what it read is dropped
  g_textures.clear();
  g_clips.clear();
  g_texts.clear();
}

}  // namespace engine
