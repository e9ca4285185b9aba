// CTrayNotifyIcon: the application's icon in the desktop's notification
// area. This is the object Application::AddTrayIcon makes; it borrows the
// application's resources for its menu, icon and texts. Showing the icon
// belongs to the desktop layer that builds on this class.
#pragma once

namespace APP_CFG {

class Resources;

class CTrayNotifyIcon {
 public:
  explicit CTrayNotifyIcon(Resources& resources) : resources_(resources) {}
  virtual ~CTrayNotifyIcon() = default;
  CTrayNotifyIcon(const CTrayNotifyIcon&) = delete;
  CTrayNotifyIcon& operator=(const CTrayNotifyIcon&) = delete;

  // 1 when id is this icon's and the click was handled; the desktop layer's
  // icon handles them, this one has none.
  virtual int OnTrayNotification(unsigned int id, long mouse_message) { return 0; }

  Resources& GetResources() const { return resources_; }

 private:
  Resources& resources_;
};

}  // namespace APP_CFG
