/*
 * Builds the full StartupWindows set over a ledger file created fresh in a temp folder, and checks
 * what start-up and program end do with the subject windows. The pickers start hidden, with their
 * lists and stored positions already read, and write their positions when StartupWindows is
 * destroyed. The maintenance window opens through the main window's command, opens only once, and
 * writes its section only when it is closed. Settings live at the path derived from the executable
 * path.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <optional>

#include "access/windows/login_dialog.h"
#include "shell/child_window_registry.h"
#include "shell/main_window.h"
#include "shell/startup_windows.h"
#include "storage/ledger_database.h"
#include "storage/ledger_file.h"
#include "storage/settings_file.h"
#include "subjects/windows/subject_picker.h"
#include "subjects/subject_store.h"
#include "support/message_recorder.h"
#include "support/save_file_recorder.h"
#include "support/temp_folder.h"
#include "ui/tree_list.h"

namespace money {
namespace {

// The subject windows as the program starts and ends them.
class SubjectStartupTest : public ::testing::Test {
 protected:
  // Creates and opens a fresh ledger, then adds 中行 under the savings root "3" with the child part
  // "001", which the savings picker is then expected to list as 3001.
  SubjectStartupTest() {
    CreateLedger(LedgerPath(folder_.Path()));
    database_.Open(LedgerPath(folder_.Path()));
    const Subject savings_root = *FindSubject(database_, "3");
    InsertSubject(database_, NewChildRow(savings_root, "001", "中行", ""));
  }

  std::filesystem::path Executable() const { return folder_ / "money"; }
  // The settings path comes from SettingsFilePath applied to the executable path, as start-up
  // derives it.
  SettingsFile Settings() const { return SettingsFile(SettingsFilePath(Executable())); }
  // Fills both login fields and accepts; a failing ASSERT here returns only from this helper, not
  // from the calling test.
  void LogIn(StartupWindows& windows) {
    windows.Login().findChild<QLineEdit*>("Edit1")->setText("9999");
    windows.Login().findChild<QLineEdit*>("Edit2")->setText("3947");
    windows.Login().findChild<QPushButton*>("BitBtn1")->click();
    ASSERT_FALSE(windows.Login().LoginPending());
  }
  // Triggers the main window's N107 command, looks up the TForm6 window in the child registry and
  // returns its MDI frame, or nullptr when none is open.
  QMdiSubWindow* OpenMaintenance(StartupWindows& windows) {
    windows.Main().Command(QStringLiteral("N107"))->trigger();
    QWidget* window = windows.Main().ChildWindows().Find(QStringLiteral("TForm6"));
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
  }

  test::TempFolder folder_;
  LedgerDatabase database_;
  test::MessageRecorder messages_;
  test::SaveFileRecorder save_files_;
};

TEST_F(SubjectStartupTest, PickersReadListAndPositionAtStartAndWriteThePositionAtProgramEnd) {
  Settings().WriteInteger("XZSRFrm", "Top", 33);
  Settings().WriteInteger("XZSRFrm", "Left", 44);
  {
    // The enclosing block bounds the StartupWindows lifetime; its destruction at the closing brace
    // stands for program end.
    const StartupWindows windows(database_, messages_, save_files_, Executable());
    const std::pair<SubjectClass, const char*> pickers[] = {
        {SubjectClass::kIncome, "TForm11"}, {SubjectClass::kSavings, "TForm12"}, {SubjectClass::kExpense, "TForm22"}};
    for (const auto& [subject_class, form] : pickers) {
      EXPECT_EQ(windows.Picker(subject_class).objectName(), form);
      EXPECT_FALSE(windows.Picker(subject_class).isVisible());
    }
    EXPECT_TRUE(windows.Picker(SubjectClass::kSavings).findChild<TreeList*>()->FindRow("3001"));
    EXPECT_EQ(windows.Picker(SubjectClass::kIncome).pos(), QPoint(44, 33));
    windows.Picker(SubjectClass::kSavings).move(10, 20);
    // Moving a picker writes nothing until program end.
    EXPECT_EQ(Settings().ReadString("XZJYFrm", "Top", "none"), "none");
  }
  // After destruction every picker section holds a position: savings has the moved 10,20, income
  // the 44,33 it read, and expense the default 176,91 although it had no section.
  EXPECT_EQ(Settings().ReadInteger("XZJYFrm", "Top", 0), 20);
  EXPECT_EQ(Settings().ReadInteger("XZJYFrm", "Left", 0), 10);
  EXPECT_EQ(Settings().ReadInteger("XZSRFrm", "Top", 0), 33);
  EXPECT_EQ(Settings().ReadInteger("XZSRFrm", "Left", 0), 44);
  EXPECT_EQ(Settings().ReadInteger("XZZCFrm", "Top", 0), 91);
  EXPECT_EQ(Settings().ReadInteger("XZZCFrm", "Left", 0), 176);
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// "科目维护" opens one window; closing it writes "KMFrm"; one still open at program end writes nothing.
TEST_F(SubjectStartupTest, MaintenanceWindowOpensOnceThroughItsCommand) {
  // Held by pointer so that reset() can end the program while the maintenance window is still
  // open.
  auto windows = std::make_unique<StartupWindows>(database_, messages_, save_files_, Executable());
  LogIn(*windows);
  windows->Main().resize(1200, 900);
  windows->Main().show();
  QMdiSubWindow* opened = OpenMaintenance(*windows);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->widget()->objectName(), "TForm6");
  EXPECT_EQ(opened->pos(), QPoint(128, 120));
  // A second command returns the same frame and adds no subwindow.
  EXPECT_EQ(OpenMaintenance(*windows), opened);
  EXPECT_EQ(windows->Main().Frame().subWindowList().size(), 1);

  opened->move(50, 60);
  opened->widget()->findChild<QPushButton*>("BitBtn4")->click();
  // BitBtn4 closes the window through deferred deletion; flushing those events removes the
  // registry entry before the checks.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(windows->Main().ChildWindows().Find(QStringLiteral("TForm6")), nullptr);
  EXPECT_EQ(Settings().ReadInteger("KMFrm", "Top", 0), 60);
  EXPECT_EQ(Settings().ReadInteger("KMFrm", "Left", 0), 50);

  QMdiSubWindow* reopened = OpenMaintenance(*windows);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->pos(), QPoint(50, 60));
  reopened->move(200, 100);
  // Destroying everything with the window open leaves KMFrm at 50,60, not the 200,100 it was moved
  // to.
  windows.reset();
  EXPECT_EQ(Settings().ReadInteger("KMFrm", "Top", 0), 60);
  EXPECT_EQ(Settings().ReadInteger("KMFrm", "Left", 0), 50);
  EXPECT_TRUE(messages_.errors.isEmpty());
}

}  // namespace
}  // namespace money
