// shared_library.h - a shared library opened at run time.
//
// The program does not link the libraries it needs only now and then (libcurl
// for web requests, libcrypto for the cipher and the digest): a linked library
// and everything below it is loaded at every start, before the first frame, and
// stays in the global scope that every later symbol lookup searches, the GL
// driver's own included. Such a library is opened by its soname when it is
// first needed, with dlopen(RTLD_NOW | RTLD_LOCAL): every symbol resolved at
// once, none added to the global scope. Bind looks a function up into a typed
// function pointer.
//
//   SharedLibrary lib("libz.so.1");
//   decltype(&zlibVersion) version = nullptr;
//   lib.Bind(version, "zlibVersion");
//   if (!lib.ok()) log::Error(lib.error());  // "libz.so.1 could not be loaded: ..."
//
// A library opened is never closed: what was bound from it stays callable to
// the end of the process. One object is used by one thread at a time.
#pragma once
#include <string>

namespace engine {

class SharedLibrary {
 public:
  explicit SharedLibrary(const std::string& soname);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Sets `fn` to the library's function `name`, or to nullptr (and the
  // object is no longer ok) when the library is not open or has no such name.
  template <class Fn>
  void Bind(Fn*& fn, const char* name) {
    fn = reinterpret_cast<Fn*>(Symbol(name));
  }
  // The library is open and every Bind found its function.
  bool ok() const { return error_.empty(); }
  // The first failure: "<soname> could not be loaded: <dlerror()'s text>"; "" when none.
  const std::string& error() const { return error_; }

 private:
  void* Symbol(const char* name);
  void Failed();

  std::string soname_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace engine
