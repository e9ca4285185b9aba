// The shell window's side pane: a stack of pages (0 the skin list, 1 the
// settings, 2 the skin editor) and the commands of its buttons and keys.
// Without a property setter its pages do nothing.
#pragma once

#include <QStackedWidget>

#include "lumetto_app/skin_list.h"

namespace APP_CFG {
class Application;
}
namespace APP_DSHOW {
class IPropertySetter;
}

namespace lumetto {

class SettingsPage;
class SkinEditorPage;
class SkinLibrary;

class SidePane : public QStackedWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 201, kHeight = 400;
  enum Page { kSkinsPage = 0, kSettingsPage = 1, kEditorPage = 2 };

  SidePane(APP_CFG::Application& application, SkinLibrary& library, QWidget* parent);

  void SetSetter(APP_DSHOW::IPropertySetter* setter);
  // Shows the mode; with send, the settings it holds go to the camera.
  void SetMode(int mode, bool send);
  // The next page, after the last the first.
  void NextPage();
  // True when the command is the pane's own.
  bool DoCommand(unsigned command);
  // The closing step when the application ends: nothing is left half done.
  void Close();

  SkinList& List() const { return *list_; }
  SettingsPage& Settings() const { return *settings_; }
  SkinEditorPage& Editor() const { return *editor_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void Import();
  void DeleteSelected();
  void SaveSelected();
  void CreateSkin();
  void OpenCameraSettings();
  // 1 when a skin is selected; otherwise the warning why not.
  bool HasSelection();
  void Warn(unsigned text);
  bool Ask(unsigned text);

  APP_CFG::Application& application_;
  SkinLibrary& library_;
  APP_DSHOW::IPropertySetter* setter_ = nullptr;
  SkinList* list_ = nullptr;
  SettingsPage* settings_ = nullptr;
  SkinEditorPage* editor_ = nullptr;
};

}  // namespace lumetto
