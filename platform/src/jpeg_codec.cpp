// JPEG through libjpeg-turbo, whose extended colour spaces read and write BGRA
// directly. libjpeg reports errors through longjmp; every libjpeg call below
// sits between the setjmp and the cleanup, and no C++ object with a destructor
// lives across a longjmp.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>  // needs size_t and FILE declared first

#include "codecs.h"

namespace platform::detail {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, manager->message);
  std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr) {}  // warnings stay quiet

}  // namespace

bool IsJpeg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool DecodeJpeg(std::span<const uint8_t> bytes, Image& out, std::string& error) {
  jpeg_decompress_struct info;
  ErrorManager manager;
  info.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = OnError;
  manager.base.output_message = OnMessage;
  // malloc'd, so the error path can free it after a longjmp; volatile, since
  // it changes after setjmp and the error path must see the new value.
  uint8_t* volatile pixels = nullptr;
  if (setjmp(manager.jump)) {
    jpeg_destroy_decompress(&info);
    std::free(pixels);
    error = manager.message;
    return false;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kMaxJpegMemory;  // beyond it libjpeg fails instead of allocating
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Before jpeg_start_decompress, which allocates (and for a progressive
  // picture zeroes) buffers sized by the header.
  if (int64_t(info.image_width) * info.image_height > kMaxPixels) {
    jpeg_destroy_decompress(&info);
    error = "picture too large";
    return false;
  }
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  const size_t row_bytes = size_t(info.output_width) * 4;
  pixels = static_cast<uint8_t*>(std::malloc(row_bytes * info.output_height));
  if (!pixels) {
    jpeg_destroy_decompress(&info);
    error = "out of memory";
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + row_bytes * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  out.width = int(info.output_width);
  out.height = int(info.output_height);
  jpeg_destroy_decompress(&info);
  out.pixels.assign(pixels, pixels + row_bytes * out.height);
  std::free(pixels);
  return true;
}

bool EncodeJpeg(const uint8_t* bgra, int width, int height, size_t row_bytes, int quality, std::vector<uint8_t>& out,
                std::string& error) {
  jpeg_compress_struct info;
  ErrorManager manager;
  info.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = OnError;
  manager.base.output_message = OnMessage;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(manager.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    error = manager.message;
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRA;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto row = const_cast<JSAMPROW>(bgra + row_bytes * info.next_scanline);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  out.assign(buffer, buffer + size);
  std::free(buffer);
  return true;
}

}  // namespace platform::detail
