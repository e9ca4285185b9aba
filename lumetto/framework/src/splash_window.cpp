/*
 * Shows a centred splash picture for at least a minimum time, closing early on a click or Escape.
 * Open starts a one-shot-like timer and records the opening tick. End either closes at once when
 * the time is up, or waits in a nested event loop for what remains. Release, called by the timer
 * or by the user, marks the splash as released and ends that wait.
 */
#include "lumetto/framework/splash_window.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace lumetto {

namespace {
// A 400 x 240 stand-in when the picture is missing.
constexpr QSize kFallbackSize(400, 240);
}  // namespace

SplashWindow::SplashWindow(APP_CFG::Application& application, platform::TickCounter& ticks)
    : SkinnedWindow(application, nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), ticks_(ticks) {
  // The window is only closed, never deleted, so End and the timer can still use it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  Look().SetFillColour(kStateNormal, kColour);
  Look().SetTextColour(kStateNormal, kColour);
  EnableTranslucentRegion(false);
}

void SplashWindow::Open() {
  CreateCentred(kImage, kFallbackSize);
  timer_.start(kMinimumMs, this);
  show();
  // Repainting at once puts the picture on screen before the caller's start-up work begins.
  repaint();
  opened_ = ticks_.Now();
}

int SplashWindow::EndWait(uint32_t elapsed) {
  // Ten milliseconds less than the remainder is waited; for example, a minimum of 2000 with 500
  // elapsed gives 1490, and anything past the end gives 0.
  const int64_t wait = int64_t(kMinimumMs) - 10 - int64_t(elapsed);
  return wait > 0 ? int(wait) : 0;
}

void SplashWindow::End() {
  if (fired_) {
    close();
    return;
  }
  const int wait = EndWait(ticks_.Now() - opened_);
  // With nothing left to wait, or after a release, End returns at once and leaves any closing to
  // the timer or the user.
  if (wait <= 0 || released_) return;
  QEventLoop loop;
  QTimer::singleShot(wait, &loop, &QEventLoop::quit);
  waiting_ = &loop;
  loop.exec();
  waiting_ = nullptr;
  // The wait can end just before the timer fires; then the window stays open and the timer closes
  // it.
  if (fired_) close();
}

void SplashWindow::Release() {
  released_ = true;
  if (waiting_) waiting_->quit();
}

void SplashWindow::timerEvent(QTimerEvent* event) {
  // Timers other than the splash's own go to the base window.
  if (event->timerId() != timer_.timerId()) return SkinnedWindow::timerEvent(event);
  fired_ = true;
  timer_.stop();
  Release();
  close();
}

void SplashWindow::mousePressEvent(QMouseEvent* event) {
  // Left and right clicks close the splash; other buttons are ignored and not passed on.
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
    Release();
    close();
  }
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Release();
    close();
    return;
  }
  SkinnedWindow::keyPressEvent(event);
}

}  // namespace lumetto
