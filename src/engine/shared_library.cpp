// shared_library.cpp - see shared_library.h.
#include "engine/shared_library.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(const std::string& soname) : soname_(soname) {
  handle_ = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) Failed();
}

void* SharedLibrary::Symbol(const char* name) {
  if (!handle_) return nullptr;
  ::dlerror();  // no earlier failure read for this one
  void* p = ::dlsym(handle_, name);
  if (!p && error_.empty()) Failed();
  return p;
}

void SharedLibrary::Failed() {
  const char* why = ::dlerror();
  error_ = soname_ + " could not be loaded: " + (why ? why : "no reason given");
}

}  // namespace engine
