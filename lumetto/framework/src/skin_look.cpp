/*
 * Holds a skinned control's look for each state. Every state has two images, off and on, each with
 * a shape taken from its alpha, plus a fill colour and a text colour. One font and one caption
 * offset serve all states. Any state outside the range reads and writes the slot for kStateNormal.
 * Size and Shape fall back from the asked state and position toward the normal state and the off
 * position.
 */
#include "lumetto/framework/skin_look.h"

#include <QPainter>
#include <cstring>
#include <utility>

#include "lumetto/framework/qt_shape.h"
#include "lumetto/framework/resource_pictures.h"
#include "pixkit/bitmap_region.h"

namespace lumetto {

namespace {

// Any state outside 0 to kSkinStateCount - 1 maps to kStateNormal, so a bad state never indexes
// past the array.
int Clamp(int state) { return state < 0 || state >= kSkinStateCount ? kStateNormal : state; }

// The shape from the image's alpha, by the imaging library's rule.
QRegion ShapeOf(const QImage& image, bool translucent) {
  if (image.isNull()) return {};
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  APP_GUI::ArgbBitmap bitmap(argb.width(), argb.height());
  for (int y = 0; y < argb.height(); ++y) std::memcpy(bitmap.Row(y), argb.constScanLine(y), bitmap.Stride());
  // The translucent flag is passed as 1 or 0. A null shape gives an empty region, which ApplyShape
  // treats as no mask.
  auto shape = APP_GUI::Bitmap::BitmapToRegion(bitmap, translucent ? 1 : 0);
  return shape ? ToRegion(*shape) : QRegion();
}

}  // namespace

SkinLook::SkinLook(const APP_CFG::Resources& resources) : resources_(resources) {
  // Every look starts with the skin font, so controls share one face until SetFont is called
  // again.
  SetFont(kSkinFontFace, kSkinFontPoints);
}

const SkinLook::StateLook& SkinLook::At(int state) const { return states_[size_t(Clamp(state))]; }

int SkinLook::SetImage(int state, bool on, unsigned image_id) {
  const QImage image = LoadSkinImage(resources_, image_id);
  SetImage(state, on, image);
  // Returns 1 when the image loaded and 0 otherwise. A failed load still stores a null image,
  // clearing that slot.
  return image.isNull() ? 0 : 1;
}

int SkinLook::LoadStateImages(unsigned number, bool two_positions) {
  int loaded = 0;
  // The off image of state s is number + kStateImageStep * s, and the on image is one id higher.
  // For example, with number 100 and a step of 10, state 2's on image would be 121.
  for (int on = 0; on <= (two_positions ? 1 : 0); ++on)
    for (int state = 0; state < kSkinStateCount; ++state)
      loaded += SetImage(state, on != 0, number + unsigned(on) + kStateImageStep * unsigned(state));
  // The count of images that loaded, up to kSkinStateCount, or twice that with two positions.
  return loaded;
}

void SkinLook::SetImage(int state, bool on, const QImage& image) {
  StateLook& look = states_[size_t(Clamp(state))];
  look.images[on] = image;
  // The shape is computed here, using translucent_ as it stands at this call.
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

bool SkinLook::ShownImage(int state, bool on, int& shown_state, bool& shown_on) const {
  // Tried in order: the asked state and position, then the normal state in that position, then the
  // asked state off, then the normal state off.
  const std::pair<int, bool> candidates[] = {{state, on}, {kStateNormal, on}, {state, false}, {kStateNormal, false}};
  for (const auto& [s, o] : candidates) {
    if (!HasImage(s, o)) continue;
    shown_state = s, shown_on = o;
    return true;
  }
  // Returns false when none of the candidates has an image; Size and Shape then return empty
  // values.
  return false;
}

QSize SkinLook::Size(int state, bool on) const {
  int s = 0;
  bool o = false;
  return ShownImage(state, on, s, o) ? Image(s, o).size() : QSize();
}

QRegion SkinLook::Shape(int state, bool on) const {
  int s = 0;
  bool o = false;
  return ShownImage(state, on, s, o) ? At(s).shapes[o] : QRegion();
}

void SkinLook::PaintBackground(QPainter& painter, const QRect& rect, int state, bool on) const {
  const StateLook& look = At(state);
  int s = 0;
  bool o = false;
  // The state's own image comes first, then its fill colour, then the fallback image. If none of
  // these exists, nothing is painted.
  if (!look.images[on].isNull()) painter.drawImage(rect.topLeft(), look.images[on]);
  else if (look.fill.isValid()) painter.fillRect(rect, look.fill);
  else if (ShownImage(state, on, s, o)) painter.drawImage(rect.topLeft(), Image(s, o));
}

void SkinLook::PaintCaption(QPainter& painter, const QRect& rect, int state, const QString& text) const {
  if (text.isEmpty()) return;
  QColor colour = TextColour(state);
  // The text colour falls back to the normal state's, then to black.
  if (!colour.isValid()) colour = TextColour(kStateNormal);
  if (!colour.isValid()) colour = Qt::black;
  painter.save();
  painter.setFont(font_);
  painter.setPen(colour);
  // The text is centred after shifting by caption_offset_. An ampersand marks a mnemonic and is
  // drawn as an underline instead of showing as a character.
  painter.drawText(rect.translated(caption_offset_), Qt::AlignCenter | Qt::TextShowMnemonic, text);
  painter.restore();
}

}  // namespace lumetto
