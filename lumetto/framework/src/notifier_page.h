// The notifier's page: a request for a new window gets a page that is never
// shown; the first address that page is sent to opens in the user's browser
// and the page is dropped.
#pragma once

#include <QWebEnginePage>

namespace lumetto {

class NotifierPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace lumetto
