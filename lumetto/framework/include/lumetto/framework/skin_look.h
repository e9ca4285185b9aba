// How a skinned window or control looks in each visual state: an image from
// the resource library, a fill colour and a text colour, with one font and
// one caption for all states. Switch buttons keep a second image set for
// their "on" position.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>
#include <array>
#include <cstdint>

#include "lumetto/framework/skin_state.h"

class QPainter;

namespace APP_CFG {
class Resources;
}

namespace lumetto {

// An opaque colour from 0xRRGGBB.
inline QColor SkinColour(uint32_t rgb) { return QColor::fromRgb(0xFF000000u | rgb); }

inline constexpr const char* kSkinFontFace = "Tahoma";
inline constexpr int kSkinFontPoints = 9;
inline constexpr unsigned kStateImageStep = 1000;

class SkinLook {
 public:
  explicit SkinLook(const APP_CFG::Resources& resources);

  // 1 when the image loaded; a missing one leaves the state without an image.
  int SetImage(int state, unsigned image_id) { return SetImage(state, false, image_id); }
  int SetImage(int state, bool on, unsigned image_id);
  void SetImage(int state, bool on, const QImage& image);
  // Every state's image of a control by the library's numbering: state s of
  // image `number` is number + 1000 * s, and a two-position control's "on"
  // set starts at number + 1. States whose image is missing keep none.
  // Returns how many images loaded.
  int LoadStateImages(unsigned number, bool two_positions);
  void SetFillColour(int state, uint32_t rgb);
  void SetTextColour(int state, uint32_t rgb);
  void SetFont(const QString& face, int points);
  void SetCaption(const QString& caption) { caption_ = caption; }
  // Moves the caption from the centre, for images whose free room is off it.
  void SetCaptionOffset(QPoint offset) { caption_offset_ = offset; }
  // Whether partly transparent pixels belong to the shapes of images set from
  // now on (on by default).
  void SetTranslucentShape(bool on) { translucent_ = on; }

  const QImage& Image(int state, bool on = false) const;
  bool HasImage(int state, bool on = false) const { return !Image(state, on).isNull(); }
  // The fill and text colours; invalid when never set.
  QColor FillColour(int state) const;
  QColor TextColour(int state) const;
  const QFont& Font() const { return font_; }
  const QString& Caption() const { return caption_; }
  // The size of the image the state shows (ShownImage); empty without one.
  QSize Size(int state = kStateNormal, bool on = false) const;
  // The pixels of that image that belong to the shape (with a translucent
  // shape every pixel not fully transparent, else only fully opaque ones);
  // an empty region without an image.
  QRegion Shape(int state, bool on = false) const;

  // Draws the state into rect: its image, or the rect filled with its fill
  // colour when it has none. A state with neither shows state 0's image,
  // and a missing "on" image the "off" one.
  void PaintBackground(QPainter& painter, const QRect& rect, int state, bool on = false) const;
  // The caption centred in rect, in the state's text colour (state 0's when
  // the state has none, black when neither has one).
  void PaintCaption(QPainter& painter, const QRect& rect, int state, const QString& text) const;

  const APP_CFG::Resources& Resources() const { return resources_; }

 private:
  struct StateLook {
    std::array<QImage, 2> images;  // off, on
    std::array<QRegion, 2> shapes;
    QColor fill, text;
  };
  const StateLook& At(int state) const;
  // The state and set whose image a state shows, by the fallbacks above;
  // false when there is no image to show.
  bool ShownImage(int state, bool on, int& shown_state, bool& shown_on) const;

  const APP_CFG::Resources& resources_;
  std::array<StateLook, kSkinStateCount> states_;
  QFont font_;
  QString caption_;
  QPoint caption_offset_;
  bool translucent_ = true;
};

}  // namespace lumetto
