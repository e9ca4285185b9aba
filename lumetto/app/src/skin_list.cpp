/*
 * Lists the library's skins as rows with thumbnails; at most one row is active, marked as the skin
 * whose files were last sent to the setter. Activate toggles a row by sending its layer paths, or
 * empty ones, to the setter. SelectMatching finds the active row from given paths. ShowMark
 * redraws one row's icon with an on or off mark. Rebuild refills the rows and keeps the active
 * index while it is still in range.
 */
#include "lumetto_app/skin_list.h"

#include <QKeyEvent>
#include <QPainter>

#include "corekit/application.h"
#include "graphkit/property_setter.h"
#include "lumetto/framework/command_event.h"
#include "lumetto/framework/resource_pictures.h"
#include "lumetto/settings_ids.h"
#include "lumetto_app/side_pane_commands.h"
#include "lumetto_skins/skin_library.h"
#include "platform/utf.h"

namespace lumetto {

namespace {

constexpr unsigned kMarkOff = 216, kMarkOn = 217;
constexpr QSize kIconSize(100, 60);

}  // namespace

LayerPaths LayerPathsOf(const Skin* skin) {
  LayerPaths paths;
  // A null skin leaves every path empty, which Activate uses to clear the camera's layers.
  if (!skin) return paths;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    // Each layer fills two slots, movie then image, matching the setter ids counted up from
    // kBackgroundMovie in Activate.
    paths[size_t(layer) * 2] = platform::ToUtf16(std::wstring_view(skin->Layer(layer).movie.GetFilePath()));
    paths[size_t(layer) * 2 + 1] = platform::ToUtf16(std::wstring_view(skin->Layer(layer).image.GetFilePath()));
  }
  return paths;
}

SkinList::SkinList(APP_CFG::Application& application, SkinLibrary& library, QWidget* parent)
    : QListWidget(parent), application_(application), library_(library) {
  setIconSize(kIconSize);
  setSpacing(2);
  setWordWrap(true);
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Activate(row(item)); });
}

void SkinList::Rebuild() {
  const int keep = active_;
  clear();
  for (size_t i = 0; i < library_.GetCount(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdWString(library_.GetAt(i).GetDisplayTitle()), this);
    item->setSizeHint(QSize(0, kIconSize.height() + 6));
    ShowMark(int(i));
  }
  // An active index past the new row count is dropped; active 5 with 3 rows becomes -1.
  active_ = keep < count() ? keep : -1;
  if (active_ >= 0) ShowMark(active_);
}

// The thumbnail with the check mark on its lower right corner.
void SkinList::ShowMark(int row) {
  QListWidgetItem* it = item(row);
  // Rows out of range, including -1 for no active row, are skipped.
  if (!it) return;
  QPixmap icon(kIconSize);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  if (const APP_GUI::ArgbBitmap* thumbnail = library_.GetAt(size_t(row)).Thumbnail())
    painter.drawImage(QRect(0, 0, 80, 60), ToImage(*thumbnail));
  const QImage mark = LoadSkinImage(application_.GetResources(), row == active_ ? kMarkOn : kMarkOff);
  if (!mark.isNull()) painter.drawImage(QPoint(kIconSize.width() - 20, kIconSize.height() - 20), mark);
  painter.end();
  it->setIcon(QIcon(icon));
  it->setData(Qt::AccessibleDescriptionRole, row == active_ ? QStringLiteral("active") : QString());
}

bool SkinList::Activate(int row) {
  if (!setter_ || row < 0 || row >= count()) return false;
  // Activating the active row turns it off: empty paths are sent and no row stays active.
  const int next = row == active_ ? -1 : row;
  const LayerPaths paths = LayerPathsOf(next < 0 ? nullptr : &library_.GetAt(size_t(next)));
  for (size_t i = 0; i < paths.size(); ++i)
    if (!setter_->SetString(uint32_t(kBackgroundMovie + i), paths[i])) return false;
  const int previous = active_;
  active_ = next;
  // Both the old and new rows are redrawn, so only one shows the on mark.
  ShowMark(previous);
  ShowMark(active_);
  return true;
}

void SkinList::SelectMatching(const LayerPaths& paths) {
  const int previous = active_;
  active_ = -1;
  for (size_t i = 0; i < library_.GetCount(); ++i)
    if (LayerPathsOf(&library_.GetAt(i)) == paths) {
      active_ = int(i);
      break;
    }
  ShowMark(previous);
  ShowMark(active_);
  if (active_ >= 0) setCurrentRow(active_);
}

void SkinList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Insert: PostCommand(target_, kImportSkins); return;
    case Qt::Key_Delete: PostCommand(target_, kDeleteSkin); return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: Activate(currentRow()); return;
    default: QListWidget::keyPressEvent(event);
  }
}

}  // namespace lumetto
