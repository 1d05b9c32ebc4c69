// aes.cpp - see aes.h.
#include "platform/aes.h"

#include <memory>

#include "platform/crypto.h"

namespace didovi {
namespace {

// Runs AES-256-CBC in either direction: Encipher256Cbc and Decipher256Cbc differ only in the flag
// they pass to Run. It checks the sizes, fetches the OpenSSL table through Crypto(), then does
// start, update and final in that order, and fills *out only once the final step has succeeded.
bool Run(bool encrypt, const std::vector<uint8_t>& key, const std::vector<uint8_t>& iv, std::string_view in,
         std::string* out, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (key.size() != Aes::KeyBytes) return fail("the key is not 32 bytes");
  if (iv.size() != Aes::IvBytes) return fail("the initialisation vector is not 16 bytes");
  // Only deciphering needs whole blocks; when enciphering, padding fills the last one.
  if (!encrypt && in.size() % 16 != 0) return fail("the enciphered text is not a whole number of blocks");
  std::string why;
  const CryptoApi* c = Crypto(&why);
  if (!c) return fail(why.c_str());
  std::unique_ptr<EVP_CIPHER_CTX, decltype(c->CIPHER_CTX_free)> ctx(c->CIPHER_CTX_new(), c->CIPHER_CTX_free);
  if (!ctx) return fail("no cipher context");
  if (c->CipherInit_ex(ctx.get(), c->aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    return fail("the cipher cannot start");
  // One spare block for the padding: 16 bytes of plain text encipher to 32, 16 from the update and
  // 16 from the final step.
  std::string result(in.size() + 16, '\0');
  int n = 0, tail = 0;
  auto* dst = reinterpret_cast<unsigned char*>(result.data());
  if (c->CipherUpdate(ctx.get(), dst, &n, reinterpret_cast<const unsigned char*>(in.data()),
                      static_cast<int>(in.size())) != 1)
    return fail("the text does not decipher");
  if (c->CipherFinal_ex(ctx.get(), dst + n, &tail) != 1) return fail("bad padding: wrong key or damaged text");
  // Deciphering drops the padding, so the length is what both steps wrote.
  result.resize(static_cast<size_t>(n + tail));
  *out = std::move(result);
  return true;
}

}  // namespace

bool Aes::Decipher256Cbc(const std::vector<uint8_t>& key, const std::vector<uint8_t>& iv, std::string_view cipher,
                         std::string* plain, std::string* error) {
  return Run(false, key, iv, cipher, plain, error);
}

bool Aes::Encipher256Cbc(const std::vector<uint8_t>& key, const std::vector<uint8_t>& iv, std::string_view plain,
                         std::string* cipher, std::string* error) {
  return Run(true, key, iv, plain, cipher, error);
}

}  // namespace didovi
