// aes.h - AES-256-CBC deciphering (OpenSSL).
//
// Used for data the game downloads enciphered: a 32-byte key, a 16-byte
// initialisation vector, PKCS7 padding. A key or vector of another length, a
// body that is not a whole number of blocks, bad padding, or a libcrypto that
// cannot be loaded (platform/crypto.h) is an error (the message says which);
// nothing is returned then.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace didovi {

class Aes {
 public:
  static constexpr size_t KeyBytes = 32;
  static constexpr size_t IvBytes = 16;

  static bool Decipher256Cbc(const std::vector<uint8_t>& key, const std::vector<uint8_t>& iv,
                             std::string_view cipher, std::string* plain, std::string* error);
  // The reverse, for tests and tools that make enciphered files.
  static bool Encipher256Cbc(const std::vector<uint8_t>& key, const std::vector<uint8_t>& iv,
                             std::string_view plain, std::string* cipher, std::string* error);
};

}  // namespace didovi
