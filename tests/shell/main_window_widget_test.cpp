/*
 * Tests of MainWindow, built on the fixture's open ledger db_, a MessageRecorder that collects
 * errors, information and questions and hands out scripted answers, and a program path inside the
 * fixture's temporary folder. The tests drive the window through its commands: each is looked up
 * as a QAction by object name and triggered. They then check the menus, bars, status bar, MDI
 * frame children and navigator, and what closing writes to the files derived from Executable().
 * Child windows come from ChildWindows() factories; NotedWindow records the order of closes and
 * ListWindow records navigator moves. Several tests close the window and build a fresh one with
 * NewWindow to see what is read back.
 */
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QStyleOptionToolBar>
#include <QTest>
#include <QThread>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "access/windows/login_dialog.h"
#include "shell/bar_manager.h"
#include "shell/child_window_registry.h"
#include "shell/main_status_bar.h"
#include "shell/shell_messages.h"
#include "storage/database_error.h"
#include "storage/ledger_file.h"
#include "storage/settings_file.h"
#include "support/ledger_fixture.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"
#include "ui/record_list.h"
#include "ui/pictures.h"
#include "ui/record_navigator.h"
#include "ui/window_placement.h"

namespace money {
namespace {

// A child window that notes when it is closed, in a list shared by the test.
class NotedWindow : public QWidget {
 public:
  // The list is held by reference, so every NotedWindow made by the fixture appends to the
  // fixture's closed_ list.
  NotedWindow(QString name, QStringList& closed) : closed_(closed) { setObjectName(std::move(name)); }

 protected:
  // Records the name before the base handling, so closed_ lists windows in the order their close
  // events arrived.
  void closeEvent(QCloseEvent* event) override {
    closed_ << objectName();
    QWidget::closeEvent(event);
  }

 private:
  // Bound at construction; it must outlive the window for closeEvent to append to it.
  QStringList& closed_;
};

// A child window with a record list, as the journal and query windows have.
class ListWindow : public QWidget, public RecordList {
 public:
  // Each navigation appends its own name to moves, so a test can check which navigator buttons
  // reached this list and in what order.
  void First() override { moves << "First"; }
  void Prior() override { moves << "Prior"; }
  void Next() override { moves << "Next"; }
  void Last() override { moves << "Last"; }
  // Throws instead of refreshing, so a test can check that the navigator's Refresh reports the
  // error text through the message recorder rather than letting it escape.
  void Refresh() override { throw DatabaseError("数据库未连接", 21, 21, ""); }
  QStringList moves;
};

// Closed windows are deleted only when their posted DeferredDelete events are processed. Sending
// them here, without an event loop, lets subWindowList and the navigator drop them before the next
// check.
void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The items of a menu, menu bar or tool bar: captions, "|" for a group separator.
QString Items(const QWidget& holder) {
  // Walks the actions in their display order; a menu holding A, a separator and B gives "A,|,B".
  QStringList items;
  for (const QAction* action : holder.actions()) {
    items << (action->isSeparator() ? QStringLiteral("|") : action->text());
  }
  return items.join(QLatin1Char(','));
}

// Each test starts with main_ already built on the fixture's ledger, with nothing shown.
class MainWindowTest : public test::LedgerFixture {
 protected:
  MainWindowTest() : main_(NewWindow()) {}

  // The path need not exist as a file; the folder it lies in is where the layout file and the
  // settings file are found.
  std::filesystem::path Executable() const { return folder_ / "money"; }
  std::filesystem::path LayoutFile() const { return folder_ / "Tool.ini"; }
  // Builds a new SettingsFile on each call, so it reads whatever close has just written.
  SettingsFile Settings() const { return SettingsFile(SettingsFilePath(Executable())); }
  // When its result is assigned to main_, the new window is built before the old one is destroyed,
  // and both use the same db_ and messages_.
  std::unique_ptr<MainWindow> NewWindow() { return std::make_unique<MainWindow>(db_, messages_, Executable()); }
  // Fires the action directly, as a menu click or button press would; the command must exist.
  void Trigger(const char* command) { main_->Command(QString::fromUtf8(command))->trigger(); }
  // One mark per command, in the order N211 N212 N213 N22: "x" when checked, "-" when not. For
  // example, "-x--" means only N212 is checked.
  QString Checks() const {
    QString marks;
    for (const char* command : {"N211", "N212", "N213", "N22"}) {
      marks += main_->Command(QString::fromUtf8(command))->isChecked() ? QLatin1Char('x') : QLatin1Char('-');
    }
    return marks;
  }
  // Open uses the factory only when no window is open under that key; otherwise it brings the
  // existing one forward. The returned widget is the NotedWindow, whose parent is its
  // QMdiSubWindow frame.
  QWidget* OpenNoted(const QString& key) {
    return main_->ChildWindows().Open(key, [this, key] { return new NotedWindow(key, closed_); });
  }

