/*
 * Minimizes a window to the tray area and restores it from there. When the desktop has effects
 * enabled, a highlight-coloured bar flies between the window's caption and the tray area before
 * the window is hidden or shown. The tray area comes from the tray icon's rectangle and the
 * primary screen's work area. The flight rectangle at each step is a rounded blend of the two end
 * rectangles.
 */
#include "lumetto/framework/tray_animation.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QVariantAnimation>
#include <QWidget>
#include <cmath>
#include <functional>
#include <optional>

#include "pixkit/tray_area.h"

namespace lumetto {

namespace {

// The converted rectangle holds right and bottom one past the last pixel (left plus width).
APP_GUI::Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect FromRect(const APP_GUI::Rect& r) { return QRect(int(r.left), int(r.top), int(r.Width()), int(r.Height())); }

// Flies the bar from `from` to `to`, then calls done (when the window is still there).
void Fly(QWidget* window, const QRect& from, const QRect& to, std::function<void(QWidget*)> done) {
  // The guard lets the end callback be skipped when the window is destroyed during the flight.
  QPointer<QWidget> target(window);
  auto* bar = new QWidget(
      nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
  // The bar deletes itself on close, and the animation, its child, goes with it.
  bar->setAttribute(Qt::WA_DeleteOnClose);
  bar->setAttribute(Qt::WA_TransparentForMouseEvents);
  bar->setAutoFillBackground(true);
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
  bar->setPalette(palette);
  bar->setGeometry(from);
  bar->show();
  auto* flight = new QVariantAnimation(bar);
  flight->setDuration(kTrayFlightMs);
  flight->setStartValue(0.0);
  flight->setEndValue(1.0);
  flight->setEasingCurve(QEasingCurve::InOutQuad);
  QObject::connect(flight, &QVariantAnimation::valueChanged, bar,
                   [bar, from, to](const QVariant& t) { bar->setGeometry(FlightRectAt(from, to, t.toDouble())); });
  QObject::connect(flight, &QVariantAnimation::finished, bar, [bar, target, done] {
    bar->close();
    if (target) done(target);
  });
  flight->start();
}

void Hide(QWidget* window) { window->hide(); }

void Show(QWidget* window) {
  window->showNormal();
  window->raise();
  window->activateWindow();
}

}  // namespace

bool DesktopAnimates() { return QApplication::isEffectEnabled(Qt::UI_General); }

QRect TrayAreaRect(const QRect& tray_icon) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen the work area is an empty rectangle.
  const QRect work = screen ? screen->availableGeometry() : QRect();
  std::optional<APP_GUI::Rect> icon;
  // An empty icon rectangle is passed as no icon, so the tray code finds the area from the work
  // area alone.
  if (!tray_icon.isEmpty()) icon = ToRect(tray_icon);
  return FromRect(APP_GUI::Tray::NotificationAreaRect(icon, ToRect(work)));
}

QRect FlightRectAt(const QRect& from, const QRect& to, double t) {
  // Each edge is blended and rounded; for example, a left edge going from 0 to 100 is at 25 when t
  // is 0.25.
  const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
  return QRect(QPoint(mix(from.left(), to.left()), mix(from.top(), to.top())),
               QPoint(mix(from.right(), to.right()), mix(from.bottom(), to.bottom())));
}

QRect CaptionRectOf(const QWidget* window) {
  const int caption = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  const QRect frame = window->frameGeometry();
  // The caption height is capped at the frame's height.
  return QRect(frame.left(), frame.top(), frame.width(), std::min(caption, frame.height()));
}

void MinimizeWndToTray(QWidget* window, const QRect& tray_icon) {
  if (!window) return;
  // A window that is already hidden, or a desktop without effects, is hidden with no flight.
  if (!DesktopAnimates() || !window->isVisible()) return Hide(window);
  Fly(window, CaptionRectOf(window), TrayAreaRect(tray_icon), Hide);
}

void RestoreWndFromTray(QWidget* window, const QRect& tray_icon) {
  if (!window) return;
  if (!DesktopAnimates()) return Show(window);
  // Restoring always flies when effects are on, even for a hidden window, and the window is shown
  // and activated at the end.
  Fly(window, TrayAreaRect(tray_icon), CaptionRectOf(window), Show);
}

}  // namespace lumetto
