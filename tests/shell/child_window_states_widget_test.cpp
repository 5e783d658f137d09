// Child windows of the real main window come back as they were closed, stay inside the client area,
// and a fixed-size window never takes the maximized state.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <filesystem>
#include <functional>

#include "shell/child_window_registry.h"
#include "shell/main_window.h"
#include "shell/startup_windows.h"
#include "access/windows/login_dialog.h"
#include "storage/ledger_database.h"
#include "storage/ledger_file.h"
#include "storage/settings_file.h"
#include "support/message_recorder.h"
#include "support/save_file_recorder.h"
#include "support/temp_folder.h"

namespace money {
namespace {

struct Placement {
  bool maximized;
  QRect bounds;
};

class ChildWindowStatesTest : public ::testing::Test {
 protected:
  ChildWindowStatesTest() { CreateLedger(LedgerPath(folder_.Path())); }

  // A run of the program up to a shown main window of the given size, logged in as the administrator.
  std::unique_ptr<StartupWindows> Start(QSize main_size = QSize(1200, 800)) {
    auto windows = std::make_unique<StartupWindows>(database_, messages_, save_files_, folder_ / "money");
    windows->Login().findChild<QLineEdit*>("Edit1")->setText("9999");
    windows->Login().findChild<QLineEdit*>("Edit2")->setText("3947");
    windows->Login().findChild<QPushButton*>("BitBtn1")->click();
    windows->Main().resize(main_size);
    windows->Main().show();
    return windows;
  }
  static QMdiSubWindow* Open(StartupWindows& windows, const char* command, const char* key) {
    windows.Main().Command(command)->trigger();
    QWidget* window = windows.Main().ChildWindows().Find(key);
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
  }
  static void CloseAll(StartupWindows& windows) {
    windows.Main().Command("N26")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  Placement Stored(const char* section) const {
    const SettingsFile settings(SettingsFilePath(folder_ / "money"));
    return {settings.ReadInteger(section, "Windows", -1) == 1,
            QRect(settings.ReadInteger(section, "Left", -1), settings.ReadInteger(section, "Top", -1),
                  settings.ReadInteger(section, "Width", -1), settings.ReadInteger(section, "Height", -1))};
  }
  void Store(const char* section, Placement placement) const {
    SettingsFile settings(SettingsFilePath(folder_ / "money"));
    const QRect& bounds = placement.bounds;
    settings.WriteIntegers(section, {{"Windows", placement.maximized ? 1 : 0},
                                     {"Top", bounds.top()},
                                     {"Left", bounds.left()},
                                     {"Width", bounds.width()},
                                     {"Height", bounds.height()}});
  }

  test::TempFolder folder_;
  LedgerDatabase database_;
  test::MessageRecorder messages_;
  test::SaveFileRecorder save_files_;
};

// Closed minimized, maximized, or minimized after being maximized, by 关闭所有子窗口: the window's normal
// bounds and whether it was maximized are stored, and the next opening is as it was.
TEST_F(ChildWindowStatesTest, WindowsComeBackAsTheyWereWhateverStateTheyClosedIn) {
  const QRect normal(30, 40, 500, 300);
  struct Case {
    const char* name;
    bool maximize;
    bool minimize_all;
  };
  for (const Case& state : {Case{"minimized", false, true}, Case{"maximized", true, false},
                            Case{"minimized after maximized", true, true}, Case{"normal", false, false}}) {
    Store("SRFrm", {false, normal});
    auto windows = Start();
    QMdiSubWindow* journal = Open(*windows, "m0101", "TForm8");
    ASSERT_NE(journal, nullptr) << state.name;
    ASSERT_EQ(journal->geometry(), normal) << state.name;
    if (state.maximize) journal->showMaximized();
    if (state.minimize_all) windows->Main().Command("N25")->trigger();
    CloseAll(*windows);
    ASSERT_TRUE(windows->Main().Frame().subWindowList().isEmpty()) << state.name;
    const Placement stored = Stored("SRFrm");
    EXPECT_EQ(stored.maximized, state.maximize) << state.name;
    EXPECT_EQ(stored.bounds, normal) << state.name;

    QMdiSubWindow* again = Open(*windows, "m0101", "TForm8");
    ASSERT_NE(again, nullptr) << state.name;
    EXPECT_FALSE(again->isMinimized()) << state.name;
    EXPECT_EQ(again->isMaximized(), state.maximize) << state.name;
    again->showNormal();
    EXPECT_EQ(again->geometry(), normal) << state.name;
  }
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// A window that opens maximized without stored bounds (the balance window's default) is restored to, and
// stores, the default bounds, not the size the frame happened to give it.
TEST_F(ChildWindowStatesTest, MaximizedByDefaultStoresItsDefaultNormalBounds) {
  auto windows = Start();
  QMdiSubWindow* balance = Open(*windows, "m0201", "TForm13");
  ASSERT_NE(balance, nullptr);
  ASSERT_TRUE(balance->isMaximized());
  QMdiSubWindow* journal = Open(*windows, "m0102", "TForm19");
  ASSERT_NE(journal, nullptr);
  CloseAll(*windows);
  for (const char* section : {"YEFrm", "ZCFrm"}) {
    const Placement stored = Stored(section);
    EXPECT_TRUE(stored.maximized) << section;
    EXPECT_EQ(stored.bounds, QRect(2, 2, 707, 457)) << section;
  }
}

// 科目维护, 用户管理 and 修改口令 open at their own size beside a maximized journal: never maximized, the
// journal stays maximized, the journal's closing leaves them as they were, and their own position is
// stored.
TEST_F(ChildWindowStatesTest, FixedSizeWindowsNeverTakeTheMaximizedState) {
  struct Case {
    const char* command;
    const char* key;
    QSize size;
  };
  for (const Case& fixed : {Case{"N107", "TForm6", {619, 442}}, Case{"N102", "TForm10", {554, 478}},
                            Case{"N101", "TForm17", {334, 375}}}) {
    auto windows = Start();
    QMdiSubWindow* journal = Open(*windows, "m0101", "TForm8");
    ASSERT_NE(journal, nullptr);
    ASSERT_TRUE(journal->isMaximized());
    QMdiSubWindow* window = Open(*windows, fixed.command, fixed.key);
    ASSERT_NE(window, nullptr) << fixed.key;
    EXPECT_FALSE(window->isMaximized()) << fixed.key;
    EXPECT_EQ(window->size(), fixed.size) << fixed.key;
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint) << fixed.key;
    EXPECT_TRUE(journal->isMaximized()) << fixed.key;
    EXPECT_EQ(windows->Main().Frame().activeSubWindow(), window) << fixed.key;

    // Back and forth between the two: each keeps its state.
    windows->Main().Frame().setActiveSubWindow(journal);
    EXPECT_TRUE(journal->isMaximized()) << fixed.key;
    windows->Main().Frame().setActiveSubWindow(window);
    EXPECT_FALSE(window->isMaximized()) << fixed.key;
    EXPECT_TRUE(journal->isMaximized()) << fixed.key;

    window->move(50, 60);
    journal->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window->isMaximized()) << fixed.key;
    EXPECT_EQ(window->geometry(), QRect(QPoint(50, 60), fixed.size)) << fixed.key;
    CloseAll(*windows);
  }
  const SettingsFile settings(SettingsFilePath(folder_ / "money"));
  EXPECT_EQ(settings.ReadInteger("KMFrm", "Left", -1), 50);
  EXPECT_EQ(settings.ReadInteger("KMFrm", "Top", -1), 60);
}

// The search window and the chart windows (图表 of the balance window, 月度图表) open first as the frame
// makes them, at their own size, and then come back where they were and in the state they were closed in.
TEST_F(ChildWindowStatesTest, SearchAndChartWindowsComeBackWhereTheyWere) {
  const QRect normal(30, 40, 720, 460);
  struct Case {
    const char* section;
    std::function<QMdiSubWindow*(StartupWindows&)> open;
  };
  const auto by_command = [](const char* command, const char* key) {
    return [command, key](StartupWindows& windows) { return Open(windows, command, key); };
  };
  const auto subject_chart = [](StartupWindows& windows) -> QMdiSubWindow* {
    QMdiSubWindow* balance = Open(windows, "m0201", "TForm13");
    if (balance == nullptr) return nullptr;
    balance->showNormal();
    balance->widget()->findChild<QPushButton*>("ChartButton")->click();
    QMdiSubWindow* chart = windows.Main().Frame().activeSubWindow();
    return chart != balance ? chart : nullptr;
  };
  for (const Case& child : {Case{"SearchFrm", by_command("m0501", "EntrySearchWindow")},
                            Case{"MonthChartFrm", by_command("m0502", "MonthChartWindow")},
                            Case{"ChartFrm", subject_chart}}) {
    for (const bool maximize : {false, true}) {
      auto windows = Start();
      QMdiSubWindow* window = child.open(*windows);
      ASSERT_NE(window, nullptr) << child.section;
      if (!maximize) {
        EXPECT_EQ(window->widget()->size(), window->widget()->sizeHint()) << child.section;
      }
      window->setGeometry(normal);
      if (maximize) window->showMaximized();
      CloseAll(*windows);
      const Placement stored = Stored(child.section);
      EXPECT_EQ(stored.maximized, maximize) << child.section;
      EXPECT_EQ(stored.bounds, normal) << child.section;

      QMdiSubWindow* again = child.open(*windows);
      ASSERT_NE(again, nullptr) << child.section;
      EXPECT_EQ(again->isMaximized(), maximize) << child.section;
      again->showNormal();
      EXPECT_EQ(again->geometry(), normal) << child.section;
      CloseAll(*windows);
    }
  }
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// Stored bounds from a bigger screen, and windows larger than a small frame's client area (as at 200 %
// scaling): every child window opens inside the client area, title bar first.
TEST_F(ChildWindowStatesTest, ChildWindowsOpenInsideTheClientArea) {
  Store("SRFrm", {false, QRect(-500, -300, 2000, 1500)});
  Store("ZCFrm", {true, QRect(1500, 900, 800, 600)});
  SettingsFile(SettingsFilePath(folder_ / "money")).WriteIntegers("KMFrm", {{"Top", 3000}, {"Left", 5000}});
  auto windows = Start(QSize(720, 520));
  const QRect area = windows->Main().Frame().viewport()->rect();
  ASSERT_LT(area.height(), 478);  // the operator window's own height does not fit
  struct Case {
    const char* command;
    const char* key;
  };
  for (const Case& child : {Case{"m0101", "TForm8"}, Case{"m0102", "TForm19"}, Case{"N107", "TForm6"},
                            Case{"N102", "TForm10"}, Case{"N101", "TForm17"}}) {
    QMdiSubWindow* window = Open(*windows, child.command, child.key);
    ASSERT_NE(window, nullptr) << child.key;
    window->showNormal();
    EXPECT_TRUE(area.contains(window->geometry())) << child.key << " " << window->geometry().x() << ","
                                                   << window->geometry().y() << " " << window->width() << "x"
                                                   << window->height();
  }
  EXPECT_TRUE(messages_.errors.isEmpty());
}

// With money.INI read-only, closing several child windows and then the program says it once.
TEST_F(ChildWindowStatesTest, UnwritableSettingsAreSaidOnceWhenTheProgramCloses) {
  const std::filesystem::path ini = SettingsFilePath(folder_ / "money");
  {
    auto windows = Start();
    for (const auto& [command, key] : {std::pair{"m0101", "TForm8"}, std::pair{"m0102", "TForm19"},
                                       std::pair{"m0201", "TForm13"}, std::pair{"N107", "TForm6"},
                                       std::pair{"m0501", "EntrySearchWindow"}}) {
      ASSERT_NE(Open(*windows, command, key), nullptr) << key;
    }
    std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
    CloseAll(*windows);
    EXPECT_TRUE(windows->Main().Frame().subWindowList().isEmpty());
    ASSERT_NE(Open(*windows, "m0103", "TForm23"), nullptr);
    ASSERT_NE(Open(*windows, "m0201", "TForm13"), nullptr);
    messages_.answers.push_back(Answer::kYes);
    EXPECT_TRUE(windows->Main().close());
  }
  EXPECT_EQ(messages_.errors, QStringList{QString::fromStdString("Unable to write to " + ini.string())});
}

}  // namespace
}  // namespace money
