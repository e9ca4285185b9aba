// The welcome check made at each start: the welcome page on the first start
// and, while "HowToWellcome" is 1, at every start; with 2, a web address at
// most every six hours ("LastWellcome" holds when, in seconds since 1970).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace APP_CFG {
class Application;
class Resources;
}  // namespace APP_CFG
namespace platform {
class KeyStore;
}

namespace lumetto {

inline constexpr const char* kSettingsKey = "Software\\Lumetto\\Settings";
inline constexpr const char* kHowToWelcome = "HowToWellcome";
inline constexpr const char* kLastWelcome = "LastWellcome";
inline constexpr unsigned kFirstWelcomeAddress = 340;
inline constexpr unsigned kWelcomeBackAddress = 341;
inline constexpr int64_t kWelcomeInterval = 21600;

enum class WelcomeOutcome { kNothing, kWelcomePage, kOpenedFirst, kOpenedAgain, kNoStore };

struct WelcomeActions {
  std::function<void()> show_welcome_page;
  std::function<void(const QString& address)> open_address;
};

// The check against the store at time `now` (seconds since 1970); says what
// it did.
WelcomeOutcome CheckWelcome(const APP_CFG::Resources& resources, platform::KeyStore& store, int64_t now,
                            const WelcomeActions& actions);

// The check as start-up makes it: the current user's store and time, the
// notifier window over owner, addresses through the desktop's opener.
WelcomeOutcome CheckWelcome(APP_CFG::Application& application, QWidget* owner);

}  // namespace lumetto