  test::MessageRecorder messages_;
  std::unique_ptr<MainWindow> main_;
  QStringList closed_;
};

// One expected command. An empty hint means its tool tip is not compared.
struct CommandRow {
  const char* name;
  const char* caption;
  const char* hint;
  bool checkable;
};

// Every command listed here must exist under its object name, with its caption, check behaviour
// and tool tip, and must be enabled from the start, even when no window is registered for it.
TEST_F(MainWindowTest, CommandButtonsAsBuilt) {
  const CommandRow rows[] = {
      {"m0101", "收入", "收入", false},
      {"m0102", "支出", "支出", false},
      {"m0103", "转帐", "转帐", false},
      {"m0104", "导入账单", "导入账单", false},
      {"m0201", "科目余额查询", "科目余额查询", false},
      {"m0301", "期间发生数查询", "期间发生数查询", false},
      {"m0501", "查找", "查找", false},
      {"m0502", "月度图表", "月度图表", false},
      {"N101", "修改口令", "修改口令", false},
      {"N102", "用户管理", "用户管理", false},
      {"N107", "科目维护", "科目维护", false},
      {"N108", "调用计算器", "调用计算器", false},
      {"N109", "退出系统", "退出系统", false},
      {"N33", "关于...", "", false},
      {"N34", "系统帮助", "", false},
      {"N211", "Flat", "Flat", true},
      {"N212", "Enhanced", "Enhanced", true},
      {"N213", "Standard", "Standard", true},
      {"N22", "BigButton", "BigButton", true},
      {"N23", "平铺", "", false},
      {"N24", "层叠", "", false},
      {"N25", "最小化所有子窗口", "最小化所有子窗口", false},
      {"N26", "关闭所有子窗口", "", false},
  };
  for (const CommandRow& row : rows) {
    const QAction* command = main_->Command(QString::fromUtf8(row.name));
    ASSERT_NE(command, nullptr) << row.name;
    EXPECT_EQ(command->objectName(), row.name);
    EXPECT_EQ(command->text(), QString::fromUtf8(row.caption)) << row.name;
    // Rows with an empty hint skip the tool-tip comparison.
    if (*row.hint != '\0') {
      EXPECT_EQ(command->toolTip(), QString::fromUtf8(row.hint)) << row.name;
    }
    EXPECT_EQ(command->isCheckable(), row.checkable) << row.name;
    EXPECT_TRUE(command->isEnabled()) << row.name;
  }
  EXPECT_EQ(main_->Command("N21"), nullptr);  // a sub-menu
  EXPECT_EQ(main_->Command("First"), nullptr);  // a record-navigation button
  // No look or button-size command is checked before any stored look is applied.
  EXPECT_EQ(Checks(), "----");
}

TEST_F(MainWindowTest, MenusAndBarsAsBuilt) {
  const BarManager& bars = main_->Bars();
  // The "|" before the last menu marks the separator that sets the last menu apart; the next test
  // checks that it ends up at the right end.
  EXPECT_EQ(Items(bars.Menus()), "数据录入,数据查询,窗口,系统管理,|,帮助");
  EXPECT_EQ(Items(*bars.Menu("m01")), "收入,支出,转帐,|,导入账单");
  EXPECT_EQ(Items(*bars.Menu("m02")), "期间发生数查询,科目余额查询,|,查找,月度图表");
  // "Style" is the caption of the N21 sub-menu's own action, which is why N21 itself is not a
  // command.
  EXPECT_EQ(Items(*bars.Menu("N2")), "Style,BigButton,|,平铺,层叠,|,最小化所有子窗口,关闭所有子窗口");
  EXPECT_EQ(Items(*bars.Menu("N21")), "Flat,Enhanced,Standard");
  EXPECT_EQ(Items(*bars.Menu("N1")), "修改口令,用户管理,|,科目维护,|,调用计算器,|,退出系统");
  EXPECT_EQ(Items(*bars.Menu("N3")), "关于...,系统帮助");
  EXPECT_EQ(Items(bars.ToolBar()),
            "收入,|,支出,|,转帐,|,期间发生数查询,|,科目余额查询,|,调用计算器,|,科目维护,|,修改口令,|,用户管理,|,退出系统");
  EXPECT_EQ(Items(bars.NavigatorBar()), "First,Prior,Next,Last,Refresh");

  // One button stands in the menu and on the tool bar.
  EXPECT_TRUE(bars.Menu("m01")->actions().contains(main_->Command("m0101")));
  EXPECT_TRUE(bars.ToolBar().actions().contains(main_->Command("m0101")));

  // Built-in layout: main menu alone in row 0; tool bar and navigator side by side in row 1.
  EXPECT_EQ(bars.MainMenuBar().windowTitle(), "主菜单");
  EXPECT_EQ(bars.ToolBar().windowTitle(), "工具栏");
  EXPECT_EQ(bars.NavigatorBar().windowTitle(), "DBNavigator");
  // All three bars start docked at the top and shown.
  for (QToolBar* bar : {&bars.MainMenuBar(), &bars.ToolBar(), &bars.NavigatorBar()}) {
    EXPECT_EQ(main_->toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_FALSE(bar->isHidden());
  }
  // A break before the tool bar starts a new row below the main menu bar; no break before the
  // navigator keeps it beside the tool bar.
  EXPECT_TRUE(main_->toolBarBreak(&bars.ToolBar()));
  EXPECT_FALSE(main_->toolBarBreak(&bars.NavigatorBar()));
  EXPECT_EQ(bars.Menus().font().pixelSize(), 12);
}

// Geometry is only meaningful once the window is shown at a known size.
TEST_F(MainWindowTest, HelpMenuStandsAtTheRightEndAndBarsShowInTheirRows) {
  main_->resize(1000, 600);
  main_->show();
  const QMenuBar& menus = main_->Bars().Menus();
  const QRect help = menus.actionGeometry(main_->Bars().Menu("N3")->menuAction());
  const QRect system = menus.actionGeometry(main_->Bars().Menu("N1")->menuAction());
  // More than 200 pixels between the system menu and help shows that help is pushed away from the
  // other menus, and within 12 pixels of the bar's right edge.
  EXPECT_GT(help.left() - system.right(), 200);
  EXPECT_GE(help.right(), menus.width() - 12);
  const BarManager& bars = main_->Bars();
  // The main menu bar lies above the tool bar row, and the tool bar and navigator share one top
  // edge, the tool bar to the left.
  EXPECT_LT(bars.MainMenuBar().geometry().bottom(), bars.ToolBar().geometry().top());
  EXPECT_EQ(bars.ToolBar().geometry().top(), bars.NavigatorBar().geometry().top());
  EXPECT_LT(bars.ToolBar().geometry().right(), bars.NavigatorBar().geometry().left());
}

TEST_F(MainWindowTest, WindowAndStatusBarAsBuilt) {
  EXPECT_EQ(main_->objectName(), "TForm1");
  EXPECT_EQ(main_->windowTitle(), "禾川家庭财务软件");
  EXPECT_EQ(main_->Status().objectName(), "StatusBar1");
  // Expected panel widths in pixels and panel texts, by panel index 0 to 3.
  const int widths[] = {210, 190, 330, 50};
  const QString texts[] = {"禾川家庭财务软件", "", QString::fromUtf8(kStatusInformation), ""};
  for (int panel = 0; panel < 4; ++panel) {
    EXPECT_EQ(main_->Status().Panel(panel).width(), widths[panel]) << panel;
    EXPECT_EQ(main_->Status().PanelText(panel), texts[panel]) << panel;
  }
  // A non-null texture means the MDI frame is painted with a picture rather than a plain colour.
  EXPECT_FALSE(main_->Frame().background().texture().isNull());
  // ProgramFolder is the folder holding Executable(): folder_/money gives folder_.
  EXPECT_EQ(main_->ProgramFolder(), folder_.Path());
}

// No factory is registered for any of these commands' windows here, so each trigger must open
// nothing, say nothing, ask nothing and leave no modal dialog behind.
TEST_F(MainWindowTest, CommandsWithoutTheirWindowsDoNothing) {
  for (const char* command : {"m0101", "m0102", "m0103", "m0104", "m0201", "m0301", "N101", "N102", "N107", "N34"}) {
    Trigger(command);
  }
  EXPECT_TRUE(main_->Frame().subWindowList().isEmpty());
  EXPECT_TRUE(messages_.informed.isEmpty());
  EXPECT_TRUE(messages_.errors.isEmpty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Registering a factory for "TForm8" makes m0101 open that window. A second trigger reuses it, and
// only after the window is closed and deleted does the next trigger make a new one.
TEST_F(MainWindowTest, CommandOpensOneWindowOfItsClass) {
  int created = 0;
  main_->ChildWindows().RegisterFactory("TForm8", [&] {
    ++created;
    return new NotedWindow("TForm8", closed_);
  });
  Trigger("m0101");
  Trigger("m0101");
  EXPECT_EQ(created, 1);
  ASSERT_EQ(main_->Frame().subWindowList().size(), 1);
  main_->Frame().subWindowList().front()->close();
  DeleteClosedWindows();
  EXPECT_TRUE(main_->Frame().subWindowList().isEmpty());
  Trigger("m0101");
  EXPECT_EQ(created, 2);
  EXPECT_EQ(main_->Frame().subWindowList().size(), 1);
}

// A factory that throws leaves no window open; only the error's message text reaches the recorder,
// not the SQL.
TEST_F(MainWindowTest, ErrorOfACommandIsShownAndTheProgramGoesOn) {
  main_->ChildWindows().RegisterFactory("TForm13", []() -> QWidget* {
    throw DatabaseError("no such table: B_KM", 1, 1, "select * from B_KM");
  });
  Trigger("m0201");
  EXPECT_EQ(messages_.errors, QStringList{"no such table: B_KM"});
  EXPECT_TRUE(main_->Frame().subWindowList().isEmpty());
}

// Opening A again brings it to the top, giving the stack order B, C, A.
TEST_F(MainWindowTest, MinimizeAndCloseAllChildWindows) {
  main_->show();
  for (const char* key : {"A", "B", "C"}) OpenNoted(key);
  OpenNoted("A");  // brought forward: the top of the stack
  Trigger("N25");
  for (QMdiSubWindow* child : main_->Frame().subWindowList()) EXPECT_TRUE(child->isMinimized());
  // Restores C and then A from minimized, keeping the stack order B, C, A before all are closed.
  for (const char* key : {"C", "A"}) OpenNoted(key);
  Trigger("N26");
  EXPECT_EQ(closed_, QStringList({"B", "C", "A"}));  // bottom of the stack first, the active one last
  DeleteClosedWindows();
  EXPECT_TRUE(main_->Frame().subWindowList().isEmpty());
}

// After tiling, no two children overlap. After cascading, in stacking order, each child starts
// lower than the one beneath it and still overlaps it.
TEST_F(MainWindowTest, TileAndCascade) {
  main_->resize(900, 700);
  main_->show();
  for (const char* key : {"A", "B", "C"}) OpenNoted(key);
  Trigger("N23");
  const QList<QMdiSubWindow*> children = main_->Frame().subWindowList();
  for (int i = 0; i < children.size(); ++i) {
    for (int j = i + 1; j < children.size(); ++j) {
      EXPECT_FALSE(children[i]->geometry().intersects(children[j]->geometry())) << i << j;
    }
  }
  Trigger("N24");
  const QList<QMdiSubWindow*> cascaded = main_->Frame().subWindowList(QMdiArea::StackingOrder);
  for (int i = 1; i < cascaded.size(); ++i) {
    EXPECT_GT(cascaded[i]->geometry().top(), cascaded[i - 1]->geometry().top());
    EXPECT_TRUE(cascaded[i]->geometry().intersects(cascaded[i - 1]->geometry()));
  }
}

// The icon drawn at the left end of a child window's title bar, as the active window of the frame.
QImage TitleBarIcon(QMdiSubWindow& frame) {
  // Builds a title-bar style option as the frame's own painting would, then asks the style where
  // the system-menu part, the place the icon is drawn, lies within a bar of the style's title-bar
  // height, and grabs those pixels.
  QStyleOptionTitleBar option;
  option.initFrom(&frame);
  option.titleBarFlags = frame.windowFlags();
  option.subControls = QStyle::SC_All;
  option.rect = QRect(0, 0, frame.width(), frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &frame));
  const QRect icon = frame.style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarSysMenu, &frame);
  return frame.grab(icon).toImage();
}

// Qt's frame takes its icon when it is made, before it has a parent: without the program's icon at hand
// then, the title bar shows Qt's own. Compared with a frame given the program's icon by hand.
TEST_F(MainWindowTest, ChildWindowsBearTheProgramsIcon) {
  main_->resize(900, 700);
  main_->show();
  // The opened widget's parent is the QMdiSubWindow frame that ChildWindows put around it.
  auto* opened = qobject_cast<QMdiSubWindow*>(OpenNoted("TForm8")->parentWidget());
  ASSERT_NE(opened, nullptr);
  // The same size is given to the reference frame below, so both title bars lay out the icon in
  // the same place.
  opened->resize(400, 300);
  const QImage shown = TitleBarIcon(*opened);
  // Closed and deleted first, so the hand-made frame below is the only child and the active one
  // when it is grabbed.
  opened->close();
  DeleteClosedWindows();

  // The icon is set after construction by hand, giving the picture a frame shows when it has the
  // program's icon.
  auto* expected = new QMdiSubWindow;
  expected->setWidget(new QWidget);
  expected->setWindowIcon(ProgramIcon());
  main_->Frame().addSubWindow(expected);
  expected->show();
  main_->Frame().setActiveSubWindow(expected);
  expected->resize(400, 300);
  // A null grab would make the comparison meaningless.
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown, TitleBarIcon(*expected));

  // QIcon objects cannot be compared directly, so both are rendered at 16 by 16 pixels and the
  // images compared.
  const QSize side(16, 16);
  EXPECT_EQ(main_->windowIcon().pixmap(side).toImage(), ProgramIcon().pixmap(side).toImage());
}

// Eight children, two of them of a fixed size too big for a cell, one maximized and one minimized: tiling
// keeps the main window's size (Qt's own makes it as big as the children's smallest sizes need, beyond the
// screen), puts every child inside the client area and leaves the minimized one as it was.
TEST_F(MainWindowTest, TilingKeepsTheMainWindowAndEveryChildInsideIt) {
  main_->resize(900, 700);
  main_->show();
  for (const char* key : {"A", "B", "C", "D", "E", "F"}) OpenNoted(key);
  for (const char* key : {"fixed 1", "fixed 2"}) {
    main_->ChildWindows().Open(key, [this, key] {
      auto* window = new NotedWindow(key, closed_);
      // Both fixed windows are 619 by 442, larger than a cell when eight children share a 900 by
      // 700 window.
      DeclareFixedSize(*window, QSize(619, 442));
      return window;
    });
  }
  // Find returns the inner widget; its parent is the frame that is minimized.
  QMdiSubWindow* minimized = qobject_cast<QMdiSubWindow*>(main_->ChildWindows().Find("B")->parentWidget());
  minimized->showMinimized();
  // Saved before tiling, so it can be checked that tiling moved nothing.
  const QRect minimized_bounds = minimized->geometry();
  qobject_cast<QMdiSubWindow*>(main_->ChildWindows().Find("C")->parentWidget())->showMaximized();
  const QSize main_size = main_->size();
  Trigger("N23");
  EXPECT_EQ(main_->size(), main_size);
  // The viewport rectangle is the client area in the children's own coordinates.
  const QRect area = main_->Frame().viewport()->rect();
  for (QMdiSubWindow* child : main_->Frame().subWindowList()) {
    const QString name = child->widget()->objectName();
    if (child == minimized) {
      EXPECT_TRUE(child->isMinimized());
      EXPECT_EQ(child->geometry(), minimized_bounds);
      continue;
    }
    EXPECT_FALSE(child->isMaximized()) << name.toStdString();
    EXPECT_TRUE(area.contains(child->geometry())) << name.toStdString();
  }
  // Index 6 is "fixed 1", the seventh window opened, in the list's creation order; tiling kept its
  // declared size.
  EXPECT_EQ(main_->Frame().subWindowList()[6]->size(), QSize(619, 442));
}

TEST_F(MainWindowTest, NavigatorFollowsTheActiveChildWindow) {
  main_->show();
  RecordNavigator& navigator = main_->Navigator();
  // With no child window, nothing is bound and the buttons are disabled.
  EXPECT_FALSE(navigator.Action("First")->isEnabled());

  ListWindow* list = nullptr;
  // The factory stores the new window in list, so the test can compare it with what the navigator
  // binds.
  main_->ChildWindows().Open("TForm8", [&] { return list = new ListWindow; });
  // Opening makes the window active, and the navigator binds to its record list.
  ASSERT_EQ(navigator.Bound(), list);
  for (QAction* action : navigator.Actions()) EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  navigator.Action("Next")->trigger();
  navigator.Action("Last")->trigger();
  EXPECT_EQ(list->moves, QStringList({"Next", "Last"}));
  navigator.Action("Refresh")->trigger();
  EXPECT_EQ(messages_.errors, QStringList{"数据库未连接"});

  // A window whose list lies inside it.
  QWidget* journal = main_->ChildWindows().Open("TForm19", [] {
    auto* window = new QWidget;
    new QWidget(window);
    auto* inner = new ListWindow;
    inner->setParent(window);
    return window;
  });
  ASSERT_NE(navigator.Bound(), nullptr);
  EXPECT_EQ(dynamic_cast<QWidget*>(navigator.Bound())->parentWidget(), journal);

  // Activating a window without a record list unbinds the navigator and disables its buttons.
  OpenNoted("other");  // a window without a record list
  EXPECT_EQ(navigator.Bound(), nullptr);
  EXPECT_FALSE(navigator.Action("Next")->isEnabled());
  // An empty factory only brings the open TForm8 forward, and the navigator binds to its list
  // again.
  main_->ChildWindows().Open("TForm8", {});
  EXPECT_EQ(navigator.Bound(), list);

  // Closing all children and deleting them leaves the navigator unbound and disabled.
  Trigger("N26");
  DeleteClosedWindows();
  EXPECT_EQ(navigator.Bound(), nullptr);
  EXPECT_FALSE(navigator.Action("Prior")->isEnabled());
}

TEST_F(MainWindowTest, CalculatorIsTheFirstFoundOnThePath) {
  const test::TempFolder programs;
  const QByteArray saved_path = qgetenv("PATH");
  for (const char* name : {"galculator", "xcalc"}) {
    // Each script, when run, writes a marker file beside itself, so the test can see which program
    // was started.
    std::ofstream(programs / name) << "#!/bin/sh\necho > '" << (programs / name).string() << ".started'\n";
    // owner_all makes the scripts executable.
    std::filesystem::permissions(programs / name, std::filesystem::perms::owner_all);
  }
  // PATH holds only this folder, so only these two scripts can be found.
  qputenv("PATH", QByteArray::fromStdString(programs.Path().string()));
  Trigger("N108");
  QElapsedTimer waited;
  waited.start();
  while (!std::filesystem::exists(programs / "galculator.started") && waited.elapsed() < 10000) QThread::msleep(20);
  EXPECT_TRUE(std::filesystem::exists(programs / "galculator.started"));
  EXPECT_FALSE(std::filesystem::exists(programs / "xcalc.started"));
  EXPECT_TRUE(messages_.informed.isEmpty());

  // With PATH set to an empty folder, no calculator is found, and the user is informed instead.
  const test::TempFolder empty;
  qputenv("PATH", QByteArray::fromStdString(empty.Path().string()));
  Trigger("N108");
  // PATH is put back right after the trigger, before any check, so the rest of the run sees the
  // real PATH.
  qputenv("PATH", saved_path);
  EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(kCalculatorMissingMessage)});
}

