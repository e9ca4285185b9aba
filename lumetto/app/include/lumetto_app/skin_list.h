// The side pane's list of the skin library: one row per skin, in library
// order, with its thumbnail, title and check mark. At most one skin is
// active; activating it again leaves none active. Making a skin active sends
// its six layer files to the camera (25 to 30, stopping at the first
// failure); leaving none active sends none for each.
#pragma once

#include <QListWidget>
#include <array>
#include <string>

namespace APP_CFG {
class Application;
}
namespace APP_DSHOW {
class IPropertySetter;
}

namespace lumetto {

class Skin;
class SkinLibrary;

// The camera's layer files, in the order of properties 25 to 30.
using LayerPaths = std::array<std::u16string, 6>;
LayerPaths LayerPathsOf(const Skin* skin);

class SkinList : public QListWidget {
  Q_OBJECT
 public:
  SkinList(APP_CFG::Application& application, SkinLibrary& library, QWidget* parent = nullptr);

  void SetSetter(APP_DSHOW::IPropertySetter* setter) { setter_ = setter; }
  // Fills the list anew from the library; the active skin stays when it is
  // still there.
  void Rebuild();
  // Activates row (click, Enter, Space); returns whether the camera took it.
  bool Activate(int row);
  // Marks the skin whose layers are these as active (none when none is).
  void SelectMatching(const LayerPaths& paths);
  int ActiveRow() const { return active_; }
  // Where Insert and Delete send their commands (the side pane).
  void SetCommandTarget(QWidget* target) { target_ = target; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowMark(int row);

  APP_CFG::Application& application_;
  SkinLibrary& library_;
  APP_DSHOW::IPropertySetter* setter_ = nullptr;
  int active_ = -1;
  QWidget* target_ = nullptr;
};

}  // namespace lumetto
