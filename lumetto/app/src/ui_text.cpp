/*
 * Loads a resource string through a 256-unit buffer and returns it as a QString, empty when the
 * application has no resources.
 */
#include "lumetto_app/ui_text.h"

#include "corekit/application.h"

namespace lumetto {

QString UiText(const APP_CFG::Application& application, unsigned id) {
  if (!application.HasResources()) return {};
  wchar_t text[256] = {};
  const int length = application.GetResources().LoadStringW(id, text, 256);
  return QString::fromWCharArray(text, length);
}

}  // namespace lumetto
