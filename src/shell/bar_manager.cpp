/*
 * Builds the main window's menus and its three top tool bars from the command actions and the
 * record navigator, then applies the look and the icon size. AddMenu records each menu in
 * menus_list_, so Menu and Item can find it later by objectName. The menu bar widget sits inside
 * the first tool bar. Item is the lookup that LoadLayout hands to LoadBarLayout; it tries
 * commands, then navigator moves, then menus. LoadLayout holds back floating bars until
 * ShowFloatingBars is called, once the window is shown.
 */
#include "shell/bar_manager.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>

#include "shell/command_actions.h"
#include "shell/menu_bar_style.h"
#include "ui/record_navigator.h"

namespace money {
namespace {

constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 32;
constexpr const char* kGroup = "|";

QToolBar* NewBar(QMainWindow& window, const QString& caption) {
  auto* bar = new QToolBar(caption, &window);
  // The caption also becomes the objectName, which names the bar's section in the layout file and
  // is what QMainWindow::saveState keys the bar by.
  bar->setObjectName(caption);
  return bar;
}

void AddItems(QWidget& holder, const CommandActions& commands, const std::vector<const char*>& names) {
  for (const char* name : names) {
    if (QString::fromUtf8(name) == QLatin1String(kGroup)) {
      auto* separator = new QAction(&holder);
      separator->setSeparator(true);
      holder.addAction(separator);
    } else {
      holder.addAction(commands.Find(QString::fromUtf8(name)));
    }
  }
}

}  // namespace

BarManager::BarManager(QMainWindow& window, const CommandActions& commands, const RecordNavigator& navigator)
    : QObject(&window), window_(window), commands_(commands), navigator_(navigator) {
  setObjectName(QStringLiteral("dxBarManager1"));

  QMenu* entry = AddMenu(QStringLiteral("m01"), QStringLiteral("数据录入"), {"m0101", "m0102", "m0103", kGroup, "m0104"});
  QMenu* query = AddMenu(QStringLiteral("m02"), QStringLiteral("数据查询"), {"m0301", "m0201", kGroup, "m0501", "m0502"});
  QMenu* style = AddMenu(QStringLiteral("N21"), QStringLiteral("Style"), {"N211", "N212", "N213"});
  QMenu* windows = AddMenu(QStringLiteral("N2"), QStringLiteral("窗口"), {});
  // The Style submenu is added before the window commands, so it heads the window menu; it stays
  // in menus_list_, so Menu("N21") still finds it.
  windows->addMenu(style);
  AddItems(*windows, commands_, {"N22", kGroup, "N23", "N24", kGroup, "N25", "N26"});
  QMenu* system = AddMenu(QStringLiteral("N1"), QStringLiteral("系统管理"),
                          {"N101", "N102", kGroup, "N107", kGroup, "N108", kGroup, "N109"});
  QMenu* help = AddMenu(QStringLiteral("N3"), QStringLiteral("帮助"), {"N33", "N34"});

  main_menu_bar_ = NewBar(window_, QStringLiteral("主菜单"));
  menus_ = new QMenuBar(main_menu_bar_);
  menus_->setObjectName(QStringLiteral("MainMenu"));
  // Keeps the menus inside the tool bar on platforms that would otherwise move them to a global
  // menu bar.
  menus_->setNativeMenuBar(false);
  auto* right_end = new MenuBarStyle;
  right_end->setParent(QCoreApplication::instance());  // must outlive the menu bar
  menus_->setStyle(right_end);
  // Lets the menu bar take the tool bar's free width instead of shrinking to its menus.
  menus_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  QFont menu_font(QStringLiteral("宋体"));
  menu_font.setPixelSize(12);
  menus_->setFont(menu_font);
  for (QMenu* menu : {entry, query, windows, system}) menus_->addMenu(menu);
  menus_->addSeparator();
  menus_->addMenu(help);
  main_menu_bar_->addWidget(menus_);

  tool_bar_ = NewBar(window_, QStringLiteral("工具栏"));
  AddItems(*tool_bar_, commands_,
           {"m0101", kGroup, "m0102", kGroup, "m0103", kGroup, "m0301", kGroup, "m0201", kGroup, "N108", kGroup,
            "N107", kGroup, "N101", kGroup, "N102", kGroup, "N109"});
  navigator_bar_ = NewBar(window_, QStringLiteral("DBNavigator"));
  for (QAction* action : navigator_.Actions()) navigator_bar_->addAction(action);

  main_menu_bar_->toggleViewAction()->setEnabled(false);
  window_.addToolBar(Qt::TopToolBarArea, main_menu_bar_);
  // The break gives the main menu bar a row of its own; the tool bar and the navigator bar share
  // the next row.
  window_.addToolBarBreak(Qt::TopToolBarArea);
  window_.addToolBar(Qt::TopToolBarArea, tool_bar_);
  window_.addToolBar(Qt::TopToolBarArea, navigator_bar_);
  // Applied only after all three bars exist, because both setters go through the bar pointers.
  SetLook(BarLook::kFlat);
  SetLargeIcons(false);
}

QMenu* BarManager::AddMenu(const QString& name, const QString& caption, const std::vector<const char*>& items) {
  auto* menu = new QMenu(caption, &window_);
  menu->setObjectName(name);
  // The menuAction is the action that holders contain, so this name is what ItemNames saves and
  // what Item resolves through Menu on load.
  menu->menuAction()->setObjectName(name);
  AddItems(*menu, commands_, items);
  menus_list_.push_back(menu);
  return menu;
}

QMenu* BarManager::Menu(const QString& name) const {
  // A linear search over the six menus that AddMenu created; nullptr when no menu has the name.
  for (QMenu* menu : menus_list_) {
    if (menu->objectName() == name) return menu;
  }
  return nullptr;
}

void BarManager::SetLook(BarLook look) {
  look_ = look;
  const QString sheet = BarLookStyleSheet(look);
  for (QToolBar* bar : {main_menu_bar_, tool_bar_, navigator_bar_}) bar->setStyleSheet(sheet);
}

void BarManager::SetLargeIcons(bool on) {
  large_icons_ = on;
  const int side = on ? kLargeIcon : kSmallIcon;
  // The main menu bar is left out because it holds the menu bar widget, not tool buttons.
  for (QToolBar* bar : {tool_bar_, navigator_bar_}) {
    bar->setIconSize(QSize(side, side));
    // Large icons give 32x32 icons with the text underneath; small ones give 16x16 icons with the
    // text beside them.
    bar->setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
  }
}

QAction* BarManager::Item(const QString& name) const {
  // Commands are tried first, so if a command and a menu shared a name, the command would win.
  if (QAction* command = commands_.Find(name)) return command;
  if (QAction* move = navigator_.Action(name)) return move;
  if (QMenu* menu = Menu(name)) return menu->menuAction();
  return nullptr;
}

std::vector<BarItems> BarManager::Bars() const {
  // The main menu bar's items are the menus on menus_, not the single widget action of the tool
  // bar that carries them.
  return {{main_menu_bar_, menus_}, {tool_bar_, tool_bar_}, {navigator_bar_, navigator_bar_}};
}

void BarManager::SaveLayout(const std::filesystem::path& file) const { SaveBarLayout(window_, Bars(), file); }

void BarManager::LoadLayout(const std::filesystem::path& file) {
  LoadBarLayout(window_, Bars(), [this](const QString& name) { return Item(name); }, file);
  floating_bars_.clear();
  for (QToolBar* bar : {main_menu_bar_, tool_bar_, navigator_bar_}) {
    // The main menu bar counts as shown even when the file hid it, so it is shown again and no
    // layout can remove it.
    const bool shown = !bar->isHidden() || bar == main_menu_bar_;
    if (bar->isFloating() && shown) {
      // A shown floating bar is hidden for now, because it is placed against the window's geometry
      // in ShowFloatingBars.
      bar->hide();
      floating_bars_.push_back(bar);
    } else if (shown) {
      bar->setHidden(false);
    }
  }
}

void BarManager::ShowFloatingBars() {
  const QRect room = window_.geometry();
  for (QToolBar* bar : floating_bars_) {
    const QRect bounds = bar->geometry();
    // Clamps the bar into the window. Example: the window spans x 100 to 899 and a 200-wide bar
    // sits at 850, so the bound is max(100, 700) = 700 and the bar moves to 700. A bar wider than
    // the window goes to the left edge, which max keeps from being an inverted clamp range.
    const int left = std::clamp(bounds.left(), room.left(), std::max(room.left(), room.right() + 1 - bounds.width()));
    const int top = std::clamp(bounds.top(), room.top(), std::max(room.top(), room.bottom() + 1 - bounds.height()));
    bar->move(left, top);
    bar->show();
    bar->raise();
  }
  // Cleared so that a later call moves nothing.
  floating_bars_.clear();
}

}  // namespace money
