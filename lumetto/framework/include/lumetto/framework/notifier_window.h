// The notifier: a web page (string 347, the welcome page) in a window of its
// own, sized by the page's size comment and shown once the page has loaded.
// Pages that ask for a new window get the user's browser instead. When the
// web engine cannot run the page (its process will not start, or dies
// before the page is shown), the page goes to the user's browser and the
// window closes.
#pragma once

#include <QPointer>
#include <QWidget>

namespace APP_CFG {
class Application;
}
class QWebEngineView;
class QWebEngineProfile;

namespace lumetto {

class NotifierWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr unsigned kAddress = 347;
  static constexpr unsigned kTitle = 353;

  // address empty: the address of string 347.
  NotifierWindow(APP_CFG::Application& application, QWidget* owner, const QString& address = {});
  ~NotifierWindow() override;

  // Loads the page; the window shows itself when the page has loaded.
  void Show();
  bool IsSized() const { return sized_; }
  const QString& Address() const { return address_; }

  // A notifier that deletes itself when closed, loading the welcome page.
  static NotifierWindow* ShowWelcome(APP_CFG::Application& application, QWidget* owner);

 signals:
  // The page loaded and the window is shown at this client size.
  void Sized(QSize size);
  // The engine failed; the page went to the browser.
  void FellBack();

 private:
  void MakeView();
  void OnLoaded();
  void ApplyPageSize(const QString& comment);
  void FallBack();

  QString address_;
  QWebEngineProfile* profile_ = nullptr;
  QWebEngineView* view_ = nullptr;
  bool sized_ = false;
  bool loading_ = false;
};

}  // namespace lumetto
