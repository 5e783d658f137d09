/*
 * Saves and restores the main window's bar arrangement as a settings-style text file. The file
 * holds a Layout section with the window's tool bar state in base64, then one section per bar,
 * named by the bar's objectName, listing its items. Saving builds the whole text and hands it to
 * ReplaceSettingsFile in one call. Loading restores the state first and undoes it when every bar
 * would end up hidden; only after that does it rebuild each bar's items through the caller's
 * lookup.
 */
#include "shell/bar_layout.h"

#include <QAction>
#include <QByteArray>
#include <QMainWindow>
#include <QStringList>
#include <QToolBar>

#include <algorithm>
#include <string>

#include "storage/settings_file.h"

namespace money {
namespace {

constexpr const char* kLayoutSection = "Layout";
constexpr const char* kStateKey = "State";
constexpr const char* kItemsKey = "Items";
const QString kSeparatorName = QStringLiteral("|");

// Joins the names with commas and writes a separator as "|": actions m0101, a separator and m0102
// give "m0101,|,m0102".
QString ItemNames(const QWidget& holder) {
  QStringList names;
  for (const QAction* action : holder.actions()) {
    names << (action->isSeparator() ? kSeparatorName : action->objectName());
  }
  return names.join(QLatin1Char(','));
}

void ReplaceItems(QWidget& holder, const QStringList& names, const BarItemLookup& lookup) {
  for (QAction* action : holder.actions()) {
    holder.removeAction(action);
    // A separator parented to the holder is deleted, because a new one is made below for each "|".
    // Other actions are only taken off this holder, so they stay alive for the menus and bars that
    // share them.
    if (action->isSeparator() && action->parent() == &holder) delete action;
  }
  for (const QString& name : names) {
    if (name == kSeparatorName) {
      auto* separator = new QAction(&holder);
      separator->setSeparator(true);
      holder.addAction(separator);
    } else if (QAction* item = lookup(name)) {
      holder.addAction(item);
    }
  }
}

std::string Utf8(const QString& text) { return text.toStdString(); }

}  // namespace

void SaveBarLayout(const QMainWindow& window, const std::vector<BarItems>& bars, const std::filesystem::path& file) {
  QString text = QStringLiteral("[%1]\n%2=%3\n")
                     .arg(QLatin1String(kLayoutSection), QLatin1String(kStateKey),
                          QString::fromLatin1(window.saveState().toBase64()));
  for (const BarItems& bar : bars) {
    text += QStringLiteral("[%1]\n%2=%3\n")
                .arg(bar.bar->objectName(), QLatin1String(kItemsKey), ItemNames(*bar.holder));
  }
  ReplaceSettingsFile(file, Utf8(text));
}

void LoadBarLayout(QMainWindow& window, const std::vector<BarItems>& bars, const BarItemLookup& lookup,
                   const std::filesystem::path& file) {
  const SettingsFile layout(file);
  // Keeps the state from before loading, so that a layout hiding every bar can be undone.
  const QByteArray built_in = window.saveState();
  const std::string state = layout.ReadString(kLayoutSection, kStateKey, "");
  // A missing key decodes to an empty array, which restoreState rejects, so the window keeps its
  // state.
  window.restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
  const bool none_shown =
      std::all_of(bars.begin(), bars.end(), [](const BarItems& bar) { return bar.bar->isHidden(); });
  if (none_shown) {
    window.restoreState(built_in);
    return;
  }
  // Returned only when a bar has no Items key at all, so a bar saved with no items is still told
  // apart and cleared.
  constexpr const char* kMissing = "\x01";
  for (const BarItems& bar : bars) {
    const std::string items = layout.ReadString(Utf8(bar.bar->objectName()), kItemsKey, kMissing);
    if (items == kMissing) continue;
    const QString names = QString::fromStdString(items);
    // An empty value is turned into an empty list, because splitting it would give one empty name.
    ReplaceItems(*bar.holder, names.isEmpty() ? QStringList() : names.split(QLatin1Char(',')), lookup);
  }
}

}  // namespace money
