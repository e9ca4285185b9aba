// A PNG sheet of frames, each beside its move map, for looking at results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fx {

class ContactSheet {
 public:
  ContactSheet(int width, int height, int rows);
  // Puts a frame (storage order, bottom row first) and its move map on row
  // `row`, with the object's box drawn on the map when left >= 0.
  void Add(int row, const uint8_t* frame, int bpp, const uint8_t* map, int left, int top, int right, int bottom);
  bool Save(const std::string& path, std::string& error) const;

 private:
  uint8_t* Pixel(int x, int y) { return &pixels_[(size_t(y) * sheetWidth_ + x) * 4]; }

  int width_, height_, rows_;
  int sheetWidth_, sheetHeight_;
  std::vector<uint8_t> pixels_;  // BGRA, top-down
};

}  // namespace fx
