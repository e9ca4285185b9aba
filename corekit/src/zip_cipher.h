// The traditional PKWARE encryption: three 32-bit keys stirred by every
// plain byte, producing one key-stream byte at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace APP_CFG::Zip::detail {

class ZipCipher {
 public:
  // Starts the keys and stirs in every byte of the password.
  explicit ZipCipher(const char* password);
  void Encrypt(unsigned char* data, size_t size);
  void Decrypt(unsigned char* data, size_t size);

 private:
  void Update(unsigned char plain);
  unsigned char StreamByte() const {
    const uint32_t t = (keys_[2] | 2) & 0xFFFF;
    return uint8_t((t * (t ^ 1)) >> 8);
  }
  uint32_t keys_[3] = {0x12345678, 0x23456789, 0x34567890};
};

}  // namespace APP_CFG::Zip::detail
