// scene.cpp - the scene's object list and the steps over its components.
//
// Steps walk objects and components by index and re-read the sizes, so a
// step may create objects or add components: new ones take part from the
// next step on (their first-frame step waits for the next frame's start).
// Destroyed objects are skipped at once and freed by CollectDestroyed at
// the end of the frame.
#include "engine/scene.h"

#include <algorithm>

#include "engine/routine.h"

namespace engine {

namespace {
std::vector<std::unique_ptr<SceneObject>>& Objects() {
  static auto* v = [] {
    auto* p = new std::vector<std::unique_ptr<SceneObject>>();
    p->reserve(256);
    return p;
  }();
  return *v;
}

template <class F>
void ForEachLive(F&& f) {
  auto& objs = Objects();
  for (size_t i = 0; i < objs.size(); ++i) {
    SceneObject* o = objs[i].get();
    if (o->destroyed()) continue;
    const auto& comps = o->components();
    for (size_t j = 0; j < comps.size() && !o->destroyed(); ++j) f(comps[j].get());
  }
}
}  // namespace

Component::~Component() { StopAllRoutines(); }

SceneObject::~SceneObject() {
  // Stop every routine first: a routine may reach sibling components.
  for (auto& c : components_) c->StopAllRoutines();
  components_.clear();
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  raw->OnCreated();
  if (!destroyed_) raw->OnActivate();
}

SceneObject* Scene::CreateObject(std::string name) {
  auto& objs = Objects();
  objs.push_back(std::make_unique<SceneObject>(std::move(name)));
  return objs.back().get();
}

SceneObject* Scene::Find(std::string_view name) {
  for (auto& o : Objects())
    if (!o->destroyed() && o->name() == name) return o.get();
  return nullptr;
}

void Scene::Destroy(SceneObject* object) {
  if (!object || object->destroyed_) return;
  object->destroyed_ = true;
  for (auto& c : object->components_) c->StopAllRoutines();
}

void Scene::Clear() {
  auto& objs = Objects();
  for (auto& o : objs) Destroy(o.get());
  // Free in reverse creation order, so later objects (which may point at
  // earlier ones) go first.
  while (!objs.empty()) {
    std::unique_ptr<SceneObject> last = std::move(objs.back());
    objs.pop_back();
    last.reset();
  }
}

const std::vector<std::unique_ptr<SceneObject>>& Scene::objects() { return Objects(); }

void Scene::RunFirstFrameSteps() {
  ForEachLive([](Component* c) {
    if (c->first_frame_done_) return;
    c->first_frame_done_ = true;
    c->OnFirstFrame();
  });
}

void Scene::RunFrameSteps() {
  ForEachLive([](Component* c) { c->OnFrame(); });
}
void Scene::RunLateFrameSteps() {
  ForEachLive([](Component* c) { c->OnLateFrame(); });
}
void Scene::RunOverlaySteps() {
  ForEachLive([](Component* c) { c->OnOverlayDraw(); });
}
void Scene::BroadcastPause(bool paused) {
  ForEachLive([paused](Component* c) { c->OnPauseChange(paused); });
}
void Scene::BroadcastFocus(bool focus) {
  ForEachLive([focus](Component* c) { c->OnFocusChange(focus); });
}
void Scene::BroadcastQuitting() {
  ForEachLive([](Component* c) { c->OnQuitting(); });
}

void Scene::CollectDestroyed() {
  auto& objs = Objects();
  bool any = false;
  for (auto& o : objs) any |= o->destroyed();
  if (!any) return;
  // Pull the destroyed ones out first, then free them: a destructor may
  // create or destroy other objects.
  std::vector<std::unique_ptr<SceneObject>> dead;
  size_t w = 0;
  for (size_t i = 0; i < objs.size(); ++i) {
    if (objs[i]->destroyed()) {
      dead.push_back(std::move(objs[i]));
    } else {
      if (w != i) objs[w] = std::move(objs[i]);
      ++w;
    }
  }
  objs.resize(w);
  dead.clear();
}

}  // namespace engine
