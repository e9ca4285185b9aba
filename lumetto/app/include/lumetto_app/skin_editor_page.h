// The side pane's skin editor: for each of the three layers a picture and a
// movie, typed or picked in a file box with the layer file filters. Save
// puts them into the selected skin, New skin makes a skin of them.
#pragma once

#include <QWidget>
#include <array>

#include "lumetto_skins/skin.h"

class QLineEdit;
namespace APP_CFG {
class Application;
}

namespace lumetto {

inline constexpr const char* kImageFilter = "Image Files (*.png, *.jpg) (*.png *.jpg *.jpeg)";
inline constexpr const char* kMovieFilter = "Flash Movies (*.swf) (*.swf)";

class SkinEditorPage : public QWidget {
  Q_OBJECT
 public:
  SkinEditorPage(APP_CFG::Application& application, QWidget* parent = nullptr);

  LayerFiles Layer(int layer) const;
  // Fills the fields from a skin (empty for none).
  void Show(const Skin* skin);
  // The field of a layer's picture (movie false) or movie.
  QLineEdit* Field(int layer, bool movie) const { return fields_[size_t(layer) * 2 + (movie ? 1 : 0)]; }

 private:
  std::array<QLineEdit*, 6> fields_{};
};

}  // namespace lumetto