// The three look commands behave as a group of their own: choosing one checks it and unchecks the
// others, and N22 toggles on its own.
TEST_F(MainWindowTest, LookCommandsCheckOnlyTheirOwn) {
  Trigger("N212");
  EXPECT_EQ(main_->Bars().Look(), BarLook::kEnhanced);
  EXPECT_EQ(Checks(), "-x--");
  Trigger("N213");
  EXPECT_EQ(main_->Bars().Look(), BarLook::kStandard);
  EXPECT_EQ(Checks(), "--x-");
  // Triggering a checked checkable action would normally uncheck it; here the chosen look stays
  // checked.
  Trigger("N213");  // chosen again: stays chosen
  EXPECT_EQ(Checks(), "--x-");
  Trigger("N211");
  EXPECT_EQ(main_->Bars().Look(), BarLook::kFlat);
  EXPECT_EQ(Checks(), "x---");

  // N22 flips the large-icon setting, its check mark and the tool bar's icon size, and a second
  // trigger restores all three.
  const bool large = main_->Bars().LargeIcons();
  const QSize icons = main_->Bars().ToolBar().iconSize();
  Trigger("N22");
  EXPECT_NE(main_->Bars().LargeIcons(), large);
  EXPECT_EQ(main_->Command("N22")->isChecked(), !large);
  EXPECT_NE(main_->Bars().ToolBar().iconSize(), icons);
  Trigger("N22");
  EXPECT_EQ(main_->Bars().LargeIcons(), large);
  EXPECT_EQ(main_->Command("N22")->isChecked(), large);
  EXPECT_EQ(main_->Bars().ToolBar().iconSize(), icons);
}

