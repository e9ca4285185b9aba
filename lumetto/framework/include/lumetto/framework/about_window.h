// The About window: image 227 with a close button (images 126, and 127 in
// the alternate state) at (width - 35, 77) sending command 129. At most one
// exists; asking again brings it to the front and flashes it.
#pragma once

#include <QPointer>

#include "lumetto/framework/skinned_button.h"
#include "lumetto/framework/skinned_window.h"

namespace lumetto {

class AboutWindow : public SkinnedWindow {
 public:
  static constexpr unsigned kImage = 227;
  static constexpr unsigned kCloseImage = 126;
  static constexpr unsigned kCloseAlternateImage = 127;
  static constexpr unsigned kCloseCommand = 129;
  static constexpr unsigned kTitle = 109;
  static constexpr uint32_t kColour = 0xF5F5F5;

  // Shows the About window, or brings the one open to the front.
  static AboutWindow* Open(APP_CFG::Application& application);
  // The About window open now, or null.
  static AboutWindow* Current() { return current_; }

  SkinnedButton& CloseButton() { return close_; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  explicit AboutWindow(APP_CFG::Application& application);

  static QPointer<AboutWindow> current_;
  SkinnedButton close_;
};

}  // namespace lumetto
