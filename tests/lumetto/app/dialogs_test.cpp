// The camera choice, the reset-background notice, the camera's property
// sheet and the mixing filter's property pages, through their widgets.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <fstream>

#include "app_test_env.h"
#include "graphkit/file_cameras.h"
#include "lumetto/settings_ids.h"
#include "lumetto_app/camera_property_sheet.h"
#include "lumetto_app/choose_camera_dialog.h"
#include "lumetto_app/filter_pages_dialog.h"
#include "lumetto_app/previewer.h"
#include "lumetto_app/reset_background_notice.h"
#include "lumetto_app/ui_text.h"
#include "platform/utf.h"

namespace {

using namespace app_test;
using namespace lumetto;

// Collects the text of every entry of a combo box in order, so a whole list can be checked with
// one EXPECT_EQ; an empty box gives an empty list.
QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Runs the dialog; act runs once it shows.
int Exec(QDialog& dialog, const std::function<void()>& act) {
  // A zero-delay single shot only fires once the event loop turns, which happens inside exec()
  // below, so act runs while the dialog is open and modal; with the dialog as context the call is
  // dropped if the dialog is gone first. The result is exec()'s code, which the tests compare with
  // the kChoose and kNotice constants.
  QTimer::singleShot(0, &dialog, act);
  return dialog.exec();
}

// No file cameras are added here, so ChooseCamera returns 0 without offering a choice and instead
// shows exactly one box, whose text BoxWatcher records.
TEST_F(AppTest, WithOnlyTheVirtualCameraTheDialogNeverOpens) {
  Previewer previewer(*application_);
  BoxWatcher boxes;
  EXPECT_EQ(ChooseCamera(*application_, previewer, nullptr, nullptr), 0);
  EXPECT_EQ(boxes.texts, QStringList{UiText(*application_, kTextNoCameraFound)});
}

// Two file cameras, each made from a clip of one colour, with 1 from AddFileCamera meaning it was
// added. The order sets the list: item 0 is <no camera>, garden.avi is item 1 and hall.avi is item
// 2.
class CameraChoice : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    first_ = MakeClip("garden.avi", "red");
    second_ = MakeClip("hall.avi", "blue");
    ASSERT_EQ(APP_DSHOW::AddFileCamera(first_), 1);
    ASSERT_EQ(APP_DSHOW::AddFileCamera(second_), 1);
  }
  fs::path first_, second_;
};

// With neither a setter nor a current camera, index 0 is selected, so OK on it ends as
// kChooseCancel, and closing the window gives kChooseClose, which differs from Cancel. Only a
// changed selection followed by OK gives kChooseOk, and CurrentCamera then gives the clip's full
// path, not the name shown in the list.
TEST_F(CameraChoice, ListsEveryCameraButTheVirtualOneAndEndsAsTheButtonsSay) {
  ChooseCameraDialog dialog(*application_, nullptr, nullptr);
  // File cameras show by their second name, the file's name.
  EXPECT_EQ(Items(dialog.Cameras()), (QStringList{"<no camera>", "garden.avi", "hall.avi"}));
  EXPECT_EQ(dialog.Cameras()->currentIndex(), 0) << "no current camera: <no camera>";
  EXPECT_EQ(dialog.OfferedCount(), 2u);

  EXPECT_EQ(Exec(dialog, [&] { dialog.findChild<QPushButton*>("ok")->click(); }), kChooseCancel)
      << "nothing chosen, nothing changed";
  EXPECT_EQ(Exec(dialog, [&] { dialog.findChild<QPushButton*>("cancel")->click(); }), kChooseCancel);
  EXPECT_EQ(Exec(dialog, [&] { dialog.close(); }), kChooseClose);
  EXPECT_EQ(Exec(dialog,
                 [&] {
                   dialog.Cameras()->setCurrentIndex(2);
                   dialog.findChild<QPushButton*>("ok")->click();
                 }),
            kChooseOk);
  EXPECT_EQ(dialog.CurrentCamera(), second_.string());
}