// A grab of the tool bar under each look; all three must differ pairwise.
TEST_F(MainWindowTest, LooksAreVisiblyDifferent) {
  main_->resize(1000, 600);
  main_->show();
  std::vector<QImage> pictures;
  for (BarLook look : {BarLook::kFlat, BarLook::kEnhanced, BarLook::kStandard}) {
    main_->SelectLook(look);
    pictures.push_back(main_->Bars().ToolBar().grab().toImage());
  }
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
  EXPECT_NE(pictures[0], pictures[2]);
}

// A stored Style and BigButton value with the look, check marks and large-icon state expected
// after applying them, and the values expected in the settings after close.
struct StoredLook {
  int style;
  int big_button;
  BarLook look;
  const char* checks;  // N211 N212 N213 N22
  int written_style;
  int written_big_button;
};

TEST_F(MainWindowTest, StoredLookIsAppliedAndWrittenBackAtClose) {
  // Traced cases: Style 1, 2 and 3 give Flat, Enhanced and Standard. Style 7 is out of range, so
  // it gives Flat with no look checked and is written back as 1. BigButton 2 counts as not large
  // and is written back as 0. Style 0 gives Flat with no look checked, while BigButton 1 still
  // checks N22.
  const StoredLook cases[] = {
      {1, 1, BarLook::kFlat, "x--x", 1, 1},     {2, 1, BarLook::kEnhanced, "-x-x", 2, 1},
      {3, 0, BarLook::kStandard, "--x-", 3, 0}, {7, 2, BarLook::kFlat, "----", 1, 0},
      {0, 1, BarLook::kFlat, "---x", 1, 1},
  };
  for (const StoredLook& c : cases) {
    // Each case gets a fresh window, so an earlier case's look cannot carry over.
    main_ = NewWindow();
    main_->ApplyStoredLook(c.style, c.big_button);
    EXPECT_EQ(main_->Bars().Look(), c.look) << c.style;
    EXPECT_EQ(Checks(), c.checks) << c.style << "/" << c.big_button;
    EXPECT_EQ(main_->Bars().LargeIcons(), c.big_button == 1);
    // Closing writes the current look to the settings; it succeeds because no child window is
    // open.
    ASSERT_TRUE(main_->close());
    EXPECT_EQ(Settings().ReadInteger("Menu", "Style", -1), c.written_style) << c.style;
    EXPECT_EQ(Settings().ReadInteger("Menu", "BigButton", -1), c.written_big_button) << c.big_button;
  }
}

