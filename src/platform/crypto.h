// crypto.h - OpenSSL's libcrypto, loaded on first use.
//
// The cipher (aes.h) and the downloader's digest are used rarely, so the
// program does not link libcrypto: the first call of Crypto() opens
// libcrypto.so.3 (engine/shared_library.h) and binds the functions below,
// once for the process; later calls hand out the same table. When the library
// cannot be loaded, every call says why, and the callers fail what they were
// doing. Any thread.
#pragma once
#include <openssl/evp.h>

#include <string>

namespace didovi {

// The functions bound, by their names without "EVP_".
#define DIDOVI_CRYPTO_FUNCTIONS(X)                                                                       \
  X(CIPHER_CTX_new) X(CIPHER_CTX_free) X(CipherInit_ex) X(CipherUpdate) X(CipherFinal_ex) X(aes_256_cbc) \
  X(Digest) X(sha256)

struct CryptoApi {
#define DIDOVI_CRYPTO_FIELD(name) decltype(&EVP_##name) name;
  DIDOVI_CRYPTO_FUNCTIONS(DIDOVI_CRYPTO_FIELD)
#undef DIDOVI_CRYPTO_FIELD
};

// The table; nullptr when libcrypto cannot be loaded, with *error (when
// given) set to "libcrypto.so.3 could not be loaded: <the loader's reason>".
const CryptoApi* Crypto(std::string* error = nullptr);

// For tests: the next use opens `soname` instead of libcrypto.so.3; what was
// loaded is forgotten (the default soname again: libcrypto afresh).
void SetCryptoLibraryForTests(std::string soname = "libcrypto.so.3");

}  // namespace didovi