TEST_F(CameraChoice, WithASetterTheChoiceGoesToTheCameraAndTheCameraInUseEndsLikeCancel) {
  // The camera side runs in this process; the previewer joins its link, and SourceDevice is set to
  // the first clip so that a dialog opened with this setter finds garden.avi as the camera in use.
  CameraSide camera(dir_);
  const std::u16string parameters = camera.Launch();
  Previewer previewer(*application_);
  ASSERT_EQ(previewer.Begin(parameters, true), 1);
  ASSERT_EQ(camera.Joined(), 1);
  ASSERT_EQ(previewer.Setter()->SetString(kSourceDevice, platform::ToUtf16(first_.string())), 1);

  // The timer has to be armed before ChooseCamera, because that call blocks inside the modal
  // dialog's loop; 50 ms later it finds the active modal dialog, selects index and presses OK. An
  // ASSERT inside the lambda only leaves the lambda.
  auto choose = [&](int index) {
    QTimer::singleShot(50, [index] {
      auto* dialog = qobject_cast<ChooseCameraDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->Cameras()->setCurrentIndex(index);
      dialog->findChild<QPushButton*>("ok")->click();
    });
    return ChooseCamera(*application_, previewer, nullptr, nullptr);
  };
  // The camera in use is selected when the dialog opens; OK on it changes nothing.
  {
    ChooseCameraDialog dialog(*application_, previewer.Setter(), nullptr);
    EXPECT_EQ(dialog.Cameras()->currentText(), "garden.avi");
  }
  // Index 1 is garden.avi, already in use, so OK reports kChooseCancel; index 2 moves the camera
  // to hall.avi and index 0 sends an empty device.
  EXPECT_EQ(choose(1), kChooseCancel);
  EXPECT_EQ(choose(2), kChooseOk);
  EXPECT_EQ(camera.Stored("SourceDevice")->text, platform::ToUtf16(second_.string()));
  EXPECT_TRUE(previewer.IsRunning()) << "drawing resumed";
  EXPECT_EQ(choose(0), kChooseOk);
  EXPECT_EQ(camera.Stored("SourceDevice")->text, u"") << "<no camera> is sent as an empty string";
}

// The previewer is never begun, so there is no setter: ChooseCamera writes the choice to the user
// KeyStore under kSettingsKey, starts the local preview itself and calls the refresh callback,
// after which Setter is no longer null.
TEST_F(CameraChoice, WithoutASetterTheChoiceIsStoredAndTheLocalPreviewBegins) {
  Previewer previewer(*application_);
  bool refreshed = false;
  QTimer::singleShot(50, [] {
    auto* dialog = qobject_cast<ChooseCameraDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->Cameras()->setCurrentIndex(1);
    dialog->findChild<QPushButton*>("ok")->click();
  });
  EXPECT_EQ(ChooseCamera(*application_, previewer, nullptr, [&] { refreshed = true; }), kChooseOk);
  EXPECT_TRUE(refreshed);
  const auto stored = platform::KeyStore().Read(kSettingsKey, "SourceDevice");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->text, platform::ToUtf16(first_.string()));
  EXPECT_TRUE(previewer.IsRunning());
  ASSERT_NE(previewer.Setter(), nullptr);
  previewer.End(false);
}

// The notice writes kShowResetNoticeValue each time the box is toggled, not when it closes: 0
// unticked, 1 ticked. With no stored value it is wanted and starts ticked; Continue gives
// kNoticeGoOn and reject gives kNoticeStop.
TEST_F(AppTest, TheResetNoticeKeepsItsCheckBoxAtOnce) {
  platform::KeyStore store;
  {
    ResetBackgroundNotice notice(*application_, store, nullptr, nullptr);
    EXPECT_TRUE(notice.Wanted()) << "missing: shown";
    EXPECT_TRUE(notice.ShowAgain()->isChecked());
    EXPECT_EQ(notice.Camera(), nullptr);
    notice.ShowAgain()->setChecked(false);
    EXPECT_EQ(store.Read(kSettingsKey, kShowResetNoticeValue)->dword, 0u) << "written when toggled";
    notice.ShowAgain()->setChecked(true);
    EXPECT_EQ(store.Read(kSettingsKey, kShowResetNoticeValue)->dword, 1u);
    EXPECT_EQ(Exec(notice, [&] { notice.findChild<QPushButton*>("continue")->click(); }), kNoticeGoOn);
    EXPECT_EQ(Exec(notice, [&] { notice.reject(); }), kNoticeStop);
  }
  // With the stored value at 0, ConfirmResetBackground returns kNoticeGoOn at once; the 60 ms wait
  // gives any box time to appear, so an empty BoxWatcher shows none was opened.
  store.Write(kSettingsKey, kShowResetNoticeValue, platform::RegValue::Dword(0));
  BoxWatcher boxes;
  EXPECT_EQ(ConfirmResetBackground(*application_, nullptr, nullptr), kNoticeGoOn);
  QTest::qWait(60);
  EXPECT_TRUE(boxes.texts.isEmpty()) << "switched off: nothing shown";
}

