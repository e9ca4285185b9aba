/*
 * Stacked pane of three pages: the skin list with its command buttons, the settings page and the
 * skin editor. Buttons and keys post CommandEvents to the pane; event() routes them to DoCommand,
 * which runs the skin library actions and rebuilds the list after changes. The property setter
 * from SetSetter is shared with the list and the settings page. Without it, camera commands warn
 * or do nothing. Changing the current row loads that skin's files into the editor.
 */
#include "lumetto_app/side_pane.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "corekit/application.h"
#include "corekit/path.h"
#include "graphkit/devices.h"
#include "graphkit/property_setter.h"
#include "lumetto/config_schema.h"
#include "lumetto/framework/command_event.h"
#include "lumetto/framework/desktop_opener.h"
#include "lumetto/framework/skin_look.h"
#include "lumetto/settings_ids.h"
#include "lumetto_app/camera_property_sheet.h"
#include "lumetto_app/error_box.h"
#include "lumetto_app/settings_page.h"
#include "lumetto_app/side_pane_commands.h"
#include "lumetto_app/skin_editor_page.h"
#include "lumetto_app/ui_text.h"
#include "lumetto_skins/skin_library.h"
#include "platform/utf.h"

namespace lumetto {

namespace {

constexpr unsigned kTextNoSkins = 224, kTextNoSelection = 225, kTextAskDelete = 202, kTextAskSave = 280,
                   kTextImportFailed = 281, kTextNewSkinTitle = 388, kSkinsHelpAddress = 226;
constexpr const char* kZipFilter = "Zip Files (*.zip) (*.zip)";

}  // namespace

SidePane::SidePane(APP_CFG::Application& application, SkinLibrary& library, QWidget* parent)
    : QStackedWidget(parent), application_(application), library_(library) {
  setObjectName(QStringLiteral("sidePane"));
  resize(kWidth, kHeight);
  // The drawer of the shell's picture shows through; texts and fields are
  // drawn light on it.
  QPalette dark = palette();
  dark.setColor(QPalette::Window, SkinColour(0x1D232C));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, SkinColour(0x262E3A));
  dark.setColor(QPalette::AlternateBase, SkinColour(0x1D232C));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::PlaceholderText, SkinColour(0x8A94A3));
  dark.setColor(QPalette::Button, SkinColour(0x2A3340));
  dark.setColor(QPalette::ButtonText, Qt::white);
  dark.setColor(QPalette::Highlight, SkinColour(0x23896A));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  dark.setColor(QPalette::Disabled, QPalette::WindowText, SkinColour(0x6B7380));
  dark.setColor(QPalette::Disabled, QPalette::Text, SkinColour(0x6B7380));
  setPalette(dark);

  auto* skins = new QWidget(this);
  auto* layout = new QVBoxLayout(skins);
  layout->setContentsMargins(4, 4, 4, 4);
  list_ = new SkinList(application, library, skins);
  list_->SetCommandTarget(this);
  layout->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  // Each button posts its command instead of running it, so the click returns before any dialog
  // opens; the command number also names the button.
  for (unsigned command : {kImportSkins, kDeleteSkin, kSkinsHelp}) {
    auto* button = new QPushButton(UiText(application, command), skins);
    button->setObjectName(QStringLiteral("command%1").arg(command));
    buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, command] { PostCommand(this, command); });
  }
  layout->addLayout(buttons);
  addWidget(skins);
  settings_ = new SettingsPage(application, this);
  addWidget(settings_);
  editor_ = new SkinEditorPage(application, this);
  addWidget(editor_);
  // Rows outside the library, such as -1 when the list has no current row, clear the editor.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    editor_->Show(row >= 0 && size_t(row) < library_.GetCount() ? &library_.GetAt(size_t(row)) : nullptr);
  });
  list_->Rebuild();
}

void SidePane::SetSetter(APP_DSHOW::IPropertySetter* setter) {
  setter_ = setter;
  list_->SetSetter(setter);
  settings_->SetSetter(setter);
}

void SidePane::SetMode(int mode, bool send) { settings_->SetMode(mode, send); }

// Pages cycle and wrap; with three pages, index 2 goes back to 0.
void SidePane::NextPage() { setCurrentIndex((currentIndex() + 1) % count()); }

bool SidePane::event(QEvent* event) {
  // Every CommandEvent counts as handled, even when DoCommand does not know the command.
  if (event->type() == CommandEvent::Type()) {
    DoCommand(static_cast<CommandEvent*>(event)->Command());
    return true;
  }
  return QStackedWidget::event(event);
}

bool SidePane::DoCommand(unsigned command) {
  switch (command) {
    case kImportSkins: Import(); return true;
    case kDeleteSkin: DeleteSelected(); return true;
    case kSaveSkin: SaveSelected(); return true;
    case kCreateSkin: CreateSkin(); return true;
    case kSkinsHelp: OpenWebAddress(UiText(application_, kSkinsHelpAddress)); return true;
    case kCameraSettings: OpenCameraSettings(); return true;
    case kSettingsDefaults:
      // Restoring defaults needs a setter; without one the command is consumed and nothing
      // happens.
      if (setter_) settings_->RestoreDefaults();
      return true;
    default: return false;
  }
}