TEST_F(MainWindowTest, LookChosenBeforeExitComesBackWithTheNextLogin) {
  Trigger("N212");
  ASSERT_TRUE(main_->close());
  EXPECT_EQ(Settings().ReadInteger("Menu", "Style", -1), 2);

  main_ = NewWindow();
  // A new window starts with the built-in Flat look; the stored one is applied only by the login
  // below.
  EXPECT_EQ(main_->Bars().Look(), BarLook::kFlat);
  // Logs in with the password the fixture's ledger accepts, so the stored look gets applied.
  LoginDialog login(db_, messages_, SettingsFilePath(Executable()), *main_);
  login.findChild<QLineEdit*>("Edit2")->setText("3947");
  login.findChild<QPushButton*>("BitBtn1")->click();
  ASSERT_FALSE(login.LoginPending());
  EXPECT_EQ(main_->Bars().Look(), BarLook::kEnhanced);
  EXPECT_EQ(Checks(), "-x--");  // large icons were off at exit
}

// Number of children to open, the scripted answer to the close question, and whether close is
// expected to succeed.
struct CloseCase {
  int children;
  Answer answer;
  bool closes;
};

TEST_F(MainWindowTest, CloseAsksOnlyWhileChildWindowsAreOpen) {
  const CloseCase cases[] = {{0, Answer::kNo, true}, {1, Answer::kNo, false}, {2, Answer::kYes, true}};
  for (const CloseCase& c : cases) {
    // Each case starts without a layout file and with the ledger reopened, since a case that
    // closes with children disconnects it.
    std::filesystem::remove(LayoutFile());
    db_.Open(LedgerPath(folder_.Path()));
    main_ = NewWindow();
    main_->show();
    for (int child = 0; child < c.children; ++child) OpenNoted(QString::number(child));
    messages_.asked.clear();
    // The one scripted answer is consumed only if close asks the question.
    messages_.answers = {c.answer};

    EXPECT_EQ(main_->close(), c.closes) << c.children;
    const QStringList question = {QString::fromUtf8(kOpenChildrenQuestion)};
    EXPECT_EQ(messages_.asked, c.children ? question : QStringList{}) << c.children;
    // The layout file is written only when the window really closes.
    EXPECT_EQ(std::filesystem::exists(LayoutFile()), c.closes) << c.children;
    // The ledger is disconnected only when a close with open children is accepted.
    EXPECT_EQ(db_.Connected(), !(c.closes && c.children > 0)) << c.children;
    EXPECT_EQ(main_->Frame().subWindowList().size(), c.children) << c.children;  // never closed one by one
  }
  EXPECT_TRUE(closed_.isEmpty());
}

