/*
 * Each test builds StartupWindows over a ledger in a temporary folder and then drives it through
 * the object names of its widgets: the login fields, the main window's commands, and the buttons
 * of modal dialogs. Outcomes are read from the database's state, from the messages the shared
 * recorder caught, from the settings file and from the widgets themselves. The ledger is created,
 * damaged or locked before StartupWindows is constructed, because construction is what connects to
 * the ledger. Scoped blocks end a StartupWindows early so that the settings it writes on
 * destruction can be checked afterwards.
 */
#include "shell/startup_windows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>

#include "access/windows/login_dialog.h"
#include "reports/windows/date_range_dialog.h"
#include "reports/windows/detail_ledger_window.h"
#include "reports/windows/subject_tree_query_window.h"
#include "shell/about_box.h"
#include "shell/child_window_registry.h"
#include "shell/main_window.h"
#include "shell/wait_cursor.h"
#include "storage/database_messages.h"
#include "storage/ledger_database.h"
#include "storage/ledger_file.h"
#include "storage/settings_file.h"
#include "subjects/subject_store.h"
#include "transactions/posting_engine.h"
#include "ui/record_navigator.h"
#include "ui/tree_list.h"
#include "support/message_recorder.h"
#include "support/save_file_recorder.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "support/tree_query_reads.h"

namespace money {
namespace {

class StartupWindowsTest : public ::testing::Test {
 protected:
  // A path named money inside the temporary folder; the settings path comes from it through
  // SettingsFilePath, while the ledger path comes from the folder itself.
  std::filesystem::path Executable() const { return folder_ / "money"; }
  // Fills the code into Edit1 and the password into Edit2 before clicking BitBtn1, since the click
  // submits whatever the fields hold; results show in LoginPending, Main().Login() and the
  // recorded errors.
  void LogIn(StartupWindows& windows, const char* code, const char* password) {
    windows.Login().findChild<QLineEdit*>("Edit1")->setText(code);
    windows.Login().findChild<QLineEdit*>("Edit2")->setText(password);
    windows.Login().findChild<QPushButton*>("BitBtn1")->click();
  }

  // Declared before database_, so the folder is built first and destroyed last, after the database
  // that uses its files.
  test::TempFolder folder_;
  LedgerDatabase database_;
  // Shared by every StartupWindows a test builds, so tests that construct several clear its lists
  // between runs.
  test::MessageRecorder messages_;
  test::SaveFileRecorder save_files_;
};

// The ledger exists before construction, so the constructor connects silently and the main window
// stays hidden until a login succeeds.
TEST_F(StartupWindowsTest, OpensTheLedgerOfTheProgramFolderAndLogsIn) {
  CreateLedger(LedgerPath(folder_.Path()));
  StartupWindows windows(database_, messages_, save_files_, Executable());
  EXPECT_TRUE(database_.Connected());
  EXPECT_TRUE(messages_.informed.isEmpty());
  EXPECT_FALSE(windows.Main().isVisible());
  LogIn(windows, "9999", "3947");
  EXPECT_FALSE(windows.Login().LoginPending());
  EXPECT_EQ(windows.Main().Login().operator_code, "9999");
}

// A missing or damaged ledger: the message once, with the database's reason, then a login that fails with
// the ledger's own error.
TEST_F(StartupWindowsTest, MissingOrDamagedLedgerIsReportedOnceWithItsReasonAndTheLoginFails) {
  // The path as text, needed because the reason given for a missing ledger quotes it.
  const std::string ledger = LedgerPath(folder_.Path()).string();
  const struct {
    bool damaged;
    std::string reason;
  } cases[] = {
      {false, std::string(kCannotOpenSentence) + "\nthe ledger file " + ledger + " does not exist"},
      {true, std::string(kDamagedSentence) + "\nfile is not a database"},
  };
  // Both cases run on one fixture: first nothing is at the path, then the same path gets
  // non-ledger bytes, so the order matters.
  for (const auto& [damaged, reason] : cases) {
    messages_.informed.clear();
    messages_.errors.clear();
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the constructor opens the file.
    if (damaged) std::ofstream(LedgerPath(folder_.Path())) << "this is not a ledger";
    StartupWindows windows(database_, messages_, save_files_, Executable());
    // The single informed message is the fixed connection-failed text, a newline, and the
    // database's own reason.
    EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(kConnectionFailedMessage) + "\n" +
                                              QString::fromStdString(reason)})
        << damaged;
    EXPECT_FALSE(database_.Connected());

