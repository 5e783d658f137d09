/*
 * Creates one QAction per row of a fixed table, all owned by this object. Each action is named by
 * the row's objectName, so the menus, the tool bars and the layout loader find it through Find. A
 * row also sets the caption, the tooltip, an optional glyph icon and whether the action is
 * checkable.
 */
#include "shell/command_actions.h"

#include <QAction>
#include <QColor>

#include "ui/pictures.h"

namespace money {
namespace {

struct CommandRow {
  const char* name;
  const char* caption;
  // The name is the key used by the menus, the bars and the layout file; all names in the table
  // are distinct.
  const char* hint;    // empty: no hint
  const char* glyph;   // the character on the command's icon; empty: no icon
  // QColor::fromRgb ignores the top byte of a QRgb, so these values give opaque colours; a row
  // reads its colour only when it has a glyph.
  QRgb colour;
  bool checkable;
};

// Four rows are checkable: the three looks N211, N212 and N213, and N22.
constexpr CommandRow kCommands[] = {
    {"m0101", "收入", "收入", "收", 0x2e8b57, false},
    {"m0102", "支出", "支出", "支", 0xc0392b, false},
    {"m0103", "转帐", "转帐", "转", 0x2c6fbb, false},
    {"m0104", "导入账单", "导入账单", "导", 0x1f7a8c, false},
    {"m0201", "科目余额查询", "科目余额查询", "余", 0x16a085, false},
    {"m0301", "期间发生数查询", "期间发生数查询", "期", 0x8e44ad, false},
    {"m0501", "查找", "查找", "找", 0x1f618d, false},
    {"m0502", "月度图表", "月度图表", "图", 0xd35400, false},
    {"N101", "修改口令", "修改口令", "密", 0xb7950b, false},
    {"N102", "用户管理", "用户管理", "用", 0x5d6d7e, false},
    {"N107", "科目维护", "科目维护", "科", 0x935116, false},
    {"N108", "调用计算器", "调用计算器", "算", 0x34495e, false},
    {"N109", "退出系统", "退出系统", "退", 0x7b241c, false},
    {"N33", "关于...", "", "", 0, false},
    {"N34", "系统帮助", "", "", 0, false},
    {"N211", "Flat", "Flat", "", 0, true},
    {"N212", "Enhanced", "Enhanced", "", 0, true},
    {"N213", "Standard", "Standard", "", 0, true},
    {"N22", "BigButton", "BigButton", "", 0, true},
    {"N23", "平铺", "", "", 0, false},
    {"N24", "层叠", "", "", 0, false},
    {"N25", "最小化所有子窗口", "最小化所有子窗口", "", 0, false},
    {"N26", "关闭所有子窗口", "", "", 0, false},
};

}  // namespace

CommandActions::CommandActions(QObject* parent) : QObject(parent) {
  for (const CommandRow& row : kCommands) {
    auto* action = new QAction(QString::fromUtf8(row.caption), this);
    action->setObjectName(QString::fromUtf8(row.name));
    action->setToolTip(QString::fromUtf8(row.hint));
    action->setCheckable(row.checkable);
    // An empty glyph leaves the action without an icon.
    if (*row.glyph != '\0') action->setIcon(GlyphIcon(QString::fromUtf8(row.glyph), QColor::fromRgb(row.colour)));
    actions_.push_back(action);
  }
}

QAction* CommandActions::Find(const QString& name) const {
  // Returns the first match, which, with distinct names, is the only one; nullptr for an unknown
  // name.
  for (QAction* action : actions_) {
    if (action->objectName() == name) return action;
  }
  return nullptr;
}

}  // namespace money
