// A push button drawn from its state images, with its caption over them; a
// click (mouse, Space or Enter) sends its command to the parent window.
#pragma once

#include <QAbstractButton>

#include "lumetto/framework/skinned_control.h"

namespace lumetto {

class SkinnedButton : public QAbstractButton, public SkinnedControl {
 public:
  explicit SkinnedButton(APP_CFG::Application& application, QWidget* parent = nullptr);

  int Create(QWidget* parent, unsigned image_id, int x, int y, unsigned command);
  // The caption drawn over the images; the accessible name follows it.
  void SetCaption(const QString& caption);
  // Whether the caption is drawn over the images (it is by default); off for
  // buttons whose label is a control of its own beside them. The accessible
  // name stays either way.
  void SetCaptionShown(bool shown);

  void PaintState(QPainter& painter, int state) const override;
  QSize sizeHint() const override;

 protected:
  ItemState CurrentItemState() const override;
  // Whether the images of the "on" set are the ones shown.
  virtual bool ShowsOnSet() const { return false; }

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void nextCheckState() override {}

 private:
  bool caption_shown_ = true;
};

}  // namespace lumetto
