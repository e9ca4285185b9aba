// Placeholder pictures: each a filled rectangle with a darker frame, its
// colour taken from its number so neighbouring controls can be told apart.
#include "placeholders.h"

#include <stdexcept>

#include "platform/image_codec.h"

namespace lres {

namespace {

struct Size {
  uint32_t number;
  int width, height;
};

// Window shapes, splash and About pictures, and the controls' images.
constexpr Size kPictures[] = {
    {108, 400, 240},  // splash
    {117, 440, 500},  // shell window, panes closed
    {171, 650, 500},  // shell window, left pane open
    {173, 650, 500},  // shell window, right pane open
    {227, 400, 300},  // About window
    {126, 22, 22},    // About close button
    {127, 22, 22},    // close button
    {132, 22, 22},    // minimise button
    {133, 120, 36},   // switch: show skins
    {136, 120, 36},   // switch: send picture
    {139, 120, 36},   // switch: reset background
    {150, 16, 16},    // mode radio button
    {154, 24, 48},    // left pane button
    {156, 24, 48},    // right pane button
    {162, 16, 40},    // left pane edge button
    {163, 16, 40},    // right pane edge button
    {176, 320, 20},   // help link
    {216, 16, 16},    // skin list check, off
    {217, 16, 16},    // skin list check, on
    {269, 16, 16},    // combo box arrow
    {278, 300, 24},   // title label
};

// The program icons, at the sizes the desktop asks for.
constexpr uint32_t kIcons[] = {102, 103};
constexpr int kIconSizes[] = {16, 32, 48};

std::vector<uint8_t> Draw(uint32_t number, int width, int height) {
  const uint8_t r = uint8_t(64 + number * 37 % 160), g = uint8_t(64 + number * 67 % 160),
                b = uint8_t(64 + number * 97 % 160);
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
      p[0] = frame ? b / 2 : b, p[1] = frame ? g / 2 : g, p[2] = frame ? r / 2 : r, p[3] = 255;
    }
  }
  std::vector<uint8_t> png;
  std::string error;
  if (!platform::EncodeImage(platform::ImageFormat::Png, pixels.data(), width, height, size_t(width) * 4, png, &error))
    throw std::runtime_error("cannot encode picture " + std::to_string(number) + ": " + error);
  return png;
}

}  // namespace

std::vector<Picture> Placeholders() {
  std::vector<Picture> pictures;
  for (const auto& p : kPictures)
    pictures.push_back({APP_CFG::ResourceKind::Png, p.number, 0, Draw(p.number, p.width, p.height)});
  for (uint32_t icon : kIcons)
    for (int size : kIconSizes)
      pictures.push_back({APP_CFG::ResourceKind::Icon, icon, uint16_t(size), Draw(icon, size, size)});
  return pictures;
}

}  // namespace lres
