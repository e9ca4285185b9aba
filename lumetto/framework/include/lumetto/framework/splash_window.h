// The splash shown while the application starts: image 108, centred, shown
// for at least 1500 ms. Its timer, a mouse button or Escape closes it; when
// start-up ends it before the time is up, start-up waits out the rest.
#pragma once

#include <QBasicTimer>
#include <QEventLoop>

#include "lumetto/framework/skinned_window.h"
#include "platform/ticks.h"

namespace lumetto {

class SplashWindow : public SkinnedWindow {
 public:
  static constexpr unsigned kImage = 108;
  static constexpr uint32_t kColour = 0xF5F5F5;
  static constexpr int kMinimumMs = 1500;

  explicit SplashWindow(APP_CFG::Application& application, platform::TickCounter& ticks = platform::SystemTicks());

  // Creates, shows and paints the window and starts its timer.
  void Open();
  // Start-up is done: closes the window when its time is up, else waits the
  // rest of it (events keep running meanwhile) and leaves the closing to the
  // timer.
  void End();

  bool TimerFired() const { return fired_; }
  // How long End waits after `elapsed` ms: 1500 - 10 - elapsed, or 0.
  static int EndWait(uint32_t elapsed);

 protected:
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Wakes a waiting End: the time is up or the user closed the splash.
  void Release();

  platform::TickCounter& ticks_;
  QBasicTimer timer_;
  uint32_t opened_ = 0;
  bool fired_ = false;
  bool released_ = false;
  // The event loop End runs while it waits, so that Release can stop it.
  QEventLoop* waiting_ = nullptr;
};

}  // namespace lumetto