// A regular file with one byte is passed as the device path. The first sheet reads the controls
// itself, gets none, and its status begins with the unreadable-controls text; the second sheet is
// handed three controls.
TEST_F(AppTest, ThePropertySheetListsTheCamerasControlsAndSaysWhenItCannot) {
  const fs::path notACamera = dir_ / "video0";
  std::ofstream(notACamera) << "x";
  {
    CameraPropertySheet sheet(*application_, notACamera.string(), "Desk camera", nullptr);
    EXPECT_TRUE(sheet.Controls().empty());
    EXPECT_TRUE(sheet.Status().startsWith(UiText(*application_, kTextControlsUnreadable)))
        << sheet.Status().toStdString();
  }
  using APP_DSHOW::ControlType;
  // Fields left out of the designated initialisers keep their defaults. Brightness runs from -64
  // to 64 at 20, White Balance is a boolean from 0 to 1, and Exposure is read_only, which the
  // sheet shows as a disabled widget.
  std::vector<APP_DSHOW::CameraControl> controls(3);
  controls[0] = {
      .id = 1, .name = "Brightness", .minimum = -64, .maximum = 64, .step = 1, .default_value = 0, .value = 20};
  controls[1] = {.id = 2,
                 .name = "White Balance, Auto",
                 .type = ControlType::kBoolean,
                 .maximum = 1,
                 .default_value = 1,
                 .value = 0};
  controls[2] = {.id = 3, .name = "Exposure", .minimum = 1, .maximum = 5000, .value = 300, .read_only = true};
  CameraPropertySheet sheet(*application_, notACamera.string(), "Desk camera", controls, nullptr);
  // Each control's widget is named after the control and holds a slider and a spin box. Moving the
  // slider to 30 updates the spin box and writes to the device at once; on the regular file that
  // write fails, so the status names the path as not a V4L2 device.
  auto* brightness = sheet.findChild<QWidget*>("Brightness")->findChild<QSlider*>();
  ASSERT_NE(brightness, nullptr);
  EXPECT_EQ(brightness->minimum(), -64);
  EXPECT_EQ(brightness->maximum(), 64);
  EXPECT_EQ(brightness->value(), 20);
  EXPECT_FALSE(sheet.findChild<QWidget*>("Exposure")->isEnabled()) << "read-only";
  // A change goes to the device at once; this node is none, and says so.
  EXPECT_TRUE(sheet.Status().isEmpty());
  brightness->setValue(30);
  EXPECT_TRUE(sheet.Status().contains("not a V4L2 device")) << sheet.Status().toStdString();
  EXPECT_EQ(sheet.findChild<QWidget*>("Brightness")->findChild<QSpinBox*>()->value(), 30);
}