    LogIn(windows, "", "3947");  // an empty code does not reach the ledger
    EXPECT_TRUE(messages_.errors.isEmpty());
    LogIn(windows, "9999", "3947");
    // ASSERT rather than EXPECT, so front() is never called on an empty list.
    ASSERT_EQ(messages_.errors.size(), 1) << damaged;
    EXPECT_FALSE(messages_.errors.front().isEmpty());
    EXPECT_TRUE(windows.Login().LoginPending());
    // The failed login adds only to errors; the connection message is still the single one from
    // start-up.
    EXPECT_EQ(messages_.informed.size(), 1);
  }
}

// A read-only ledger opens without a word and the login reads it; saving is what it refuses.
TEST_F(StartupWindowsTest, AReadOnlyLedgerOpensAndTheLoginReadsIt) {
  CreateLedger(LedgerPath(folder_.Path()));
  // Only owner read is left, so writes to the ledger are refused while reads still work.
  std::filesystem::permissions(LedgerPath(folder_.Path()), std::filesystem::perms::owner_read);
  StartupWindows windows(database_, messages_, save_files_, Executable());
  EXPECT_TRUE(database_.Connected());
  EXPECT_TRUE(database_.ReadOnly());
  EXPECT_TRUE(messages_.informed.isEmpty());
  LogIn(windows, "9999", "3947");
  EXPECT_FALSE(windows.Login().LoginPending());
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// While a statement waits for another program to let go of the ledger the wait cursor is up; when the wait
// is over the cursor is the one before it, also when the statement gave up as busy.
TEST_F(StartupWindowsTest, AWaitForABusyLedgerShowsTheWaitCursorUntilItIsOver) {
  // The observer is first checked on its own: begins puts the wait cursor over the cross set just
  // before, and ends brings the cross back.
  const BusyWaitObserver cursor = WaitCursorWhileBusy();
  QApplication::setOverrideCursor(Qt::CrossCursor);
  cursor.begins();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  cursor.ends();
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);

  CreateLedger(LedgerPath(folder_.Path()));
  StartupWindows windows(database_, messages_, save_files_, Executable());
  // A short limit makes the locked statement give up quickly instead of holding up the test.
  database_.SetBusyWaitLimit(std::chrono::milliseconds(20));
  LedgerDatabase other;
  // A second connection holds a transaction open on the same file, so the update from database_
  // has to wait and then give up.
  other.Open(database_.File());
  other.BeginTrans();
  try {
    database_.Execute("update B_KM set ye=1 where id='1'");
    ADD_FAILURE() << "a second writer got in";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(error.what(), std::string(kLedgerBusySentence) + "\ndatabase is locked");
  }
  // Still the cross after the give-up, so ends also ran when the statement failed as busy.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
  // Removes the cross pushed before, leaving no override cursor for later tests.
  QApplication::restoreOverrideCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(StartupWindowsTest, AboutBoxIsShownModallyByItsCommand) {
  CreateLedger(LedgerPath(folder_.Path()));
  StartupWindows windows(database_, messages_, save_files_, Executable());
  EXPECT_EQ(windows.About().objectName(), "TForm99");
  EXPECT_EQ(windows.About().windowTitle(), "关于 . . .");
  EXPECT_EQ(windows.About().size(), QSize(431, 392));
  QWidget* shown = nullptr;
  // A zero timer fires inside the event loop the modal dialog runs, records that dialog and closes
  // it so trigger can return; if nothing modal appears, shown stays null.
  QTimer::singleShot(0, [&] {
    shown = QApplication::activeModalWidget();
    if (shown) shown->findChild<QPushButton*>("BitBtn1")->click();
  });
  windows.Main().Command("N33")->trigger();
  EXPECT_EQ(shown, &windows.About());
  EXPECT_FALSE(windows.About().isVisible());
}

// The detail ledgers read their placement at start-up and write it when the program ends, also when
// the login was left.
TEST_F(StartupWindowsTest, DetailLedgersKeepTheirPlacementAcrossRuns) {
  CreateLedger(LedgerPath(folder_.Path()));
  const SettingsFile settings(SettingsFilePath(Executable()));
  {
    StartupWindows windows(database_, messages_, save_files_, Executable());
    windows.PeriodDetail().setGeometry(40, 50, 600, 400);
    windows.SubjectDetail().setGeometry(60, 70, 640, 420);
  }
  // Period detail is stored under FSSMXFrm and subject detail under YEMXFrm, as the values 40/600
  // and 70/420 show.
  EXPECT_EQ(settings.ReadInteger("FSSMXFrm", "Left", 0), 40);
  EXPECT_EQ(settings.ReadInteger("FSSMXFrm", "Width", 0), 600);
  EXPECT_EQ(settings.ReadInteger("YEMXFrm", "Top", 0), 70);
  EXPECT_EQ(settings.ReadInteger("YEMXFrm", "Height", 0), 420);
  // A second run reads the stored placement back when it is constructed, without any login.
  const StartupWindows again(database_, messages_, save_files_, Executable());
  EXPECT_EQ(again.SubjectDetail().geometry(), QRect(60, 70, 640, 420));
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// A settings file that cannot be written, as a read-only money.INI or a full disk: the login completes, the
// main window closes, the failure is said once for the whole run, and no file is left half written.
TEST_F(StartupWindowsTest, RefusedSettingsWritesAreSaidOnceAndNothingStops) {
  CreateLedger(LedgerPath(folder_.Path()));
  const std::filesystem::path ini = SettingsFilePath(Executable());
  const std::filesystem::path layout = BarLayoutFilePath(folder_.Path());
  {
    StartupWindows windows(database_, messages_, save_files_, Executable());
    LogIn(windows, "9999", "3947");
    windows.Main().show();
    ASSERT_TRUE(windows.Main().close());
  }
  ASSERT_TRUE(messages_.errors.isEmpty());
  const std::string ini_before = test::ReadWholeFile(ini);
  const std::string layout_before = test::ReadWholeFile(layout);
  // A non-empty layout makes the later equality show it was kept rather than emptied.
  ASSERT_FALSE(layout_before.empty());

  enum class Fault { kReadOnlySettings, kFullDisk };
  for (const Fault fault : {Fault::kReadOnlySettings, Fault::kFullDisk}) {
    messages_.errors.clear();
    // Both faults start with a read-only settings file; for the full disk, write permission
    // returns after construction and the FileSizeLimit refuses the writes from then on.
    std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
    std::optional<test::FileSizeLimit> full_disk;
    {
      StartupWindows windows(database_, messages_, save_files_, Executable());
      if (fault == Fault::kFullDisk) {
        std::filesystem::permissions(ini, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        full_disk.emplace(8);
      }
      LogIn(windows, "9999", "3947");
      EXPECT_FALSE(windows.Login().LoginPending());
      windows.Main().show();
      EXPECT_TRUE(windows.Main().close());
      EXPECT_FALSE(windows.Main().isVisible());
    }
    // The limit is lifted only after windows is gone, so its writes at destruction happen under
    // the fault, and before the files are read back.
    full_disk.reset();
    // The login's write of the code is the first refused one.
    EXPECT_EQ(messages_.errors, QStringList{QString::fromStdString("Unable to write to " + ini.string())});
    EXPECT_EQ(test::ReadWholeFile(ini), ini_before);
    EXPECT_EQ(test::ReadWholeFile(layout), layout_before);
    // No leftover file whose name contains ".~", i.e. no partly written replacement.
    EXPECT_EQ(test::FilesNamedLike(folder_.Path(), ".~"), 0);
  }
}

// The window a command or button shows modally, closed again at once; nullptr when none was shown.
QWidget* ModalShownBy(const std::function<void()>& action, const char* close_button) {
  QWidget* shown = nullptr;
  QTimer::singleShot(0, [&] {
    shown = QApplication::activeModalWidget();
    if (shown) shown->findChild<QPushButton*>(close_button)->click();
  });
  action();
  return shown;
}

TEST_F(StartupWindowsTest, QueryAndAdministrationCommandsOpenTheirWindows) {
  CreateLedger(LedgerPath(folder_.Path()));
  StartupWindows windows(database_, messages_, save_files_, Executable());
  LogIn(windows, "9999", "3947");
  // The registry finds an open child window by its form name.
  ChildWindowRegistry& children = windows.Main().ChildWindows();

  windows.Main().Command("m0201")->trigger();
  QWidget* balance = children.Find("TForm13");
  ASSERT_NE(balance, nullptr);
  // BitBtn5 on the balance window opens subject detail modally; BitBtn2 closes it.
  const QWidget* subject_detail =
      ModalShownBy([balance] { balance->findChild<QPushButton*>("BitBtn5")->click(); }, "BitBtn2");
  EXPECT_EQ(subject_detail, &windows.SubjectDetail());
  EXPECT_TRUE(windows.SubjectDetail().windowTitle().startsWith("科目明细 _ "));

  // Each confirmed range opens one more period activity window, also for the same range.
  for (int opened = 1; opened <= 2; ++opened) {
    const QWidget* range_dialog = ModalShownBy([&] { windows.Main().Command("m0301")->trigger(); }, "BitBtn1");
    EXPECT_EQ(range_dialog, &windows.RangeDialog());
    // Counted with findChildren, since Find gives a single window and each pass must add one more.
    EXPECT_EQ(windows.Main().findChildren<QWidget*>("TForm15").size(), opened);
  }
  auto* period = windows.Main().findChildren<SubjectTreeQueryWindow*>("TForm15").front();
  // The tree is read in the background; the detail button is used only once that read is done.
  test::WaitForTreeRead(*period);
  const QWidget* period_detail =
      ModalShownBy([period] { period->findChild<QPushButton*>("BitBtn5")->click(); }, "BitBtn2");
  EXPECT_EQ(period_detail, &windows.PeriodDetail());

  // N101 opens TForm17 and N102 opens TForm10.
  windows.Main().Command("N101")->trigger();
  EXPECT_NE(children.Find("TForm17"), nullptr);
  windows.Main().Command("N102")->trigger();
  EXPECT_NE(children.Find("TForm10"), nullptr);
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// A window opening while a maximized one is active opens maximized too, also one stored in its normal
// state, and the frame keeps maximizing the window it activates.
TEST_F(StartupWindowsTest, WindowsOpenMaximizedBesideAMaximizedOne) {
  CreateLedger(LedgerPath(folder_.Path()));
  // Written before construction so that StartupWindows reads it at start-up.
  SettingsFile(SettingsFilePath(Executable())).WriteInteger("ZCFrm", "Windows", 0);
  StartupWindows windows(database_, messages_, save_files_, Executable());
  LogIn(windows, "9999", "3947");
  windows.Main().show();
  windows.Main().Command("m0201")->trigger();  // maximized by default
  QWidget* balance = windows.Main().ChildWindows().Find("TForm13");
  ASSERT_NE(balance, nullptr);
  // The maximized state belongs to the child's parent widget, the frame around it.
  ASSERT_TRUE(balance->parentWidget()->isMaximized());
  windows.Main().Command("m0102")->trigger();  // stored in its normal state
  QWidget* expenses = windows.Main().ChildWindows().Find("TForm19");
  ASSERT_NE(expenses, nullptr);
  EXPECT_TRUE(expenses->parentWidget()->isMaximized());
  // With expenses active, m0201 brings back the same balance window, whose frame must still be
  // maximized.
  windows.Main().Command("m0201")->trigger();
  EXPECT_TRUE(balance->parentWidget()->isMaximized());
}

// The navigator's refresh re-reads the active period window with that window's own range.
TEST_F(StartupWindowsTest, NavigatorRefreshReadsThePeriodWindowAgainForItsRange) {
  CreateLedger(LedgerPath(folder_.Path()));
  StartupWindows windows(database_, messages_, save_files_, Executable());
  LogIn(windows, "9999", "3947");
  windows.Main().show();
  ModalShownBy([&] { windows.Main().Command("m0301")->trigger(); }, "BitBtn1");
  auto* period = windows.Main().findChild<SubjectTreeQueryWindow*>("TForm15");
  ASSERT_NE(period, nullptr);
  test::WaitForTreeRead(*period);
  // Zero rows, since the new ledger has no posted entries in the confirmed range.
  EXPECT_EQ(period->Tree().RowCount(), 0u);

  const std::string today = QDate::currentDate().toString("yyyy.MM.dd").toStdString();
  // Each code is added under the subject named by its first digit with the rest as its suffix:
  // 1001 goes under 1 as 001.
  for (const char* code : {"1001", "3001"}) {
    const std::optional<Subject> parent = FindSubject(database_, std::string(1, code[0]));
    ASSERT_EQ(InsertSubject(database_, NewChildRow(*parent, code + 1, "x", "")), StoreOutcome::kStored);
  }
  // An income of 5 dated today, moving between the two new subjects.
  ASSERT_TRUE(PostEntry(database_, NewEntry{EntryKind::Income, today, {"1001", 2}, {"3001", 2}, 5, "", "9999", "x"}).ok);
  QAction* refresh = windows.Main().Navigator().Action("Refresh");
  // Enabled only because the period window is the active one.
  ASSERT_TRUE(refresh->isEnabled());
  refresh->trigger();
  test::WaitForTreeRead(*period);
  // Four rows appear only if the re-read used a range containing today; a read that stayed stale
  // would still show zero.
  EXPECT_EQ(period->Tree().RowCount(), 4u);  // 1, 1001, 3, 3001
  EXPECT_TRUE(messages_.errors.isEmpty());
}

}  // namespace
}  // namespace money
