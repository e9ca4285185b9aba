/*
 * Answers the notifier page's requests for a new window with a throwaway page. That page hands its
 * first main-frame address to the desktop browser and then deletes itself, and it refuses
 * navigations in subframes.
 */
#include "notifier_page.h"

#include "lumetto/framework/desktop_opener.h"

namespace lumetto {

namespace {

class BrowserRedirect : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) override {
    if (!is_main_frame) return false;
    OpenWebAddress(url.toString());
    deleteLater();
    // Refusing the request means the hidden page never loads the address itself.
    return false;
  }
};

}  // namespace

QWebEnginePage* NotifierPage::createWindow(WebWindowType) { return new BrowserRedirect(profile(), this); }

}  // namespace lumetto