// Linked as in the camera choice tests, so the pages read and write the camera side's store
// through the setter; the three tabs are found by objectName in this order.
TEST_F(AppTest, ThePropertyPagesClampToTheTableAndSendEveryPage) {
  CameraSide camera(dir_);
  const std::u16string parameters = camera.Launch();
  Previewer previewer(*application_);
  ASSERT_EQ(previewer.Begin(parameters, true), 1);
  ASSERT_EQ(camera.Joined(), 1);
  FilterPagesDialog dialog(*application_, *previewer.Setter(), nullptr);

  QStringList tabs;
  for (int i = 0; i < dialog.Pages()->count(); ++i) tabs << dialog.Pages()->widget(i)->objectName();
  EXPECT_EQ(tabs, (QStringList{"Common Parameters", "Move Detection Parameters", "LayerBlend Parameters"}));

  auto edit = [&](uint32_t id) { return qobject_cast<QLineEdit*>(dialog.Control(id)); };
  auto box = [&](uint32_t id) { return qobject_cast<QCheckBox*>(dialog.Control(id)); };
  // What the camera holds, in the pages' units.
  EXPECT_EQ(edit(kStartDelay)->text(), "2.0");
  EXPECT_EQ(edit(kForgetTime)->text(), "15.0");
  EXPECT_EQ(edit(kNumberOfHistogramRanges)->text(), "2");
  EXPECT_EQ(edit(kMinimalObjectArea)->text(), "0.04") << "a value %0.1f would lose";
  EXPECT_FALSE(box(kApplySkins)->isChecked()) << "skins on: not doing nothing";
  EXPECT_FALSE(box(kResetBackground)->isChecked());

  // Each case holds the text typed, the text shown after Apply, the stored property's name and its
  // stored number. Traced: 12 ranges clamp to 8, an InternalEdgeWidth of 70 to 50, an
  // ExternalEdgeWidth of -3 to 0, ForgetTime 20 is stored as 20000, and "abc" reads as 0.
  struct Case {
    uint32_t id;
    const char* typed;
    const char* shown;  // after Apply
    const char* name;
    double stored;
  };
  const Case cases[] = {
      {kNumberOfHistogramRanges, "12", "8", "NumberOfHistogramRanges", 8},
      {kInternalEdgeWidth, "70", "50", "InternalEdgeWidth", 50},
      {kExternalEdgeWidth, "-3", "0", "ExternalEdgeWidth", 0},
      {kForgetTime, "20", "20", "ForgetTime", 20000},
      {kNewFrameAdmix, "abc", "0", "NewFrameAdmix", 0},
  };
  for (const Case& c : cases) edit(c.id)->setText(c.typed);
  edit(kCorrectionDifferenceThreshold)->setText("7.5");
  edit(kBackgroundImage)->setText("/pictures/beach.png");
  box(kApplySkins)->setChecked(true);
  box(kResetBackground)->setChecked(true);
  EXPECT_EQ(dialog.Apply(), 1);
  for (const Case& c : cases) {
    EXPECT_EQ(edit(c.id)->text(), c.shown) << c.name;
    const auto stored = camera.Stored(c.name);
    ASSERT_TRUE(stored) << c.name;
    // A stored value comes back as either a byte or a dword; both are widened to double so one
    // column of expected numbers serves every case.
    EXPECT_EQ(stored->type == platform::ValueType::kByte ? stored->byte : double(stored->dword), c.stored) << c.name;
  }
  EXPECT_EQ(camera.Stored("CorrectionDifferenceThreshold")->real, 7.5);
  EXPECT_EQ(camera.Stored("BackgroundImage")->text, u"/pictures/beach.png");
  EXPECT_EQ(camera.Stored("ApplySkins")->dword, 0u) << "doing nothing is skins off";
  // Apply with ResetBackground ticked has the camera learn the new background and unticks the box
  // again.
  EXPECT_FALSE(box(kResetBackground)->isChecked()) << "the new background was learned and the box unticked";

  // 0 is below the table's minimum and comes back as 1; with 12 clamped to 8 above, the range of
  // histogram ranges is 1 to 8.
  edit(kNumberOfHistogramRanges)->setText("0");
  dialog.Apply();
  EXPECT_EQ(edit(kNumberOfHistogramRanges)->text(), "1");

  // ShowBackground is disabled while ShowCorrectionResults is ticked and enabled again as soon as
  // it is cleared.
  box(kShowCorrectionResults)->setChecked(true);
  EXPECT_FALSE(dialog.Control(kShowBackground)->isEnabled());
  box(kShowCorrectionResults)->setChecked(false);
  EXPECT_TRUE(dialog.Control(kShowBackground)->isEnabled());

  // Defaults put back the table's values, 2 ranges, an edge width of 4 and a clear skins box, but
  // leave the path field as typed.
  dialog.findChild<QPushButton*>("defaults")->click();
  EXPECT_EQ(edit(kNumberOfHistogramRanges)->text(), "2");
  EXPECT_EQ(edit(kInternalEdgeWidth)->text(), "4");
  EXPECT_FALSE(box(kApplySkins)->isChecked());
  EXPECT_EQ(edit(kBackgroundImage)->text(), "/pictures/beach.png") << "paths have no default to go back to";
}

}  // namespace
