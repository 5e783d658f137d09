/*
 * Shows query rows as a single-selection, read-only tree through a TreeListModel. Open loads
 * either a QueryDataset, kept so that Refresh can run it again, or ready-made rows with a callback
 * that Refresh calls instead. Each load goes through Load, which holds back CurrentRowChanged
 * while loading_ is set, reapplies the header's sort and emits the signal once at the end. Reload
 * carries the expanded nodes and the focus path across by key. Navigation follows the model's
 * query-row order, and the Displayed methods walk the visible, expanded nodes in screen order for
 * text export and printing.
 */
#include "ui/tree_list.h"

#include <QHeaderView>
#include <QHelpEvent>

#include "ui/column_fit.h"
#include "ui/tree_list_model.h"

namespace money {

TreeList::TreeList(TreeColumns columns, QWidget* parent)
    : QTreeView(parent), model_(new TreeListModel(std::move(columns), this)) {
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAllColumnsShowFocus(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setUniformRowHeights(true);
  header()->setStretchLastSection(false);
  // The starting widths come from the column definitions; Load may widen them to fit the content.
  for (int c = 0; c < model_->columnCount(); ++c) setColumnWidth(c, model_->Columns()[static_cast<size_t>(c)].width);
  // No sort until a header is clicked: the rows keep the query's order.
  header()->setSortIndicator(-1, Qt::AscendingOrder);
  setSortingEnabled(true);

  // Selection changes made while loading stay silent; Load emits CurrentRowChanged once at its
  // end.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (!loading_) emit CurrentRowChanged();
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit RowDoubleClicked(); });
  // When a node holding the focus somewhere below it collapses, the focus moves up to that node.
  connect(this, &QTreeView::collapsed, this, &TreeList::FocusCollapsedAncestor);
}

TreeList::~TreeList() = default;

namespace {

// The rows of a query from its current row to its end.
TreeRows ReadRows(QueryDataset& query) {
  TreeRows rows{query.FieldNames(), {}};
  // Reading starts at the query's current row and leaves the query at its end.
  for (; !query.Eof(); query.Next()) rows.rows.push_back(query.Row());
  return rows;
}

}  // namespace

void TreeList::Open(QueryDataset rows, std::string key_field, std::string parent_field) {
  // The rows are read before the query is moved into rows_. If Load throws, rows_ and reread_ keep
  // their previous values.
  Load(ReadRows(rows), key_field, parent_field, {}, {});
  rows_.emplace(std::move(rows));
  reread_ = nullptr;
  key_field_ = std::move(key_field);
  parent_field_ = std::move(parent_field);
}

void TreeList::Open(TreeRows rows, std::string key_field, std::string parent_field, std::function<void()> reread) {
  Load(std::move(rows), key_field, parent_field, {}, {});
  rows_.reset();
  reread_ = std::move(reread);
  key_field_ = std::move(key_field);
  parent_field_ = std::move(parent_field);
}

void TreeList::Refresh() {
  if (reread_) {
    reread_();
  } else if (rows_) {
    // The stored query is run again and its rows reloaded; with a reread callback, that callback
    // does the work instead.
    rows_->Refresh();
    Reload(ReadRows(*rows_));
  }
}

void TreeList::Reload(TreeRows rows) {
  std::vector<std::string> focus_keys;
  // The focus path runs from the current node up to its top ancestor, nearest first, so when the
  // current row is gone its closest surviving ancestor gets the focus.
  for (QModelIndex index = currentIndex(); index.isValid(); index = index.parent()) {
    focus_keys.push_back(model_->KeyOf(index));
  }
  std::vector<std::string> expanded;
  // Expanded nodes are collected by key across every node, so they can be matched in the new rows.
  for (size_t row = 0; row < model_->NodeCount(); ++row) {
    const QModelIndex index = model_->IndexOfQueryRow(row);
    if (isExpanded(index)) expanded.push_back(model_->KeyOf(index));
  }
  Load(std::move(rows), key_field_, parent_field_, expanded, focus_keys);
}

void TreeList::Load(TreeRows rows, std::string_view key_field, std::string_view parent_field,
                    const std::vector<std::string>& expanded, const std::vector<std::string>& focus_keys) {
  // loading_ is cleared before rethrowing, so a failed load does not leave the signal held back.
  loading_ = true;
  try {
    model_->Load(std::move(rows), key_field, parent_field);
  } catch (...) {
    loading_ = false;
    throw;
  }
  // The fresh rows are sorted by the header's current indicator, so a sort the user chose survives
  // a reload.
  model_->sort(header()->sortIndicatorSection(), header()->sortIndicatorOrder());
  for (const std::string& key : expanded) setExpanded(model_->IndexOfKey(key), true);
  // The focus is set only after the nodes are expanded, so FocusIndex expands the rest of the path
  // and scrolls to the right place.
  FocusFirstOf(focus_keys);
  GrowColumnsToContent(*this);
  loading_ = false;
  emit CurrentRowChanged();
}

bool TreeList::viewportEvent(QEvent* event) {
  // A tooltip the cell-text helper has handled is consumed; every other event goes to the tree.
  if (event->type() == QEvent::ToolTip && ShowCutCellText(*this, static_cast<const QHelpEvent&>(*event))) return true;
  return QTreeView::viewportEvent(event);
}

void TreeList::FocusFirstOf(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (FocusKey(key)) return;
  }
  // When no key matches, the focus falls to the first top-level row; an empty tree has no current
  // row.
  if (model_->rowCount() > 0) {
    FocusIndex(model_->index(0, 0));
  } else {
    setCurrentIndex({});
  }
}

bool TreeList::FocusKey(std::string_view key) {
  const QModelIndex index = model_->IndexOfKey(key);
  if (!index.isValid()) return false;
  FocusIndex(index);
  return true;
}

