#include "ui/column_fit.h"

#include <QAbstractItemDelegate>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <vector>

namespace money {
namespace {

int TreeColumnOf(const QTreeView& view) {
  return view.treePosition() < 0 ? view.header()->logicalIndex(0) : view.treePosition();
}

int DepthOf(const QModelIndex& index) {
  int depth = 0;
  for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) ++depth;
  return depth;
}

// The indentation a row at the depth gets in the tree column.
int IndentationAt(const QTreeView& view, int depth) {
  return view.indentation() * (depth + (view.rootIsDecorated() ? 1 : 0));
}

// The style draws an item's text inside the focus frame's margin plus one pixel on each side.
int TextMargins(const QTreeView& view) {
  return 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
}

struct Row {
  QModelIndex index;
  int depth = 0;
};

// The model's rows in display order, collapsed branches included, as far as `limit` measured rows.
std::vector<Row> RowsToMeasure(const QAbstractItemModel& model, const MeasuredRowTest& measured) {
  std::vector<Row> rows;
  std::vector<Row> pending;
  for (int row = model.rowCount() - 1; row >= 0; --row) pending.push_back({model.index(row, 0), 0});
  while (!pending.empty() && static_cast<int>(rows.size()) < kMeasuredRows) {
    const Row row = pending.back();
    pending.pop_back();
    if (!measured || measured(row.index)) rows.push_back(row);
    for (int child = model.rowCount(row.index) - 1; child >= 0; --child) {
      pending.push_back({model.index(child, 0, row.index), row.depth + 1});
    }
  }
  return rows;
}

// Where the rows are grouped, the first and last rows of every group (nested groups too), as far as `limit`
// rows: in a list sorted within its groups they hold each group's extremes (its newest entry, its biggest
// serial number), which the first rows of the list, all in its first groups, need not show.
void AddEndsOfGroups(const QAbstractItemModel& model, const QModelIndex& parent, int depth,
                     const MeasuredRowTest& measured, std::vector<Row>& rows, size_t limit) {
  if (!model.hasChildren(model.index(0, 0, parent))) return;  // a plain list
  for (int group = 0; group < model.rowCount(parent) && rows.size() < limit; ++group) {
    const QModelIndex branch = model.index(group, 0, parent);
    const int count = model.rowCount(branch);
    for (int row : {0, 1, count - 2, count - 1}) {
      if (row < 0 || row >= count) continue;  // a small group's rows may come twice
      const QModelIndex index = model.index(row, 0, branch);
      if (!measured || measured(index)) rows.push_back({index, depth + 1});
    }
    AddEndsOfGroups(model, branch, depth + 1, measured, rows, limit);
  }
}

// What a cell needs: its text, or, with a check box or an icon beside it, what the delegate asks for.
int CellWidth(const QTreeView& view, const QFontMetricsF& metrics, int margins, const QModelIndex& cell,
              QStyleOptionViewItem& option) {
  int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(cell.data(Qt::DisplayRole).toString()))) + margins;
  const bool beside = cell.data(Qt::CheckStateRole).isValid() || cell.data(Qt::DecorationRole).isValid();
  if (const QAbstractItemDelegate* delegate = view.itemDelegateForIndex(cell); beside && delegate != nullptr) {
    width = std::max(width, delegate->sizeHint(option, cell).width());
  }
  return width;
}

}  // namespace

int TextWidthIn(const QTreeView& view, const QString& text) {
  return static_cast<int>(std::ceil(QFontMetricsF(view.font()).horizontalAdvance(text))) + TextMargins(view);
}

int TextSpaceOf(const QTreeView& view, const QModelIndex& index) {
  int space = view.header()->sectionSize(index.column()) - TextMargins(view);
  if (index.column() == TreeColumnOf(view)) space -= IndentationAt(view, DepthOf(index));
  return space;
}

void GrowColumnsToContent(QTreeView& view, const MeasuredRowTest& measured) {
  const QAbstractItemModel* model = view.model();
  if (model == nullptr) return;
  QHeaderView& header = *view.header();
  std::vector<Row> rows = RowsToMeasure(*model, measured);
  AddEndsOfGroups(*model, QModelIndex(), 0, measured, rows, rows.size() + kMeasuredRows);
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.widget = &view;
  option.font = view.font();
  option.fontMetrics = view.fontMetrics();
  const QFontMetricsF metrics(view.font());
  const int margins = TextMargins(view);
  const int tree_column = TreeColumnOf(view);
  for (int column = 0; column < header.count(); ++column) {
    if (header.isSectionHidden(column)) continue;
    int content = 0;
    for (const Row& row : rows) {
      int width = CellWidth(view, metrics, margins, row.index.siblingAtColumn(column), option);
      if (column == tree_column) width += IndentationAt(view, row.depth);
      content = std::max(content, width);
    }
    const int needed = std::max(std::min(content, kMaxFittedColumnWidth), header.sectionSizeHint(column));
    if (needed > header.sectionSize(column)) header.resizeSection(column, needed);
  }
}

bool ShowCutCellText(QTreeView& view, const QHelpEvent& event) {
  const QModelIndex index = view.indexAt(event.pos());
  if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) return false;
  const QString text = index.data(Qt::DisplayRole).toString();
  if (TextWidthIn(view, text) - TextMargins(view) <= TextSpaceOf(view, index)) return false;
  QToolTip::showText(event.globalPos(), text, view.viewport(), view.visualRect(index));
  return true;
}

}  // namespace money
