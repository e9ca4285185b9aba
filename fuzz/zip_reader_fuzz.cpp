// libFuzzer target: archive bytes in; every entry listed, looked up and
// extracted to memory in pieces. The first byte picks the password.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "corekit/zip.h"

using namespace APP_CFG::Zip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* password = (data[0] & 1) ? "pw" : nullptr;
  HZIP zip = OpenZip(data + 1, unsigned(size - 1), password);
  if (!zip) return 0;
  ZIPENTRY all;
  GetZipItem(zip, -1, &all);
  std::vector<unsigned char> piece(1 + (data[0] >> 1) * 97);
  for (int i = 0; i < all.index; ++i) {
    ZIPENTRY e;
    if (GetZipItem(zip, i, &e) != kOk) continue;
    int found = -1;
    FindZipItem(zip, e.name, 1, &found, nullptr);
    Result r;
    do r = UnzipItem(zip, i, piece.data(), unsigned(piece.size()));
    while (r == kMore);
  }
  CloseZip(zip);
  return 0;
}