void TreeList::CollapseAll() {
  QModelIndex top = currentIndex();
  while (top.parent().isValid()) top = top.parent();
  collapseAll();
  if (top.isValid() && top != currentIndex()) setCurrentIndex(top);
}

void TreeList::FocusCollapsedAncestor(const QModelIndex& collapsed) {
  // Only a strict ancestor of the current node counts, and the focus moves only when that ancestor
  // is the node that collapsed.
  for (QModelIndex above = currentIndex().parent(); above.isValid(); above = above.parent()) {
    if (above == collapsed) {
      setCurrentIndex(collapsed);
      return;
    }
  }
}

void TreeList::FocusIndex(const QModelIndex& index) {
  // Every ancestor is expanded so that the row can be seen.
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) expand(parent);
  // Scroll first: a handler of the focus change may refresh the tree, which invalidates `index`.
  scrollTo(index);
  setCurrentIndex(index);
}

size_t TreeList::CurrentQueryRow() const {
  const QModelIndex index = currentIndex();
  // With no current row the result is NodeCount, a row past the end. With 5 nodes and no current
  // row, Next tests 6 < 5 and Prior tests 5 < 5, so neither moves.
  return index.isValid() ? model_->QueryRowOf(index) : model_->NodeCount();
}

void TreeList::First() {
  if (model_->NodeCount() > 0) FocusIndex(model_->IndexOfQueryRow(0));
}

void TreeList::Prior() {
  const size_t row = CurrentQueryRow();
  if (row > 0 && row < model_->NodeCount()) FocusIndex(model_->IndexOfQueryRow(row - 1));
}

void TreeList::Next() {
  const size_t row = CurrentQueryRow();
  if (row + 1 < model_->NodeCount()) FocusIndex(model_->IndexOfQueryRow(row + 1));
}

void TreeList::Last() {
  if (model_->NodeCount() > 0) FocusIndex(model_->IndexOfQueryRow(model_->NodeCount() - 1));
}

std::optional<TreeRow> TreeList::CurrentRow() const {
  const QModelIndex index = currentIndex();
  if (!index.isValid()) return std::nullopt;
  return model_->RowOf(index);
}

std::string TreeList::CurrentText(std::string_view field) const {
  // The field name is checked before the row is looked up, so it is checked even when there is no
  // current row.
  RequireFieldIndex(model_->FieldNames(), field);
  const std::optional<TreeRow> row = CurrentRow();
  return row ? row->Text(field) : std::string();
}

std::optional<TreeRow> TreeList::FindRow(std::string_view key) const {
  const QModelIndex index = model_->IndexOfKey(key);
  if (!index.isValid()) return std::nullopt;
  return model_->RowOf(index);
}

size_t TreeList::RowCount() const { return model_->NodeCount(); }

std::vector<TreeList::DisplayedNode> TreeList::DisplayedNodes() const {
  std::vector<DisplayedNode> nodes;
  std::vector<DisplayedNode> pending;
  // Top-level rows are pushed in reverse so they pop in order; the walk is depth-first pre-order,
  // matching the screen, and it enters only expanded nodes.
  for (int row = model_->rowCount() - 1; row >= 0; --row) pending.push_back({model_->index(row, 0), 0});
  while (!pending.empty()) {
    const DisplayedNode node = pending.back();
    pending.pop_back();
    nodes.push_back(node);
    if (!isExpanded(node.index)) continue;
    for (int row = model_->rowCount(node.index) - 1; row >= 0; --row) {
      pending.push_back({model_->index(row, 0, node.index), node.level + 1});
    }
  }
  return nodes;
}

std::vector<int> TreeList::VisibleColumns() const {
  std::vector<int> columns;
  // Columns are taken in their on-screen order with hidden ones skipped; the model is addressed by
  // logical index.
  for (int visual = 0; visual < header()->count(); ++visual) {
    const int logical = header()->logicalIndex(visual);
    if (!header()->isSectionHidden(logical)) columns.push_back(logical);
  }
  return columns;
}

DisplayedTree TreeList::DisplayedText() const {
  const std::vector<int> columns = VisibleColumns();
  DisplayedTree tree;
  for (int column : columns) tree.captions.push_back(model_->Columns()[static_cast<size_t>(column)].caption);
  for (const DisplayedNode& node : DisplayedNodes()) {
    std::vector<std::string>& cells = tree.rows.emplace_back();
    for (int column : columns) cells.push_back(model_->CellText(node.index.siblingAtColumn(column)));
  }
  return tree;
}

PrintTable TreeList::DisplayedTable() const {
  const std::vector<int> columns = VisibleColumns();
  PrintTable table;
  table.tree_lines = true;
  for (int column : columns) {
    const TreeColumn& shown = model_->Columns()[static_cast<size_t>(column)];
    // The printed column starts from the width shown on screen and the column's own alignment.
    table.columns.push_back({QString::fromStdString(shown.caption), columnWidth(column), shown.alignment});
  }
  std::vector<PrintRow> rows;
  for (const DisplayedNode& node : DisplayedNodes()) {
    PrintRow& row = rows.emplace_back();
    for (int column : columns)
      row.cells.append(QString::fromStdString(model_->CellText(node.index.siblingAtColumn(column))));
    row.level = node.level;
    // has_children comes from the model, so a collapsed node with children still gets its expand
    // button.
    row.has_children = model_->rowCount(node.index) > 0;
    row.expanded = isExpanded(node.index);
  }
  // ListPrintSource works out each row's tree-line flags from the levels.
  table.lines = std::make_shared<ListPrintSource>(std::move(rows));
  return table;
}

}  // namespace money
