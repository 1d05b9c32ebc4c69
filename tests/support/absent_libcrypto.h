// For the length of a scope, libcrypto "cannot be loaded": the crypto table
// opens a library that does not exist; the real one again afterwards.
#pragma once
#include "platform/crypto.h"

namespace didovi::test {

struct AbsentLibcrypto {
  static constexpr const char* kSoname = "libdidovi-absent.so.1";
  AbsentLibcrypto() { SetCryptoLibraryForTests(kSoname); }
  ~AbsentLibcrypto() { SetCryptoLibraryForTests(); }
  AbsentLibcrypto(const AbsentLibcrypto&) = delete;
  AbsentLibcrypto& operator=(const AbsentLibcrypto&) = delete;
};

}  // namespace didovi::test
