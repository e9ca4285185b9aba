// APP_CFG::Zip: reading and writing ZIP archives on disk, in memory or
// through an open file descriptor. Entries are stored or deflated (zlib raw
// deflate) and may be protected with the traditional PKWARE encryption.
// There is no Zip64: archives and entries stay below 4 GiB and 65535 entries.
//
// Every function except the open and create functions (which return null on
// failure) returns a Result: 0 for success, else one of the codes below,
// whose fixed texts ResultText gives. A null handle gives kArgs; a reader
// handle given to a writing function, or the reverse, gives kZipMode.
// Archive bytes are never trusted: damaged archives give kCorrupt, kFlate or
// kRead and never make a reader read outside the archive.
#pragma once

#include <cstdint>

#include "corekit/file_info.h"
#include "corekit/file_time.h"
#include "corekit/path.h"

namespace APP_CFG::Zip {

struct ZipHandle;
using HZIP = ZipHandle*;
using Result = uint32_t;

inline constexpr Result kOk = 0x0;
inline constexpr Result kNoDuplicate = 0x100;  // a file descriptor could not be duplicated
inline constexpr Result kNoFile = 0x200;       // a file could not be created or opened
inline constexpr Result kNoAlloc = 0x300;
inline constexpr Result kWrite = 0x400;
inline constexpr Result kNotFound = 0x500;  // no entry of that name
inline constexpr Result kMore = 0x600;      // more data remains: call again
inline constexpr Result kCorrupt = 0x700;
inline constexpr Result kRead = 0x800;
inline constexpr Result kPassword = 0x1000;  // missing or wrong password
inline constexpr Result kArgs = 0x10000;
inline constexpr Result kNotMemory = 0x20000;     // only a memory archive has memory to hand back
inline constexpr Result kMemorySize = 0x30000;    // the memory archive is full
inline constexpr Result kFailed = 0x40000;        // an earlier addition failed
inline constexpr Result kEnded = 0x50000;         // the archive has been ended
inline constexpr Result kMissize = 0x60000;       // a source gave fewer bytes than announced
inline constexpr Result kPartialUnzip = 0x70000;  // the entry is partly unzipped to memory
inline constexpr Result kZipMode = 0x80000;       // reader and writer mixed up
inline constexpr Result kNotInitialised = 0x1000000;
inline constexpr Result kSeek = 0x2000000;
inline constexpr Result kNoChange = 0x4000000;
inline constexpr Result kFlate = 0x5000000;  // the data do not decompress

// The fixed message of a result code ("unknown zip result code" for others).
const char* ResultText(Result code);

// One entry as GetZipItem and FindZipItem describe it.
struct ZIPENTRY {
  int32_t index = 0;             // for GetZipItem(-1): the number of entries
  wchar_t name[kMaxPath] = {};   // as stored, "/"-separated, made safe to extract
  uint32_t attr = 0;             // kAttr* bits of file_info.h
  FileTime atime, ctime, mtime;  // UTC
  int32_t comp_size = 0;         // stored bytes, with the 12-byte encryption header
  int32_t unc_size = 0;
};

// Reading. A null password reads only unencrypted entries; the handle keeps
// its own copy. OpenZip on memory reads the caller's bytes in place: they
// must outlive the handle. OpenZipHandle duplicates fd (the caller keeps
// its own) and needs a descriptor that can be positioned.
HZIP OpenZip(const wchar_t* path, const char* password);
HZIP OpenZip(const void* buffer, unsigned int length, const char* password);
HZIP OpenZipHandle(int fd, const char* password);

// index -1 fills only the entry count; 0..count-1 fill the entry.
Result GetZipItem(HZIP zip, int index, ZIPENTRY* entry);
Result FindZipItem(HZIP zip, const wchar_t* name, int ignore_case, int* index, ZIPENTRY* entry);

// Extracts to a file: a relative path goes under the base folder, parent
// folders are made as needed, and a folder entry makes the folder. On
// failure no partial file is left behind.
Result UnzipItem(HZIP zip, int index, const wchar_t* path);
// Extracts to an open descriptor, written from its current position.
Result UnzipItemHandle(HZIP zip, int index, int fd);
// Extracts into memory in pieces of at most `length` bytes: kMore while data
// remain (call again with the same index), kOk with the last piece.
Result UnzipItem(HZIP zip, int index, void* buffer, unsigned int length);
// The folder relative extraction paths go under (initially the current one).
Result SetUnzipBaseDir(HZIP zip, const wchar_t* folder);

// Writing. CreateZip on memory writes into the caller's buffer of `length`
// bytes, or into one of its own when buffer is null. CreateZipHandle
// duplicates fd and writes from its current position.
HZIP CreateZip(const wchar_t* path, const char* password);
HZIP CreateZip(void* buffer, unsigned int length, const char* password);
HZIP CreateZipHandle(int fd, const char* password);

Result ZipAdd(HZIP zip, const wchar_t* name, const wchar_t* source_path);
Result ZipAdd(HZIP zip, const wchar_t* name, const void* data, unsigned int length);
// Adds what fd gives up to its end, or exactly `length` bytes.
Result ZipAddHandle(HZIP zip, const wchar_t* name, int fd);
Result ZipAddHandle(HZIP zip, const wchar_t* name, int fd, unsigned int length);
Result ZipAddFolder(HZIP zip, const wchar_t* name);

// Ends a memory archive and hands back its bytes, valid until CloseZip.
Result ZipGetMemory(HZIP zip, void** buffer, unsigned int* length);

// Ends the archive (a writer writes its central directory) and frees the
// handle, whatever the result.
Result CloseZip(HZIP zip);

}  // namespace APP_CFG::Zip
