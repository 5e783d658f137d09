/*
 * Popup list of a column's filter values. Row 0 is the "all" entry and row i+1 stands for
 * values_[i]. A click, an activation or Choose all end in ChooseRow. ChooseRow maps the row back
 * to a value, closes the popup and then emits Chosen. The popup is deleted when it closes.
 */
#include "ui/grid_filter_list.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringListModel>

#include <algorithm>

namespace money {

GridFilterList::GridFilterList(const std::vector<std::string>& values, QWidget* parent)
    : QListView(parent), values_(values), texts_(new QStringListModel(this)) {
  setObjectName("FilterList");
  setWindowFlags(Qt::Popup);
  setAttribute(Qt::WA_DeleteOnClose);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList texts{QString::fromUtf8(kFilterAll)};
  for (const std::string& value : values_) {
    // An empty value shows the blank marker but stays empty in values_, so Chosen reports an empty
    // string for it.
    texts << (value.empty() ? QString::fromUtf8(kFilterBlank) : QString::fromStdString(value));
  }
  texts_->setStringList(texts);
  setModel(texts_);
  connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { ChooseRow(index.row()); });
  connect(this, &QListView::activated, this, [this](const QModelIndex& index) { ChooseRow(index.row()); });
}

void GridFilterList::Choose(const std::optional<std::string>& value) {
  if (!value) {
    ChooseRow(0);
    return;
  }
  const auto found = std::find(values_.begin(), values_.end(), *value);
  // A value not in the list chooses nothing and emits no signal. A duplicate value resolves to its
  // first row.
  if (found != values_.end()) ChooseRow(static_cast<int>(found - values_.begin()) + 1);
}

// Esc closes the list. While it is open every press comes to it, also one outside it, which the scroll
// area would pass over without a word: such a press closes it.
bool GridFilterList::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    // The list's own rectangle in global coordinates is compared with the press's global position,
    // so a press on the list itself still reaches it.
    if (!QRect(mapToGlobal(QPoint(0, 0)), size()).contains(global)) {
      close();
      return true;
    }
  }
  return QListView::event(event);
}

void GridFilterList::ChooseRow(int row) {
  // A row outside 0 to values_.size() is ignored.
  if (row < 0 || row > static_cast<int>(values_.size())) return;
  const std::optional<std::string> value =
      row == 0 ? std::nullopt : std::optional<std::string>(values_[static_cast<size_t>(row) - 1]);
  close();
  emit Chosen(value);
}

}  // namespace money