void SidePane::Close() { list_->clearSelection(); }

void SidePane::Warn(unsigned text) { ErrorBox(application_, kTextTitle, text, window()); }

bool SidePane::Ask(unsigned text) {
  QMessageBox box(QMessageBox::Warning, UiText(application_, kTextTitle), UiText(application_, text),
                  QMessageBox::Yes | QMessageBox::No, window());
  return box.exec() == QMessageBox::Yes;
}

// Warns and returns false when the library is empty or no row is both current and selected; an
// empty library shows only the no-skins warning.
bool SidePane::HasSelection() {
  if (library_.GetCount() == 0) {
    Warn(kTextNoSkins);
    return false;
  }
  if (list_->currentRow() < 0 || list_->selectedItems().isEmpty()) {
    Warn(kTextNoSelection);
    return false;
  }
  return true;
}

void SidePane::Import() {
  APP_CFG::IniFile& config = application_.GetConfigurationFile();
  // The last import folder is read into a kMaxPath buffer, empty when unset, and becomes the
  // dialog's starting place.
  wchar_t last[APP_CFG::kMaxPath] = {};
  config.GetString(config::kSkins, config::kLastImportFrom, last, APP_CFG::kMaxPath, L"");
  const QString file = QFileDialog::getOpenFileName(window(), UiText(application_, kImportSkins),
                                                    QString::fromWCharArray(last), QString::fromLatin1(kZipFilter));
  if (file.isEmpty()) return;
  // The folder is saved before the import runs, so it is remembered even when the import fails.
  config.WriteString(config::kSkins, config::kLastImportFrom, QFileInfo(file).absolutePath().toStdWString().c_str());
  // A failed import warns and leaves the list as it was.
  if (!library_.Import(file.toStdWString())) return Warn(kTextImportFailed);
  list_->Rebuild();
}

void SidePane::DeleteSelected() {
  if (!HasSelection() || !Ask(kTextAskDelete)) return;
  const int row = list_->currentRow();
  // Deleting the active skin first toggles it off: Activate on the active row sends empty paths to
  // the setter before the files go.
  if (row == list_->ActiveRow()) list_->Activate(row);
  library_.Delete(&library_.GetAt(size_t(row)));
  library_.UpdateNextFolderNumber();
  list_->Rebuild();
}

void SidePane::SaveSelected() {
  if (!HasSelection() || !Ask(kTextAskSave)) return;
  // The camera lets go of the skin's files before they are written over.
  if (setter_)
    for (uint32_t id = kBackgroundMovie; id <= kSkinImage; ++id) setter_->SetString(id, u"");
  // HasSelection passed, so the current row is at least 0 and the cast is in range.
  const size_t row = size_t(list_->currentRow());
  // The thumbnail is remade only when Edit succeeds; the list is rebuilt and the row reselected
  // either way.
  if (library_.Edit(row, editor_->Layer(kBackgroundLayer), editor_->Layer(kForegroundLayer),
                    editor_->Layer(kSkinLayer)))
    MakeThumbnail(library_.GetAt(row), library_.Thumbnails());
  list_->Rebuild();
  list_->setCurrentRow(int(row));
}

void SidePane::CreateSkin() {
  QInputDialog ask(this);
  ask.setWindowTitle(UiText(application_, kTextTitle));
  ask.setLabelText(UiText(application_, kTextNewSkinTitle));
  ask.adjustSize();
  // adjustSize runs first so that width and height are real, letting the dialog centre on the
  // pane.
  ask.move(mapToGlobal(rect().center()) - QPoint(ask.width() / 2, ask.height() / 2));
  // Cancelling, or a name that is blank after trimming, creates nothing.
  if (ask.exec() != QDialog::Accepted || ask.textValue().trimmed().isEmpty()) return;
  if (!library_.Create(ask.textValue().trimmed().toStdWString(), editor_->Layer(kBackgroundLayer),
                       editor_->Layer(kForegroundLayer), editor_->Layer(kSkinLayer)))
    return;
  list_->Rebuild();
  // Selects and scrolls to the last row, where the new skin is listed, then shows the skins page.
  list_->setCurrentRow(list_->count() - 1);
  list_->scrollToItem(list_->item(list_->count() - 1));
  setCurrentIndex(kSkinsPage);
}

void SidePane::OpenCameraSettings() {
  std::u16string current;
  APP_DSHOW::Devices devices = APP_DSHOW::GetVideoCaptureSources();
  // The sheet opens only when there is a setter, it returns the current source device, the capture
  // sources enumerate and one has that name; every other path warns that no camera was found.
  if (setter_ && setter_->GetString(kSourceDevice, current, kTextCapacity) && devices.Enumerate(0))
    if (const APP_DSHOW::Device* device = devices.Lookup(platform::ToUtf8(current)))
      return OpenPropertySheet(application_, *device, window());
  Warn(kTextNoCameraFound);
}

}  // namespace lumetto
