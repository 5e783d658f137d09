/*
 * A tree view set up for one whole-row selection and no editing. It paints GridModel group rows as
 * one band, accepts column drags marked with its grid, turns Ctrl+Home and Ctrl+End into
 * JumpRequested, and refits the columns after the model changes. FitColumnsLater folds a burst of
 * change signals into one queued call, so the measuring runs after the grid has hidden grouped
 * columns and moved the tree. doItemsLayout wraps the base layout in HoldFetching, so laying the
 * rows out does not read another batch.
 */
#include "ui/grid_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>

#include "ui/column_fit.h"
#include "ui/grid_column_drag.h"
#include "ui/grid_model.h"

namespace money {

// grid_ is compared with each drag's mark, so only columns dragged out of this grid are taken.
GridView::GridView(const QObject* grid, QWidget* parent) : QTreeView(parent), grid_(grid) {
  setObjectName("GridView");
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Uniform heights let the view place rows from one height instead of measuring each one.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  // Off until the grid groups its rows and turns it on.
  setRootIsDecorated(false);
  setIndentation(14);
  setAcceptDrops(true);
  // Drops land on the viewport, which must accept them as well as the view.
  viewport()->setAcceptDrops(true);
}

void GridView::UpdateTreePosition() {
  // Visual order, so the first shown column gets the branches; with every column hidden the tree
  // position is left as it was.
  for (int visual = 0; visual < header()->count(); ++visual) {
    const int logical = header()->logicalIndex(visual);
    if (!header()->isSectionHidden(logical)) {
      setTreePosition(logical);
      return;
    }
  }
}

void GridView::doItemsLayout() {
  auto* grid_model = qobject_cast<GridModel*>(model());
  // Held only for the base layout and released right after it; other models are laid out as usual.
  if (grid_model != nullptr) grid_model->HoldFetching(true);
  QTreeView::doItemsLayout();
  if (grid_model != nullptr) grid_model->HoldFetching(false);
}

void GridView::setModel(QAbstractItemModel* model) {
  QTreeView::setModel(model);
  if (model == nullptr) return;
  connect(model, &QAbstractItemModel::modelReset, this, &GridView::FitColumnsLater);
  connect(model, &QAbstractItemModel::layoutChanged, this, &GridView::FitColumnsLater);
  connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first) {
    // Only top-level rows among the first measured ones change the fit; later batches leave the
    // widths alone.
    if (!parent.isValid() && first < kMeasuredRows) FitColumnsLater();
  });
}

bool GridView::IsGroupRow(const QModelIndex& index) {
  const auto* grid_model = qobject_cast<const GridModel*>(index.model());
  return grid_model != nullptr && grid_model->KindOf(index) == GridModel::RowKind::kGroup;
}

// The grid hides grouped columns and moves the tree after the model has changed: measured then.
void GridView::FitColumnsLater() {
  // A refit is already queued: signals in the same turn share it.
  if (fit_pending_) return;
  fit_pending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        fit_pending_ = false;
        // Group rows are left out of the measuring, since their text spans the columns.
        GrowColumnsToContent(*this, [](const QModelIndex& index) { return !IsGroupRow(index); });
      },
      Qt::QueuedConnection);
}

bool GridView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto& help = static_cast<const QHelpEvent&>(*event);
    // True consumes the event once the cut text is shown; otherwise the base class handles the
    // tooltip.
    if (!IsGroupRow(indexAt(help.pos())) && ShowCutCellText(*this, help)) return true;
  }
  return QTreeView::viewportEvent(event);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if ((action == MoveEnd || action == MoveHome) && modifiers.testFlag(Qt::ControlModifier)) {
    emit JumpRequested(action == MoveEnd);
    // The current index stays put: the grid moves it through JumpRequested.
    return currentIndex();
  }
  return QTreeView::moveCursor(action, modifiers);
}

void GridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* grid_model = qobject_cast<const GridModel*>(index.model());
  // Data and footer rows, and rows of any other model, are drawn as usual.
  if (grid_model == nullptr || grid_model->KindOf(index) != GridModel::RowKind::kGroup) {
    QTreeView::drawRow(painter, option, index);
    return;
  }
  int depth = 0;
  for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) ++depth;
  // With no tree position set, the branches go in the first visual column.
  const int tree_column = treePosition() < 0 ? header()->logicalIndex(0) : treePosition();
  const int left = columnViewportPosition(tree_column);
  // The header's length minus its scroll offset is the last column's right edge in the viewport:
  // 900 wide, scrolled by 100, gives 800.
  const int right = header()->length() - header()->offset();
  // Clamped to 0 when the tree column is scrolled past the right edge.
  const QRect row(left, option.rect.top(), std::max(0, right - left), option.rect.height());
  const bool selected = selectionModel() != nullptr && selectionModel()->isSelected(index);

  painter->save();
  painter->fillRect(row, selected ? palette().highlight() : palette().alternateBase());
  // Depth 1 with the root decorated and an indentation of 14 gives a 28-pixel branch area.
  const int branch_width = (depth + (rootIsDecorated() ? 1 : 0)) * indentation();
  drawBranches(painter, QRect(left, row.top(), branch_width, row.height()), index);
  painter->setPen(selected ? palette().highlightedText().color() : palette().text().color());
  painter->drawText(row.adjusted(branch_width + 4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    index.siblingAtColumn(0).data().toString());
  painter->restore();
}

void GridView::dragEnterEvent(QDragEnterEvent* event) {
  // DraggedColumn gives the field only for drags marked by this grid; other drags go to the base
  // class.
  if (DraggedColumn(event->mimeData(), grid_)) {
    event->acceptProposedAction();
    return;
  }
  QTreeView::dragEnterEvent(event);
}

void GridView::dragMoveEvent(QDragMoveEvent* event) {
  if (DraggedColumn(event->mimeData(), grid_)) {
    event->acceptProposedAction();
    return;
  }
  QTreeView::dragMoveEvent(event);
}

void GridView::dropEvent(QDropEvent* event) {
  if (const auto field = DraggedColumn(event->mimeData(), grid_)) {
    event->acceptProposedAction();
    emit ColumnDroppedBack(QString::fromStdString(*field));
    return;
  }
  QTreeView::dropEvent(event);
}

}  // namespace money