TEST_F(MainWindowTest, UnwritableLayoutFileKeepsTheWindowOpen) {
  // A folder standing at the layout file's path makes writing it fail.
  std::filesystem::create_directory(LayoutFile());
  main_->show();
  // A failed layout write refuses the close, reports the path in the error, and leaves the window
  // shown.
  EXPECT_FALSE(main_->close());
  EXPECT_EQ(messages_.errors, QStringList{QString::fromStdString("Unable to write to " + LayoutFile().string())});
  EXPECT_TRUE(main_->isVisible());
}

TEST_F(MainWindowTest, BarLayoutComesBackAsSaved) {
  main_->show();
  BarManager& bars = main_->Bars();
  // Each change below (tool bar moved to the bottom, N108 removed, a break before the navigator,
  // the tool bar hidden) must survive a close and a new window.
  main_->addToolBar(Qt::BottomToolBarArea, &bars.ToolBar());
  bars.ToolBar().removeAction(main_->Command("N108"));
  main_->insertToolBarBreak(&bars.NavigatorBar());
  bars.ToolBar().hide();
  const QString tool_items = Items(bars.ToolBar());
  ASSERT_TRUE(main_->close());
  ASSERT_TRUE(std::filesystem::exists(LayoutFile()));

  main_ = NewWindow();
  const BarManager& loaded = main_->Bars();
  EXPECT_EQ(main_->toolBarArea(&loaded.ToolBar()), Qt::BottomToolBarArea);
  EXPECT_EQ(Items(loaded.ToolBar()), tool_items);
  EXPECT_FALSE(loaded.ToolBar().actions().contains(main_->Command("N108")));
  EXPECT_EQ(main_->toolBarArea(&loaded.NavigatorBar()), Qt::TopToolBarArea);
  EXPECT_TRUE(main_->toolBarBreak(&loaded.NavigatorBar()));
  EXPECT_TRUE(loaded.ToolBar().isHidden());
  EXPECT_FALSE(loaded.NavigatorBar().isHidden());
  EXPECT_EQ(Items(loaded.Menus()), "数据录入,数据查询,窗口,系统管理,|,帮助");
  // Triggering N26 on the rebuilt bars shows their commands are still connected.
  Trigger("N26");  // the commands of the rebuilt bars still work
  EXPECT_TRUE(messages_.errors.isEmpty());
}

