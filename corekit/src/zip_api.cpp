// The APP_CFG::Zip functions: handle checks in front of ZipReader and
// ZipWriter.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <new>

#include "corekit/zip.h"
#include "path_text.h"
#include "zip_reader.h"
#include "zip_writer.h"

namespace APP_CFG::Zip {

// A handle is a reader or a writer; the functions check which before use.
struct ZipHandle {
  // MakeReader sets only reader and MakeWriter sets only writer, and the Check functions rely on
  // this to tell the two kinds apart.
  std::unique_ptr<detail::ZipReader> reader;
  std::unique_ptr<detail::ZipWriter> writer;
};

namespace {

// Returns null when the archive does not open or the handle cannot be allocated; in the second
// case the opened reader is destroyed.
HZIP MakeReader(std::unique_ptr<detail::ArchiveSource> source, const char* password) {
  auto reader = detail::ZipReader::Open(std::move(source), password);
  if (!reader) return nullptr;
  auto* handle = new (std::nothrow) ZipHandle;
  if (handle) handle->reader = std::move(reader);
  return handle;
}

// memory is a non-owning pointer to the sink that was moved in, kept for ZipGetMemory; file
// writers pass null.
HZIP MakeWriter(std::unique_ptr<detail::ArchiveSink> sink, detail::MemorySink* memory, const char* password) {
  auto* handle = new (std::nothrow) ZipHandle;
  if (handle) handle->writer = std::make_unique<detail::ZipWriter>(std::move(sink), memory, password);
  return handle;
}

// Opens fd as a reader source when it can be positioned; takes ownership.
HZIP ReaderFromDescriptor(int fd, const char* password) {
  // Only regular files that can be positioned are read, so pipes and devices fail. On that failure
  // fd is closed here; on success it passes, with its fstat size, to FileSource.
  struct stat st;
  if (lseek(fd, 0, SEEK_CUR) < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return MakeReader(std::make_unique<detail::FileSource>(fd, uint64_t(st.st_size)), password);
}

// kArgs for a null handle, kZipMode for a handle of the other kind.
Result CheckReader(HZIP zip) { return !zip ? kArgs : !zip->reader ? kZipMode : kOk; }
Result CheckWriter(HZIP zip) { return !zip ? kArgs : !zip->writer ? kZipMode : kOk; }

}  // namespace

HZIP OpenZip(const wchar_t* path, const char* password) {
  if (!path) return nullptr;
  // Backslashes become forward slashes before the path is turned into its native form.
  const int fd =
      open(APP_CFG::detail::NativePath(APP_CFG::detail::WithForwardSlashes(path)).c_str(), O_RDONLY | O_CLOEXEC);
  return fd < 0 ? nullptr : ReaderFromDescriptor(fd, password);
}

HZIP OpenZip(const void* buffer, unsigned int length, const char* password) {
  if (!buffer) return nullptr;
  return MakeReader(std::make_unique<detail::MemorySource>(buffer, length), password);
}

HZIP OpenZipHandle(int fd, const char* password) {
  if (fd < 0) return nullptr;
  // The descriptor is duplicated, so the caller keeps its own fd and the handle owns the copy,
  // which also gets close-on-exec.
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return own < 0 ? nullptr : ReaderFromDescriptor(own, password);
}

Result GetZipItem(HZIP zip, int index, ZIPENTRY* entry) {
  if (const Result r = CheckReader(zip); r != kOk) return r;
  return zip->reader->GetItem(index, entry);
}

Result FindZipItem(HZIP zip, const wchar_t* name, int ignore_case, int* index, ZIPENTRY* entry) {
  if (const Result r = CheckReader(zip); r != kOk) return r;
  return zip->reader->Find(name, ignore_case != 0, index, entry);
}

Result UnzipItem(HZIP zip, int index, const wchar_t* path) {
  if (const Result r = CheckReader(zip); r != kOk) return r;
  return zip->reader->UnzipToFile(index, path);
}

Result UnzipItemHandle(HZIP zip, int index, int fd) {
  if (const Result r = CheckReader(zip); r != kOk) return r;
  return zip->reader->UnzipToDescriptor(index, fd);
}

Result UnzipItem(HZIP zip, int index, void* buffer, unsigned int length) {
  if (const Result r = CheckReader(zip); r != kOk) return r;
  return zip->reader->UnzipToMemory(index, buffer, length);
}

Result SetUnzipBaseDir(HZIP zip, const wchar_t* folder) {
  if (const Result r = CheckReader(zip); r != kOk) return r;
  return zip->reader->SetBaseFolder(folder);
}

HZIP CreateZip(const wchar_t* path, const char* password) {
  // An empty path is refused. An existing file is truncated, and the 0666 mode is reduced by the
  // umask.
  if (!path || !*path) return nullptr;
  const int fd = open(APP_CFG::detail::NativePath(APP_CFG::detail::WithForwardSlashes(path)).c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return MakeWriter(std::make_unique<detail::FileSink>(fd), nullptr, password);
}

HZIP CreateZip(void* buffer, unsigned int length, const char* password) {
  // Zero length is refused; a bad_alloc from building the sink becomes a null handle instead of an
  // exception.
  if (length == 0) return nullptr;
  std::unique_ptr<detail::MemorySink> sink;
  try {
    sink = std::make_unique<detail::MemorySink>(buffer, length);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The raw pointer is taken before the move so the writer can still reach the memory sink.
  detail::MemorySink* memory = sink.get();
  return MakeWriter(std::move(sink), memory, password);
}

HZIP CreateZipHandle(int fd, const char* password) {
  if (fd < 0) return nullptr;
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return nullptr;
  return MakeWriter(std::make_unique<detail::FileSink>(own), nullptr, password);
}

Result ZipAdd(HZIP zip, const wchar_t* name, const wchar_t* source_path) {
  if (const Result r = CheckWriter(zip); r != kOk) return r;
  return zip->writer->AddFile(name, source_path);
}

Result ZipAdd(HZIP zip, const wchar_t* name, const void* data, unsigned int length) {
  if (const Result r = CheckWriter(zip); r != kOk) return r;
  return zip->writer->AddMemory(name, data, length);
}

Result ZipAddHandle(HZIP zip, const wchar_t* name, int fd) {
  if (const Result r = CheckWriter(zip); r != kOk) return r;
  // The two overloads differ only in passing no length or the caller's length to AddDescriptor.
  return zip->writer->AddDescriptor(name, fd, std::nullopt);
}

Result ZipAddHandle(HZIP zip, const wchar_t* name, int fd, unsigned int length) {
  if (const Result r = CheckWriter(zip); r != kOk) return r;
  return zip->writer->AddDescriptor(name, fd, length);
}

Result ZipAddFolder(HZIP zip, const wchar_t* name) {
  if (const Result r = CheckWriter(zip); r != kOk) return r;
  return zip->writer->AddFolder(name);
}

Result ZipGetMemory(HZIP zip, void** buffer, unsigned int* length) {
  if (const Result r = CheckWriter(zip); r != kOk) return r;
  return zip->writer->GetMemory(buffer, length);
}

Result CloseZip(HZIP zip) {
  if (!zip) return kArgs;
  // A writer's Close result is returned, but the handle is deleted either way; a reader closes
  // with kOk. The handle must not be used afterwards.
  const Result r = zip->writer ? zip->writer->Close() : kOk;
  delete zip;
  return r;
}

}  // namespace APP_CFG::Zip
