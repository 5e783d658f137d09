/*
 * Exercises the income, expense and transfer entry windows through StartupWindows on a fresh
 * ledger in a temporary folder, checking how they are created, placed, saved and closed. The
 * fixture builds the ledger and adds four child subjects, Start logs in and shows the main window,
 * and the helpers open journals by menu command, close them through their own button and type into
 * entry dialogs. Window positions and journal state go through a settings file found from the
 * executable path, and tests read it back after resetting the windows to see what program end
 * writes. Teardown destroys the windows before it checks the ledger.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
#include "transactions/windows/edit_dialog.h"
#include "transactions/windows/entry_dialog.h"
#include "transactions/windows/journal_window.h"
#include "transactions/ledger_check.h"
#include "transactions/posting_engine.h"
#include "ui/group_grid.h"
#include "ui/record_navigator.h"
#include "ui/tree_list.h"

namespace money {
namespace {

// Also records which window owns each question.
class OwnerRecorder : public test::MessageRecorder {
 public:
  // The owner is recorded before delegating, so the base class still hands out the queued answer
  // and logs the text.
  Answer Ask(QWidget* owner, const QString& text) override {
    owners.push_back(owner);
    return MessageRecorder::Ask(owner, text);
  }
  std::vector<QWidget*> owners;
};

// The entry windows as the program starts, runs and ends them, on a ledger whose chart is made through
// the core before the start.
class EntryStartupTest : public ::testing::Test {
 protected:
  // Each tuple adds a child under an existing parent code, so FindSubject must succeed on the new
  // ledger; later tests address these children as 1001, 2001, 3001 and 3002.
  EntryStartupTest() {
    CreateLedger(LedgerPath(folder_.Path()));
    database_.Open(LedgerPath(folder_.Path()));
    for (const auto& [parent, segment, name] : {std::tuple{"1", "001", "工资"}, std::tuple{"3", "001", "中行"},
                                                std::tuple{"3", "002", "现金"}, std::tuple{"2", "001", "餐饮"}}) {
      InsertSubject(database_, NewChildRow(*FindSubject(database_, parent), segment, name, ""));
    }
  }
  // The windows go first so their destruction writes settings and finishes with the database while
  // it is still open; the ledger check runs only while connected and must report no problems.
  ~EntryStartupTest() override {
    windows_.reset();
    if (database_.Connected()) {
      EXPECT_EQ(CheckLedger(database_), std::vector<std::string>{});
    }
  }

  // The path is never run; it only serves to locate the settings file through SettingsFilePath.
  std::filesystem::path Executable() const { return folder_ / "money"; }
  // A fresh SettingsFile on each call, so every read sees what was written up to that moment.
  SettingsFile Settings() const { return SettingsFile(SettingsFilePath(Executable())); }

  // Login must complete synchronously on the click, as LoginPending shows, before the main window
  // is shown; tests that preset settings must do so before calling this.
  StartupWindows& Start() {
    windows_ = std::make_unique<StartupWindows>(database_, messages_, save_files_, Executable());
    windows_->Login().findChild<QLineEdit*>("Edit1")->setText("9999");
    windows_->Login().findChild<QLineEdit*>("Edit2")->setText("3947");
    windows_->Login().findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_FALSE(windows_->Login().LoginPending());
    windows_->Main().show();
    return *windows_;
  }
  // The registry holds the form widget, whose parent is the MDI subwindow frame; null comes back
  // when the command registered nothing under that name.
  QMdiSubWindow* OpenJournal(const char* command, const char* form) {
    windows_->Main().Command(QString::fromUtf8(command))->trigger();
    QWidget* window = windows_->Main().ChildWindows().Find(QString::fromUtf8(form));
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
  }
  static JournalWindow& JournalIn(QMdiSubWindow* frame) { return *qobject_cast<JournalWindow*>(frame->widget()); }
  // Flushing deferred deletes makes the closed journal disappear now, so a registry lookup right
  // after returns null.
  static void Close(QMdiSubWindow* frame) {
    frame->widget()->findChild<QPushButton*>("BitBtn5")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Types the codes and the amount; the save checks them.
  static void Fill(QDialog& dialog, const char* source, const char* destination, const char* amount) {
    // Selecting all first makes the typed text replace whatever the field held instead of
    // appending to it.
    for (const auto& [name, text] : {std::pair{"dxEdit1", source}, {"dxEdit3", destination}, {"dxCalcEdit1", amount}}) {
      QLineEdit* editor = dialog.findChild<QLineEdit*>(name);
      editor->selectAll();
      QTest::keyClicks(editor, QString::fromUtf8(text));
    }
  }
  // Keys are read in a fixed order with -1 for a missing key, so {0, 40, 30, 500, 300} reads as
  // Windows 0, top 40, left 30, width 500, height 300.
  std::vector<int> JournalKeys(const char* section) {
    std::vector<int> keys;
    for (const char* key : {"Windows", "Top", "Left", "Width", "Height"})
      keys.push_back(Settings().ReadInteger(section, key, -1));
    return keys;
  }

  test::TempFolder folder_;
  LedgerDatabase database_;
  OwnerRecorder messages_;
  test::SaveFileRecorder save_files_;
  // Null until Start; resetting it is how the tests end the program.
  std::unique_ptr<StartupWindows> windows_;
};

TEST_F(EntryStartupTest, DialogsAreCreatedHiddenAtTheirPositionsAndWriteThemAtProgramEnd) {
  Settings().WriteInteger("ZCmFrm", "Top", 11);
  Settings().WriteInteger("ZCmFrm", "Left", 12);
  StartupWindows& windows = Start();
  const std::pair<EntryKind, std::pair<const char*, const char*>> forms[] = {
      {EntryKind::Income, {"TForm9", "TForm16"}},
      {EntryKind::Expense, {"TForm20", "TForm21"}},
      {EntryKind::Transfer, {"TForm24", "TForm25"}},
  };
  for (const auto& [kind, names] : forms) {
    EXPECT_EQ(windows.Entry(kind).objectName(), names.first);
    EXPECT_EQ(windows.Edit(kind).objectName(), names.second);
    EXPECT_FALSE(windows.Entry(kind).isVisible());
    EXPECT_FALSE(windows.Edit(kind).isVisible());
  }
  // The preset Left 12 and Top 11 become x 12 and y 11.
  EXPECT_EQ(windows.Edit(EntryKind::Expense).pos(), QPoint(12, 11));
  // A dialog with no stored position starts at this default.
  EXPECT_EQ(windows.Entry(EntryKind::Transfer).pos(), QPoint(238, 138));
  windows.Entry(EntryKind::Transfer).move(21, 22);
  // Moving a dialog writes nothing until the program ends.
  EXPECT_EQ(Settings().ReadInteger("ZZiFrm", "Top", -1), -1);

  windows_.reset();
  // At the end the moved transfer entry dialog stores its new place, the preset section keeps its
  // values and the four untouched sections get the default.
  EXPECT_EQ(Settings().ReadInteger("ZZiFrm", "Top", -1), 22);
  EXPECT_EQ(Settings().ReadInteger("ZZiFrm", "Left", -1), 21);
  EXPECT_EQ(Settings().ReadInteger("ZCmFrm", "Top", -1), 11);
  for (const char* section : {"SRiFrm", "ZCiFrm", "SRmFrm", "ZZmFrm"}) {
    EXPECT_EQ(Settings().ReadInteger(section, "Top", -1), 138) << section;
    EXPECT_EQ(Settings().ReadInteger(section, "Left", -1), 238) << section;
  }
  EXPECT_TRUE(messages_.errors.isEmpty());
}

TEST_F(EntryStartupTest, JournalCommandOpensOneMaximizedWindowBoundToTheNavigator) {
  StartupWindows& windows = Start();
  // The journal opens maximized and takes the navigator; triggering the same command again yields
  // the same frame rather than a second one.
  QMdiSubWindow* income = OpenJournal("m0101", "TForm8");
  ASSERT_NE(income, nullptr);
  EXPECT_TRUE(income->isMaximized());
  EXPECT_EQ(windows.Main().Navigator().Bound(), &JournalIn(income).Grid());
  EXPECT_EQ(OpenJournal("m0101", "TForm8"), income);

  // A second journal takes the navigator binding over, and both frames stay in the MDI area.
  QMdiSubWindow* transfer = OpenJournal("m0103", "TForm23");
  ASSERT_NE(transfer, nullptr);
  EXPECT_EQ(windows.Main().Navigator().Bound(), &JournalIn(transfer).Grid());
  EXPECT_EQ(windows.Main().Frame().subWindowList().size(), 2);
  EXPECT_EQ(JournalIn(transfer).windowTitle(), QStringLiteral("转帐"));
}

TEST_F(EntryStartupTest, SavesInTheDialogsReReadTheOpenJournalOfTheirKind) {
  StartupWindows& windows = Start();
  QMdiSubWindow* expense = OpenJournal("m0102", "TForm19");
  ASSERT_NE(expense, nullptr);
  GroupGrid& grid = JournalIn(expense).Grid();
  ASSERT_TRUE(grid.IsEmpty());

  // An income saved while only the expense journal is open changes no list.
  EntryDialog& income = windows.Entry(EntryKind::Income);
  income.show();
  Fill(income, "1001", "3001", "50");
  income.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_FALSE(income.isVisible());
  // The expense journal's grid stays empty because the saved entry is an income.
  EXPECT_TRUE(grid.IsEmpty());

  EntryDialog& entry = windows.Entry(EntryKind::Expense);
  entry.show();
  Fill(entry, "3001", "2001", "12.5");
  entry.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_TRUE(messages_.informed.isEmpty()) << messages_.informed.join("|").toStdString();
  // The expense save re-reads the open grid and makes the new row current, with the logged-in
  // user's name on it.
  EXPECT_EQ(grid.CurrentText("lsh"), "2");
  EXPECT_EQ(grid.CurrentText("UNAME"), "系统管理员");

  EditDialog& edit = windows.Edit(EntryKind::Expense);
  // The edit dialog is filled directly from a row; changing only the amount from 12.5 to 13 must
  // keep the date.
  edit.Fill(JournalRow{2, "2005.03.07", "3001", "2001", "", 12.5, "中行", "餐饮"});
  edit.show();
  edit.findChild<QLineEdit*>("dxCalcEdit1")->setText("13");
  edit.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(grid.CurrentText("je"), "13");
  EXPECT_EQ(grid.CurrentText("ymd"), "2005.03.07");
}

TEST_F(EntryStartupTest, RightClickShowsTheStartUpPickerWithTheDialogsTag) {
  StartupWindows& windows = Start();
  EntryDialog& transfer = windows.Entry(EntryKind::Transfer);
  transfer.show();
  SubjectPicker& picker = windows.Picker(SubjectClass::kSavings);
  // The right click opens the picker and blocks, so this zero timer runs inside that wait, focuses
  // 3002 and confirms with BitBtn2.
  QTimer::singleShot(0, &picker, [&picker] {
    EXPECT_TRUE(picker.isVisible());
    picker.findChild<TreeList*>("dxDBTreeList1")->FocusKey("3002");
    picker.findChild<QPushButton*>("BitBtn2")->click();
  });
  QTest::mousePress(transfer.findChild<QLineEdit*>("dxEdit3"), Qt::RightButton);
  // The picker keeps the tag of the dialog and field that called it, and the pick fills that
  // field's code and name but not the source field.
  EXPECT_EQ(picker.CallerTag(), "Form242");
  EXPECT_EQ(transfer.findChild<QLineEdit*>("dxEdit3")->text(), QStringLiteral("3002"));
  EXPECT_EQ(transfer.findChild<QLineEdit*>("dxEdit4")->text(), QStringLiteral("现金"));
  EXPECT_EQ(transfer.findChild<QLineEdit*>("dxEdit1")->text(), QString());
}

TEST_F(EntryStartupTest, DeleteQuestionIsOwnedByTheMainWindow) {
  // An income is posted before Start so the journal opens with one row to delete.
  PostEntry(database_,
            NewEntry{EntryKind::Income, "2005.03.07", {"1001", 2}, {"3001", 2}, 5, "", "9999", "系统管理员"});
  StartupWindows& windows = Start();
  QMdiSubWindow* income = OpenJournal("m0101", "TForm8");
  ASSERT_NE(income, nullptr);
  // A queued Yes confirms the delete; the question must be owned by the main window, not the
  // journal.
  messages_.answers.push_back(Answer::kYes);
  income->widget()->findChild<QPushButton*>("BitBtn3")->click();
  EXPECT_EQ(messages_.owners, std::vector<QWidget*>{&windows.Main()});
  EXPECT_TRUE(JournalIn(income).Grid().IsEmpty());
}

TEST_F(EntryStartupTest, JournalWritesItsStateAtEveryCloseButNotWhenTheProgramEndsWithItOpen) {
  StartupWindows& windows = Start();
  // The main window is enlarged so the normal geometry set below fits inside the MDI area.
  windows.Main().resize(1200, 900);
  QMdiSubWindow* income = OpenJournal("m0101", "TForm8");
  ASSERT_NE(income, nullptr);
  income->showNormal();
  income->setGeometry(30, 40, 500, 300);
  Close(income);
  EXPECT_EQ(windows.Main().ChildWindows().Find(QStringLiteral("TForm8")), nullptr);
  // Closing writes the state even though the window was not maximized, with Windows 0.
  EXPECT_EQ(JournalKeys("SRFrm"), (std::vector<int>{0, 40, 30, 500, 300}));

  QMdiSubWindow* reopened = OpenJournal("m0101", "TForm8");
  ASSERT_NE(reopened, nullptr);
  EXPECT_FALSE(reopened->isMaximized());
  EXPECT_EQ(reopened->geometry(), QRect(30, 40, 500, 300));
  // Closed maximized: the bounds it is restored to go with the maximized state.
  reopened->showMaximized();
  Close(reopened);
  EXPECT_EQ(JournalKeys("SRFrm"), (std::vector<int>{1, 40, 30, 500, 300}));

  // Only Windows is preset, so the transfer journal opens normal at the default geometry.
  Settings().WriteInteger("ZZFrm", "Windows", 2);
  QMdiSubWindow* transfer = OpenJournal("m0103", "TForm23");
  ASSERT_NE(transfer, nullptr);
  EXPECT_FALSE(transfer->isMaximized());
  EXPECT_EQ(transfer->geometry(), QRect(2, 2, 707, 457));
  transfer->move(5, 5);
  ASSERT_NE(OpenJournal("m0101", "TForm8"), nullptr);
  // Ending the program with both journals open writes nothing: ZZFrm keeps only its preset and
  // SRFrm keeps the values from its last close.
  windows_.reset();
  EXPECT_EQ(JournalKeys("ZZFrm"), (std::vector<int>{2, -1, -1, -1, -1}));
  EXPECT_EQ(Settings().ReadInteger("SRFrm", "Top", -1), 40);
  EXPECT_TRUE(messages_.errors.isEmpty());
}

}  // namespace
}  // namespace money
