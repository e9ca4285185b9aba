// Key schedule and stream of the traditional PKWARE encryption.
#include "zip_cipher.h"

#include <zlib.h>

namespace APP_CFG::Zip::detail {

namespace {

uint32_t CrcByte(uint32_t crc, unsigned char b) {
  // One table step of the byte-wise CRC-32 update, with no initial or final inversion.
  static const z_crc_t* const table = get_crc_table();
  return uint32_t(table[(crc ^ b) & 0xFF]) ^ (crc >> 8);
}

}  // namespace

ZipCipher::ZipCipher(const char* password) {
  // A null password is treated as empty, which leaves the keys at their starting values.
  for (const char* p = password; p && *p; ++p) Update(static_cast<unsigned char>(*p));
}

void ZipCipher::Update(unsigned char plain) {
  keys_[0] = CrcByte(keys_[0], plain);
  keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
  keys_[2] = CrcByte(keys_[2], uint8_t(keys_[1] >> 24));
}

void ZipCipher::Encrypt(unsigned char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const unsigned char plain = data[i];
    // Both directions stir the keys with the plain byte: Encrypt with the input byte and Decrypt
    // with the byte it recovers, so the two sides stay in step.
    data[i] = plain ^ StreamByte();
    Update(plain);
  }
}

void ZipCipher::Decrypt(unsigned char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    data[i] ^= StreamByte();
    Update(data[i]);
  }
}

}  // namespace APP_CFG::Zip::detail
