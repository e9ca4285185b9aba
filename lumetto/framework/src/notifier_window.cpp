#include "lumetto/framework/notifier_window.h"

#include <unistd.h>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "corekit/application.h"
#include "lumetto/framework/desktop_opener.h"
#include "lumetto/framework/page_size.h"
#include "lumetto/framework/resource_pictures.h"
#include "notifier_page.h"

namespace lumetto {

namespace {

// The text of the document's first comment node, or null.
constexpr const char* kFirstComment =
    "(function(){var w=document.createTreeWalker(document,NodeFilter.SHOW_COMMENT);"
    "var n=w.nextNode();return n?n.data:null;})()";

bool WebEngineCanStart() {
  // The engine ends the whole process when it is asked to run as root with
  // its sandbox on; the page then goes to the browser instead.
  if (geteuid() != 0) return true;
  if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return true;
  return qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(u' ').contains(QStringLiteral("--no-sandbox"));
}

}  // namespace

NotifierWindow::NotifierWindow(APP_CFG::Application& application, QWidget* owner, const QString& address)
    : QWidget(owner, Qt::Dialog),
      address_(address.isEmpty() ? LoadResourceString(application.GetResources(), kAddress) : address) {
  setObjectName(QStringLiteral("LumettoNotifierWindow"));
  setWindowTitle(LoadResourceString(application.GetResources(), kTitle));
}

void NotifierWindow::MakeView() {
  // Off the record: the welcome page leaves no cookies or cache behind.
  profile_ = new QWebEngineProfile(this);
  view_ = new QWebEngineView(this);
  view_->setPage(new NotifierPage(profile_, view_));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  connect(view_, &QWebEngineView::loadFinished, this, [this](bool) { OnLoaded(); });
  connect(view_, &QWebEngineView::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (!sized_ && status != QWebEnginePage::NormalTerminationStatus) FallBack();
          });
}

NotifierWindow::~NotifierWindow() {
  // The page goes before the profile it was made with.
  delete view_;
}

void NotifierWindow::Show() {
  if (loading_ || sized_) return;
  loading_ = true;
  if (!WebEngineCanStart()) {
    // After the caller has connected to the window's signals.
    QTimer::singleShot(0, this, &NotifierWindow::FallBack);
    return;
  }
  MakeView();
  view_->load(QUrl(address_));
}

NotifierWindow* NotifierWindow::ShowWelcome(APP_CFG::Application& application, QWidget* owner) {
  auto* window = new NotifierWindow(application, owner);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->Show();
  return window;
}

void NotifierWindow::OnLoaded() {
  if (sized_) return;
  QPointer<NotifierWindow> self(this);
  view_->page()->runJavaScript(QString::fromLatin1(kFirstComment), [self](const QVariant& comment) {
    if (self) self->ApplyPageSize(comment.toString());
  });
}

void NotifierWindow::ApplyPageSize(const QString& comment) {
  if (sized_) return;
  sized_ = true;
  const QSize page = ScaleToScreen(PageSizeFromComment(comment), logicalDpiX(), logicalDpiY());
  resize(page);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), page);
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  show();
  emit Sized(page);
}

void NotifierWindow::FallBack() {
  if (sized_) return;
  sized_ = true;
  OpenWebAddress(address_);
  emit FellBack();
  close();
}

}  // namespace lumetto