TEST_F(MainWindowTest, DamagedLayoutFileKeepsTheBuiltInBars) {
  // The State value cannot be read as a layout, but the tool bar's item list still can; the
  // unknown name "nothing" is skipped.
  std::ofstream(LayoutFile()) << "[Layout]\nState=not a layout\n[工具栏]\nItems=m0101,nothing,|,N109\n";
  main_ = NewWindow();
  const BarManager& bars = main_->Bars();
  EXPECT_EQ(Items(bars.ToolBar()), "收入,|,退出系统");  // unknown names skipped
  EXPECT_EQ(Items(bars.NavigatorBar()), "First,Prior,Next,Last,Refresh");
  // With the state unreadable, the built-in rows and visibility stay.
  EXPECT_TRUE(main_->toolBarBreak(&bars.ToolBar()));
  EXPECT_FALSE(bars.NavigatorBar().isHidden());
}

// The bars' right-click list cannot hide the main menu bar; one hidden in a layout file of an earlier
// run is shown again.
TEST_F(MainWindowTest, MainMenuBarStaysAsTheWayBack) {
  main_->show();
  BarManager& bars = main_->Bars();
  QStringList enabled;
  {
    // The caller owns the menu that createPopupMenu returns, so unique_ptr deletes it at the end
    // of the block.
    const std::unique_ptr<QMenu> list(main_->createPopupMenu());
    ASSERT_NE(list, nullptr);
    for (QAction* action : list->actions()) {
      if (action->text() == QStringLiteral("主菜单")) {
        EXPECT_FALSE(action->isEnabled());
      }
      // Every enabled entry is triggered, which toggles its bar; the main menu entry is disabled,
      // so that bar cannot be hidden from here.
      if (!action->isEnabled()) continue;
      enabled << action->text();
      action->trigger();
    }
  }
  EXPECT_EQ(enabled, (QStringList{"工具栏", "DBNavigator"}));
  EXPECT_TRUE(bars.MainMenuBar().isVisible());
  EXPECT_FALSE(bars.ToolBar().isVisible());

  // The navigator is shown again so that only the main menu bar and the tool bar are saved as
  // hidden.
  bars.NavigatorBar().show();
  bars.MainMenuBar().hide();  // as an earlier run could leave it
  ASSERT_TRUE(main_->close());
  main_ = NewWindow();
  main_->show();
  // The main menu bar comes back shown, while the other bars keep the visibility that was saved.
  EXPECT_TRUE(main_->Bars().MainMenuBar().isVisible());
  EXPECT_FALSE(main_->Bars().ToolBar().isVisible());
  EXPECT_TRUE(main_->Bars().NavigatorBar().isVisible());
}

