/*
 * Editor page with an image field and a movie field for each skin layer. Each field has a pick
 * button that opens a file dialog starting from the field's text. Show fills the fields from a
 * skin, or clears them for null, and Layer reads them back as LayerFiles. The save and create
 * buttons post their commands to the parent widget, which reads the fields through Layer.
 */
#include "lumetto_app/skin_editor_page.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "lumetto/framework/command_event.h"
#include "lumetto_app/side_pane_commands.h"
#include "lumetto_app/ui_text.h"

namespace lumetto {

namespace {

constexpr unsigned kTextEditor = 376, kTextLayer[kLayerCount] = {377, 378, 379};
constexpr unsigned kTextPicture = 380, kTextMovie = 381, kTextPick = 391;

}  // namespace

SkinEditorPage::SkinEditorPage(APP_CFG::Application& application, QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setVerticalSpacing(3);
  int row = 0;
  auto* heading = new QLabel(UiText(application, kTextEditor), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  grid->addWidget(heading, row++, 0, 1, 2);
  for (int layer = 0; layer < kLayerCount; ++layer) {
    auto* name = new QLabel(UiText(application, kTextLayer[layer]), this);
    name->setFont(bold);
    grid->addWidget(name, row++, 0, 1, 2);
    for (bool movie : {false, true}) {
      auto* field = new QLineEdit(this);
      field->setPlaceholderText(UiText(application, movie ? kTextMovie : kTextPicture));
      field->setObjectName(QStringLiteral("layer%1%2").arg(layer).arg(movie ? "movie" : "image"));
      // Fields are stored two per layer, image at the even slot and movie at the odd one; layer
      // 1's movie goes to slot 3.
      fields_[size_t(layer) * 2 + (movie ? 1 : 0)] = field;
      auto* pick = new QPushButton(UiText(application, kTextPick), this);
      pick->setMaximumWidth(60);
      grid->addWidget(field, row, 0);
      grid->addWidget(pick, row++, 1);
      connect(pick, &QPushButton::clicked, this, [this, field, movie, name] {
        const QString file = QFileDialog::getOpenFileName(this, name->text(), field->text(),
                                                          QString::fromLatin1(movie ? kMovieFilter : kImageFilter));
        // A cancelled dialog returns an empty name and leaves the field unchanged.
        if (!file.isEmpty()) field->setText(file);
      });
    }
  }
  // The stretch row pushes the save and create buttons to the bottom of the page.
  grid->setRowStretch(row++, 1);
  for (unsigned command : {kSaveSkin, kCreateSkin}) {
    auto* button = new QPushButton(UiText(application, command), this);
    button->setObjectName(QStringLiteral("command%1").arg(command));
    grid->addWidget(button, row++, 0, 1, 2);
    // Posted to the parent widget, where the side pane handles save and create using this page's
    // Layer.
    connect(button, &QPushButton::clicked, this, [this, command] { PostCommand(parentWidget(), command); });
  }
}

LayerFiles SkinEditorPage::Layer(int layer) const {
  return {Field(layer, false)->text().toStdWString(), Field(layer, true)->text().toStdWString()};
}

void SkinEditorPage::Show(const Skin* skin) {
  for (int layer = 0; layer < kLayerCount; ++layer) {
    Field(layer, false)->setText(skin ? QString::fromWCharArray(skin->Layer(layer).image.GetFilePath()) : QString());
    Field(layer, true)->setText(skin ? QString::fromWCharArray(skin->Layer(layer).movie.GetFilePath()) : QString());
  }
}

}  // namespace lumetto
