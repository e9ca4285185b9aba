// SWF::GetFlashInfo: the fixed header of an SWF movie file (plain "FWS",
// zlib-compressed "CWS" or LZMA-compressed "ZWS"): format version, stored file
// length, whether the body is compressed, and the stage size in pixels.
#pragma once

#include <cstdint>

namespace SWF {

// Returns 1 when the file starts with an SWF signature, else 0 with no output
// written. Every output pointer may be null. `compressed` is 1 for "CWS" and
// "ZWS" movies. A file cut short or a damaged compressed body is not an error:
// the missing bytes read as zero. Paths hold one wchar_t per character; the
// char16_t form takes UTF-16, as the mixer's parameter record stores paths;
// the char form takes the file name's bytes as the system does, so any Linux
// file name can be read.
int GetFlashInfo(const wchar_t* path, uint32_t* version, uint32_t* length, uint32_t* width, uint32_t* height,
                 int32_t* compressed);
int GetFlashInfo(const char* path, uint32_t* version, uint32_t* length, uint32_t* width, uint32_t* height,
                 int32_t* compressed);
int GetFlashInfo(const char16_t* path, uint32_t* version, uint32_t* length, uint32_t* width, uint32_t* height,
                 int32_t* compressed);

}  // namespace SWF