// A layout file in which every bar is hidden is read as the built-in layout, items and rows too.
TEST_F(MainWindowTest, LayoutWithEveryBarHiddenIsReadAsBuilt) {
  main_->show();
  BarManager& bars = main_->Bars();
  main_->addToolBar(Qt::BottomToolBarArea, &bars.ToolBar());
  bars.ToolBar().removeAction(main_->Command("N108"));
  // Along with the moved tool bar and the removed N108, every bar is hidden, so the whole saved
  // layout is set aside.
  for (QToolBar* bar : {&bars.MainMenuBar(), &bars.ToolBar(), &bars.NavigatorBar()}) bar->hide();
  ASSERT_TRUE(main_->close());

  main_ = NewWindow();
  main_->show();
  const BarManager& loaded = main_->Bars();
  for (const QToolBar* bar : {&loaded.MainMenuBar(), &loaded.ToolBar(), &loaded.NavigatorBar()}) {
    EXPECT_TRUE(bar->isVisible()) << bar->objectName().toStdString();
    EXPECT_EQ(main_->toolBarArea(bar), Qt::TopToolBarArea) << bar->objectName().toStdString();
  }
  EXPECT_TRUE(main_->toolBarBreak(&loaded.ToolBar()));
  EXPECT_TRUE(loaded.ToolBar().actions().contains(main_->Command("N108")));
}

// Drags a bar by its handle far out of its window, where it floats.
void DragOut(QToolBar& bar) {
  // Rebuilds a movable horizontal tool-bar style option to ask the style where the handle lies.
  QStyleOptionToolBar option;
  option.initFrom(&bar);
  option.features = QStyleOptionToolBar::Movable;
  option.state |= QStyle::State_Horizontal;
  const QPoint handle = bar.style()->subElementRect(QStyle::SE_ToolBarHandle, &option, &bar).center();
  QTest::mousePress(&bar, Qt::LeftButton, {}, handle);
  // Ten moves of (60, 70) pixels each, ending (600, 700) from the handle, all sent with the left
  // button held so the bar treats them as a drag out of the window.
  for (int step = 1; step <= 10; ++step) {
    const QPoint global = bar.mapToGlobal(handle + QPoint(60 * step, 70 * step));
    QMouseEvent move(QEvent::MouseMove, bar.mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&bar, &move);
  }
  // The release is given in the bar's coordinates at the handle's screen point, after the bar has
  // floated away.
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, bar.mapFromGlobal(bar.mapToGlobal(handle)));
}

// A bar left floating waits, hidden, until the main window is shown (the login comes first), and then
// comes up over the main window.
TEST_F(MainWindowTest, FloatingBarComesBackOnlyOverTheShownMainWindow) {
  main_->show();
  DragOut(main_->Bars().NavigatorBar());
  ASSERT_TRUE(main_->Bars().NavigatorBar().isFloating());
  ASSERT_TRUE(main_->close());

  main_ = NewWindow();
  const QToolBar& navigator = main_->Bars().NavigatorBar();
  // The saved floating state is applied at construction, but the bar stays hidden while the main
  // window is not yet shown.
  EXPECT_TRUE(navigator.isFloating());
  EXPECT_FALSE(navigator.isVisible());
  // The main window is placed first, so where the floating bar comes up can be checked against it.
  main_->setGeometry(40, 30, 700, 500);
  main_->show();
  EXPECT_TRUE(navigator.isVisible());
  EXPECT_TRUE(navigator.isFloating());
  EXPECT_TRUE(main_->geometry().contains(navigator.geometry()))
      << navigator.geometry().x() << "," << navigator.geometry().y();
}

}  // namespace
}  // namespace money
