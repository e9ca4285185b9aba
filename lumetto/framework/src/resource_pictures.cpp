/*
 * Loads pictures and text from the application's resources into Qt types. PNG skins are adjusted
 * to the primary screen's dpi and copied row by row into ARGB32 images. Icons gather every image
 * stored under one id into a single QIcon. Strings and tooltips are read as the UTF-8 bytes of a
 * resource of a named kind.
 */
#include "lumetto/framework/resource_pictures.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstring>

#include "corekit/resources.h"
#include "pixkit/bitmap.h"
#include "pixkit/resource_bitmaps.h"

namespace lumetto {

namespace {

// Converts dots per inch into the dots per metre that QImage stores.
constexpr double kInchesPerMetre = 39.3700787;

QString LoadText(const APP_CFG::Resources& resources, unsigned id, const wchar_t* kind) {
  const APP_CFG::HRSRC entry = resources.FindResourceW(id, kind);
  // A missing resource gives an empty string.
  if (!entry) return {};
  const auto* bytes = static_cast<const char*>(resources.LoadResource(entry));
  // The length comes from the resource's size, so no terminator is needed.
  return QString::fromUtf8(bytes, qsizetype(resources.SizeofResource(entry)));
}

}  // namespace

QImage ToImage(const APP_GUI::ArgbBitmap& bitmap) {
  // An empty bitmap gives a null image.
  if (bitmap.IsEmpty()) return {};
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
  // Each row is copied whole, Stride bytes at a time, into the matching scan line.
  for (int y = 0; y < bitmap.Height(); ++y) std::memcpy(image.scanLine(y), bitmap.Row(y), bitmap.Stride());
  // Rounded to the nearest value: 96 dpi gives 3779.53 + 0.5, which truncates to 3780.
  image.setDotsPerMeterX(int(bitmap.DpiX() * kInchesPerMetre + 0.5));
  image.setDotsPerMeterY(int(bitmap.DpiY() * kInchesPerMetre + 0.5));
  return image;
}

QImage LoadSkinImage(const APP_CFG::Resources& resources, unsigned id) {
  auto bitmap = APP_GUI::Bitmap::Load(resources, id, L"PNG");
  // A failed load gives a null image.
  if (!bitmap) return {};
  // Without a primary screen, the bitmap keeps its stored dpi.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    APP_GUI::Bitmap::AdjustToScreenDpi(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY(), bitmap.get());
  return ToImage(*bitmap);
}

QIcon LoadResourceIcon(const APP_CFG::Resources& resources, unsigned id) {
  QIcon icon;
  const APP_CFG::ResourceLibrary* library = APP_CFG::GetResourceLibrary(resources.GetInstance());
  // With no resource library for the instance, the icon stays empty.
  if (!library) return icon;
  // Every image stored under the id is added as its own pixmap, and entries that fail to decode
  // are skipped.
  for (const APP_CFG::ResourceEntry& entry : library->FindAll(APP_CFG::ResourceKind::Icon, id)) {
    if (auto bitmap = APP_GUI::Bitmap::Load(entry.bytes.data(), entry.bytes.size()))
      icon.addPixmap(QPixmap::fromImage(ToImage(*bitmap)));
  }
  return icon;
}

QString LoadResourceString(const APP_CFG::Resources& resources, unsigned id) {
  return LoadText(resources, id, L"string");
}

QString LoadResourceTooltip(const APP_CFG::Resources& resources, unsigned id) {
  return LoadText(resources, id, L"tooltip");
}

}  // namespace lumetto
