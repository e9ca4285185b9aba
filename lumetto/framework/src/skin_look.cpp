#include "lumetto/framework/skin_look.h"

#include <QPainter>
#include <cstring>

#include "lumetto/framework/qt_shape.h"
#include "lumetto/framework/resource_pictures.h"
#include "pixkit/bitmap_region.h"

namespace lumetto {

namespace {

int Clamp(int state) { return state < 0 || state >= kSkinStateCount ? kStateNormal : state; }

// The shape from the image's alpha, by the imaging library's rule.
QRegion ShapeOf(const QImage& image, bool translucent) {
  if (image.isNull()) return {};
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  APP_GUI::ArgbBitmap bitmap(argb.width(), argb.height());
  for (int y = 0; y < argb.height(); ++y) std::memcpy(bitmap.Row(y), argb.constScanLine(y), bitmap.Stride());
  auto shape = APP_GUI::Bitmap::BitmapToRegion(bitmap, translucent ? 1 : 0);
  return shape ? ToRegion(*shape) : QRegion();
}

}  // namespace

SkinLook::SkinLook(const APP_CFG::Resources& resources) : resources_(resources) {
  SetFont(kSkinFontFace, kSkinFontPoints);
}

const SkinLook::StateLook& SkinLook::At(int state) const { return states_[size_t(Clamp(state))]; }

int SkinLook::SetImage(int state, bool on, unsigned image_id) {
  const QImage image = LoadSkinImage(resources_, image_id);
  SetImage(state, on, image);
  return image.isNull() ? 0 : 1;
}

void SkinLook::SetImage(int state, bool on, const QImage& image) {
  StateLook& look = states_[size_t(Clamp(state))];
  look.images[on] = image;
  look.shapes[on] = ShapeOf(image, translucent_);
}

void SkinLook::SetFillColour(int state, uint32_t rgb) { states_[size_t(Clamp(state))].fill = SkinColour(rgb); }
void SkinLook::SetTextColour(int state, uint32_t rgb) { states_[size_t(Clamp(state))].text = SkinColour(rgb); }

void SkinLook::SetFont(const QString& face, int points) {
  font_ = QFont(face, points);
  // Where the face is not installed, a sans-serif stands in rather than
  // whatever the default family is.
  font_.setStyleHint(QFont::SansSerif);
}

const QImage& SkinLook::Image(int state, bool on) const { return At(state).images[on]; }
QColor SkinLook::FillColour(int state) const { return At(state).fill; }
QColor SkinLook::TextColour(int state) const { return At(state).text; }

QSize SkinLook::Size(int state, bool on) const {
  if (HasImage(state, on)) return Image(state, on).size();
  return Image(kStateNormal, on).size();
}

QRegion SkinLook::Shape(int state, bool on) const { return At(state).shapes[on]; }

void SkinLook::PaintBackground(QPainter& painter, const QRect& rect, int state, bool on) const {
  const StateLook& look = At(state);
  if (!look.images[on].isNull()) {
    painter.drawImage(rect.topLeft(), look.images[on]);
  } else if (look.fill.isValid()) {
    painter.fillRect(rect, look.fill);
  } else if (Clamp(state) != kStateNormal) {
    PaintBackground(painter, rect, kStateNormal, on);
  }
}

void SkinLook::PaintCaption(QPainter& painter, const QRect& rect, int state, const QString& text) const {
  if (text.isEmpty()) return;
  QColor colour = TextColour(state);
  if (!colour.isValid()) colour = TextColour(kStateNormal);
  if (!colour.isValid()) colour = Qt::black;
  painter.save();
  painter.setFont(font_);
  painter.setPen(colour);
  painter.drawText(rect, Qt::AlignCenter | Qt::TextShowMnemonic, text);
  painter.restore();
}

}  // namespace lumetto
