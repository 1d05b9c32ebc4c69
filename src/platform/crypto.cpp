// crypto.cpp - see crypto.h.
#include "platform/crypto.h"

#include <mutex>
#include <optional>

#include "engine/shared_library.h"

namespace didovi {
namespace {

// Loads libcrypto and binds its functions into one table that Crypto() hands out; the soname, the
// outcome and the error text live in one shared state behind a mutex.
constexpr const char* kCryptoLibrary = "libcrypto.so.3";

struct Loaded {
  std::mutex mu;
  std::string soname = kCryptoLibrary;
  bool tried = false;
  std::optional<CryptoApi> api;
  std::string error;
};

Loaded& State() {
  static Loaded* s = new Loaded();  // lives for the program, as the library does
  return *s;
}

}  // namespace

const CryptoApi* Crypto(std::string* error) {
  Loaded& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.tried) {
    // A failed load counts too: later calls repeat the stored error without opening the library
    // again.
    s.tried = true;
    engine::SharedLibrary lib(s.soname);
    CryptoApi c{};
#define DIDOVI_CRYPTO_BIND(name) lib.Bind(c.name, "EVP_" #name);
    DIDOVI_CRYPTO_FUNCTIONS(DIDOVI_CRYPTO_BIND)
#undef DIDOVI_CRYPTO_BIND
    if (lib.ok())
      s.api = c;
    else
      s.error = lib.error();
  }
  if (!s.api && error) *error = s.error;
  return s.api ? &*s.api : nullptr;
}

void SetCryptoLibraryForTests(std::string soname) {
  Loaded& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  s.soname = std::move(soname);
  s.tried = false;
  // Pointers that Crypto() returned earlier lead into this table and must not be used after the
  // reset.
  s.api.reset();
  s.error.clear();
}

}  // namespace didovi
