/*
 * Decides at start-up, from one DWORD setting in a key store, whether to show the welcome page or
 * open a web address. A missing setting is written as 1 and shows the page. A value of 1 shows it
 * every time. A value of 2 opens a first address once, then a welcome-back address after the
 * interval has passed since the last open, and stores the time of each open. The actions are
 * passed in, so the decision can run with a test store and clock, while the second overload wires
 * in the real window, browser and time.
 */
#include "lumetto/framework/welcome_check.h"

#include <ctime>
#include <optional>

#include "corekit/application.h"
#include "lumetto/framework/desktop_opener.h"
#include "lumetto/framework/notifier_window.h"
#include "lumetto/framework/resource_pictures.h"
#include "platform/key_store.h"

namespace lumetto {

namespace {

std::optional<uint32_t> ReadDword(const platform::KeyStore& store, const char* name) {
  const auto value = store.Read(kSettingsKey, name);
  // A value that is missing or not a DWORD reads as absent.
  if (!value || value->type != platform::ValueType::kDword) return std::nullopt;
  return value->dword;
}

}  // namespace

WelcomeOutcome CheckWelcome(const APP_CFG::Resources& resources, platform::KeyStore& store, int64_t now,
                            const WelcomeActions& actions) {
  // When the settings key cannot be opened or made, nothing is shown.
  if (!store.CreateKey(kSettingsKey)) return WelcomeOutcome::kNoStore;
  const auto how = ReadDword(store, kHowToWelcome);
  if (!how) {
    store.Write(kSettingsKey, kHowToWelcome, platform::RegValue::Dword(1));
    if (actions.show_welcome_page) actions.show_welcome_page();
    return WelcomeOutcome::kWelcomePage;
  }
  if (*how == 1) {
    if (actions.show_welcome_page) actions.show_welcome_page();
    return WelcomeOutcome::kWelcomePage;
  }
  // Any value other than 1 or 2 does nothing.
  if (*how != 2) return WelcomeOutcome::kNothing;
  const auto last = ReadDword(store, kLastWelcome);
  unsigned address = 0;
  if (!last) address = kFirstWelcomeAddress;
  else if (now - int64_t(*last) > kWelcomeInterval) address = kWelcomeBackAddress;
  if (!address) return WelcomeOutcome::kNothing;
  // A failed open is not reported, and the time is written anyway.
  if (actions.open_address) actions.open_address(LoadResourceString(resources, address));
  // Times are stored as 32-bit values, so now is cut to its low 32 bits.
  store.Write(kSettingsKey, kLastWelcome, platform::RegValue::Dword(uint32_t(now)));
  return address == kFirstWelcomeAddress ? WelcomeOutcome::kOpenedFirst : WelcomeOutcome::kOpenedAgain;
}

WelcomeOutcome CheckWelcome(APP_CFG::Application& application, QWidget* owner) {
  platform::KeyStore store;
  WelcomeActions actions;
  actions.show_welcome_page = [&application, owner] { NotifierWindow::ShowWelcome(application, owner); };
  // The opener's result is dropped, as the check does not report failed opens.
  actions.open_address = [](const QString& address) { OpenWebAddress(address); };
  return CheckWelcome(application.GetResources(), store, int64_t(std::time(nullptr)), actions);
}

}  // namespace lumetto
