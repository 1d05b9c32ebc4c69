// singleton_component.h - scene components that exist once.
//
// A component type T that derives from SingletonComponent<T> is reached from
// anywhere through T::Instance(). The first T created registers itself in its
// creation step; a second one only writes an error line and stays
// unregistered. A registered component that goes away (its object destroyed
// and freed) leaves Instance() empty again.
//
// Callers do not test Instance() for absence, so the scene must hold every
// such component that is used: the scene builder checks them all at start-up
// with RequireSingleton<T>() (see game_scene.h).
#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/log.h"
#include "engine/scene.h"

namespace didovi {

// The simple name of a type: "AdManager" for Corvix::Ads::AdManager.
inline std::string SimpleTypeName(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  const size_t colon = name.rfind("::");
  if (colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}
template <class T>
std::string SimpleTypeName() {
  return SimpleTypeName(typeid(T));
}

template <class T>
class SingletonComponent : public engine::Component {
 public:
  ~SingletonComponent() override {
    if (instance_ == this) instance_ = nullptr;
  }

  // The registered component, or nullptr. A component whose object has been
  // destroyed counts as absent.
  static T* Instance() {
    if (instance_ == nullptr) return nullptr;
    const engine::SceneObject* obj = instance_->object();
    if (obj != nullptr && obj->destroyed()) return nullptr;
    return static_cast<T*>(instance_);
  }

  // Creation step; a subclass that overrides it calls it first.
  void OnCreated() override {
    if (Instance() == nullptr) {
      instance_ = this;
    } else {
      engine::log::Error("Singleton '" + SimpleTypeName<T>() + "' trying initialise twice!");
    }
  }

 private:
  static inline SingletonComponent* instance_ = nullptr;
};

}  // namespace didovi
