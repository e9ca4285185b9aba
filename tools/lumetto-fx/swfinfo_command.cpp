// lumetto-fx swfinfo: the header of each movie, as GetFlashInfo reads it.
#include <cstdio>

#include "commands.h"
#include "moviehost/flash_info.h"
#include "platform/utf.h"

namespace fx {

// Each file is reported on its own line and a bad file does not stop the loop, so every path in
// the list is tried.
int RunSwfInfo(const Options& o) {
  int status = 0;
  for (const std::string& path : o.files) {
    uint32_t version, length, width, height;
    int32_t compressed;
    const std::wstring wide = platform::ToWide(path);
    // GetFlashInfo takes a wide path, so the UTF-8 argument is converted first.
    if (SWF::GetFlashInfo(wide.c_str(), &version, &length, &width, &height, &compressed)) {
      // The columns are path, version, length, compressed flag, width and height, tab-separated;
      // compressed is signed and printed with %d.
      std::printf("%s\t%u\t%u\t%d\t%u\t%u\n", path.c_str(), version, length, compressed, width, height);
    } else {
      std::printf("%s\tnot an SWF file\n", path.c_str());
      // A refused file makes the whole run exit with 2, even if later files read well.
      status = 2;
    }
  }
  return status;
}

}  // namespace fx
