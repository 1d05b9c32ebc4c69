// scene.h - scene objects and components.
//
// A scene is a flat list of named objects; each object holds components in
// the order they were added and a local position (its transform). Game code
// derives from Component and overrides the steps it needs. The engine calls
// the steps in this order:
//
//   OnCreated, OnActivate   right when the component is added (all creation and
//                           enable steps therefore run before any first-frame step)
//   OnFirstFrame            once, at the start of the first frame the component lives in
//   OnFrame                 every frame
//   OnLateFrame             every frame, after all frame steps, routines and tasks
//   OnOverlayDraw           every frame, after rendering (immediate-mode overlay)
//   OnPauseChange(paused)   the app went to the background (true) or came back (false)
//   OnFocusChange(focus)    the window gained or lost focus
//   OnQuitting              once, when the app quits
//
// Steps run over objects in creation order, components in the order added.
// Destroying an object stops its components' routines and calls no more steps.
#pragma once
#include <coroutine>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/types.h"

namespace engine {

class SceneObject;
class Routine;

class Component {
 public:
  virtual ~Component();

  virtual void OnCreated() {}
  virtual void OnActivate() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnOverlayDraw() {}
  virtual void OnPauseChange(bool paused) {}
  virtual void OnFocusChange(bool focus) {}
  virtual void OnQuitting() {}

  SceneObject* object() const { return object_; }

  // Starts a routine owned by this component: it runs synchronously up to
  // its first wait and is stopped when the owner's object is destroyed.
  void StartRoutine(Routine routine);
  // Stops every routine this component started.
  void StopAllRoutines();

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Routine;
  SceneObject* object_ = nullptr;
  bool first_frame_done_ = false;
  std::vector<std::coroutine_handle<>> routines_;  // running routines this component owns
};

class SceneObject {
 public:
  explicit SceneObject(std::string name) : name_(std::move(name)) {}
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }

  // Local position of the object's transform.
  Vec3 position{};

  // Adds a component, runs its OnCreated and OnActivate, and returns it.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }

  // The first component of type T (or derived from T), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  bool destroyed() const { return destroyed_; }

 private:
  friend class Scene;
  void Attach(std::unique_ptr<Component> c);
  std::string name_;
  std::vector<std::unique_ptr<Component>> components_;
  bool destroyed_ = false;
};

class Scene {
 public:
  // Creates an object at the end of the scene's list.
  static SceneObject* CreateObject(std::string name);
  // The first object of that name, or nullptr.
  static SceneObject* Find(std::string_view name);
  // Marks the object destroyed (its routines stop now); it is freed at the end of the frame.
  static void Destroy(SceneObject* object);
  // Destroys every object at once (tests, shutdown).
  static void Clear();
  static const std::vector<std::unique_ptr<SceneObject>>& objects();

  // Engine side: run one step over every live component.
  static void RunFirstFrameSteps();
  static void RunFrameSteps();
  static void RunLateFrameSteps();
  static void RunOverlaySteps();
  static void BroadcastPause(bool paused);
  static void BroadcastFocus(bool focus);
  static void BroadcastQuitting();
  static void CollectDestroyed();
};

}  // namespace engine
