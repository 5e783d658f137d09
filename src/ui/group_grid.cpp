/*
 * Puts a GridModel, a GridView with its GridHeader, a group panel, a row indicator, a footer and a
 * reading-wait dialog together in one widget, and routes the operator's sort, filter, group,
 * ungroup and jump requests to the model. Arrangements that need every row go through
 * WhenAllRowsRead, which runs the action at once or keeps it in waiting_action_ until
 * LoadingEnded. Rearrange keeps the focused row across a change. SyncArrangement copies the
 * model's groups, hidden columns and filters back into the panel, header and view after each
 * change. Reread and RereadGrouped refresh the rows and bring back the expanded groups and the
 * focused group or row. Guarded turns an action's exception into the model's failure report.
 */
#include "ui/group_grid.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

#include "storage/query_dataset.h"
#include "ui/grid_expansion.h"
#include "ui/grid_filter_list.h"
#include "ui/grid_footer.h"
#include "ui/grid_header.h"
#include "ui/grid_indicator.h"
#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "ui/group_panel.h"

namespace money {

// header_, indicator_ and footer_ are built on view_, and footer_ also on header_, so view_ must
// exist before them.
GroupGrid::GroupGrid(QWidget* parent)
    : QWidget(parent),
      model_(new GridModel(this)),
      view_(new GridView(this, this)),
      header_(new GridHeader(this, view_)),
      panel_(new GroupPanel(this, this)),
      indicator_(new GridIndicator(view_, this)),
      footer_(new GridFooter(view_, header_, this)),
      waiting_(new ReadWaiting(*this)) {
  // The tree view's own defaults for its header (first column fixed, no sort indicator) do not suit a grid.
  view_->setHeader(header_);
  header_->setFirstSectionMovable(true);
  header_->setSectionsClickable(true);
  header_->setSortIndicatorShown(true);
  // The model is set after the header, so the grid's header is the one that receives the model's
  // sections.
  view_->setModel(model_);
  // Hidden until SetFooterVisible shows it.
  footer_->hide();

  auto* body = new QGridLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  // The footer sits under the view in the same grid column, so its sections line up with the
  // view's columns; the indicator sits to its left.
  body->addWidget(indicator_, 0, 0);
  body->addWidget(view_, 0, 1);
  body->addWidget(footer_, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panel_);
  layout->addLayout(body);

  // The operator's arrangements read every row first: a failure is told once, like the view's reads.
  connect(header_, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
    // Set only by SortBy and ClearSort, so a sort made in code applies at once; a header click
    // waits for every row first.
    if (arrange_now_) {
      Guarded([&] { Rearrange([&] { model_->sort(column, order); }); });
      return;
    }
    // Captured by value, since the sort may run only after the reading ends.
    WhenAllRowsRead([this, column, order] { Rearrange([&] { model_->sort(column, order); }); });
  });
  connect(header_, &GridHeader::FilterRequested, this, [this](int column) {
    // at() throws on a column the model lacks, and Guarded reports it.
    Guarded([&] { ShowFilterList(model_->Columns().at(static_cast<size_t>(column)).field); });
  });
  connect(header_, &GridHeader::ColumnDroppedBack, this,
          [this](const QString& field) { Guarded([&] { Ungroup(field.toStdString()); }); });
  connect(view_, &GridView::ColumnDroppedBack, this,
          [this](const QString& field) { Guarded([&] { Ungroup(field.toStdString()); }); });
  connect(panel_, &GroupPanel::GroupRequested, this, [this](const QString& field, int level) {
    // The field is copied into the action, which may run only after the reading ends.
    WhenAllRowsRead([this, field = field.toStdString(), level] { GroupBy(field, level); });
  });
  connect(model_, &GridModel::ReadFailed, this, &GroupGrid::ReadFailed);
  connect(view_, &GridView::JumpRequested, this, [this](bool to_end) { Guarded([&] { to_end ? Last() : First(); }); });
  connect(header_, &QHeaderView::sectionMoved, this, [this] {
    // Moving a section can change the first shown column, so the tree position and the footer
    // follow it.
    view_->UpdateTreePosition();
    footer_->update();
  });

  const auto repaint_indicator = [this] { indicator_->update(); };
  connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, indicator_, repaint_indicator);
  connect(view_, &QTreeView::expanded, indicator_, repaint_indicator);
  connect(view_, &QTreeView::collapsed, indicator_, repaint_indicator);
  connect(model_, &QAbstractItemModel::rowsInserted, indicator_, repaint_indicator);
  connect(model_, &QAbstractItemModel::modelReset, indicator_, repaint_indicator);
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    indicator_->update();
    emit CurrentRowChanged();
  });
  // Double clicks on the rows reach eventFilter through this.
  view_->viewport()->installEventFilter(this);

  connect(waiting_, &ReadWaiting::Canceled, this, [this] {
    // A canceled wait drops its action, so LoadingEnded runs nothing.
    waiting_action_ = nullptr;
    // The rows between the front and the last rows are shown already: their reading goes on.
    if (!model_->HasRowsBetween()) model_->StopLoading();
  });
  connect(model_, &GridModel::LoadProgress, this, [this](qulonglong rows) {
    waiting_->SetLabel(QString::fromUtf8(kReadingRowsText).arg(rows));
  });
  connect(model_, &GridModel::LoadingEnded, this, [this] {
    waiting_->End();
    std::function<void()> action = std::move(waiting_action_);
    waiting_action_ = nullptr;
    // The action runs only if the grid is still open and every row is read; a reading stopped or
    // failed short leaves it unrun.
    if (action && model_->IsOpen() && model_->AllRowsRead()) Guarded(action);
  });
}

void GroupGrid::WhenAllRowsRead(std::function<void()> action) {
  // Every row read already: the action runs at once, without the wait dialog.
  if (model_->AllRowsRead()) {
    Guarded(action);
    return;
  }
  // Only one action waits: a second request before the reading ends replaces the first.
  waiting_action_ = std::move(action);
  waiting_->Start(QString::fromUtf8(kReadingRowsText).arg(model_->ReadRowCount()));
  model_->LoadAllRowsInBackground();
}

// The model goes with the grid's children, after the grid's own part: what it tells then (a reading it
// stops) is no longer for the grid.
GroupGrid::~GroupGrid() { disconnect(model_, nullptr, this, nullptr); }

void GroupGrid::SetColumns(std::vector<GridColumn> columns) {
  // The sort is cleared first, since its column may not exist among the new columns.
  header_->setSortIndicator(-1, Qt::AscendingOrder);
  model_->SetColumns(std::move(columns));
  ApplyColumns();
  SyncArrangement();
}

void GroupGrid::SetSummaries(std::vector<GridSummary> summaries) { model_->SetSummaries(std::move(summaries)); }

void GroupGrid::SetGroupFooters(bool shown) { model_->SetGroupFooters(shown); }

void GroupGrid::SetValueFilterOffered(bool offered) { header_->SetFilterButtons(offered); }

void GroupGrid::SetBatchSize(size_t rows) { model_->SetBatchSize(rows); }

void GroupGrid::SetKeyField(std::string field) { key_field_ = std::move(field); }

void GroupGrid::ApplyColumns() {
  const std::vector<GridColumn>& columns = model_->Columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    const int logical = static_cast<int>(i);
    // Puts each column back at its own visual position in turn. Visual [2,0,1] becomes [0,2,1] for
    // column 0, then [0,1,2] for column 1.
    header_->moveSection(header_->visualIndex(logical), logical);
    // A width of 0 or less takes the header's default size.
    header_->resizeSection(logical, columns[i].width > 0 ? columns[i].width : header_->defaultSectionSize());
  }
}

void GroupGrid::Open(LedgerDatabase& database, ListQuery query) {
  model_->Open(database, std::move(query));
  SyncArrangement();
  FocusFirstRow();
}

void GroupGrid::Close() { model_->Close(); }

template <typename Change>
void GroupGrid::Rearrange(Change change) {
  // The model row under the current position is kept, so it can be found again wherever the change
  // puts it.
  const std::optional<size_t> position = CurrentPosition();
  const std::optional<size_t> row =
      position ? std::optional<size_t>(model_->RowAtPosition(*position)) : std::nullopt;
  try {
    change();
  } catch (...) {
    SyncArrangement();
    throw;
  }
  SyncArrangement();
  // A row filtered out or no longer shown has no position, and the first row takes the focus.
  const std::optional<size_t> kept = row ? model_->PositionOfRow(*row) : std::nullopt;
  if (kept) {
    SetCurrentPosition(*kept);
  } else {
    FocusFirstRow();
  }
}

void GroupGrid::SyncArrangement() {
  const std::vector<GridColumn>& columns = model_->Columns();
  const std::vector<std::string>& grouped = model_->GroupedFields();
  std::vector<GroupPanel::Group> groups;
  for (const std::string& field : grouped) {
    // The caption comes from the column of each grouped field, in grouping order.
    groups.push_back({field, QString::fromStdString(columns[static_cast<size_t>(model_->ColumnOf(field))].caption)});
  }
  panel_->SetGroups(std::move(groups));
  for (size_t i = 0; i < columns.size(); ++i) {
    const bool is_grouped = std::find(grouped.begin(), grouped.end(), columns[i].field) != grouped.end();
    // A column is hidden when it is not visible or when its field is grouped.
    header_->setSectionHidden(static_cast<int>(i), !columns[i].visible || is_grouped);
  }
  std::set<int> filtered;
  for (const auto& filter : model_->Filters()) filtered.insert(model_->ColumnOf(filter.first));
  header_->SetFilteredSections(std::move(filtered));
  // Branches show only while the rows are grouped.
  view_->setRootIsDecorated(!grouped.empty());
  view_->UpdateTreePosition();
  indicator_->update();
  footer_->update();
}

void GroupGrid::SortBy(const std::string& field, Qt::SortOrder order) {
  const int column = model_->ColumnOf(field);
  if (column < 0) throw std::invalid_argument("the grid has no column " + field);
  // Restored after setSortIndicator returns, so only the sort this call sets off runs at once.
  const QScopedValueRollback now(arrange_now_, true);
  header_->setSortIndicator(column, order);
}

void GroupGrid::ClearSort() {
  const QScopedValueRollback now(arrange_now_, true);
  header_->setSortIndicator(-1, Qt::AscendingOrder);
}

void GroupGrid::GroupBy(const std::string& field, int level) {
  Rearrange([&] { model_->GroupBy(field, level); });
}

void GroupGrid::Ungroup(const std::string& field) {
  Rearrange([&] { model_->Ungroup(field); });
}

const std::vector<std::string>& GroupGrid::GroupedFields() const { return model_->GroupedFields(); }

void GroupGrid::SetFilter(const std::string& field, const std::set<std::string>& values) {
  Rearrange([&] { model_->SetFilter(field, values); });
}

GridFilterList* GroupGrid::ShowFilterList(const std::string& field) {
  const int column = model_->ColumnOf(field);
  if (column < 0) throw std::invalid_argument("the grid has no column " + field);
  auto* list = new GridFilterList(model_->DistinctTexts(field), this);
  connect(list, &GridFilterList::Chosen, this, [this, field](const std::optional<std::string>& value) {
    // A chosen value becomes a one-value set, no value an empty set.
    SetFilter(field, value ? std::set<std::string>{*value} : std::set<std::string>{});
  });
  const QPoint below = header_->mapToGlobal(QPoint(header_->sectionViewportPosition(column), header_->height()));
  // Placed under the column's header, at least 160 wide and 240 high.
  list->setGeometry(below.x(), below.y(), std::max(header_->sectionSize(column), 160), 240);
  list->show();
  return list;
}

bool GroupGrid::IsEmpty() const { return model_->DataRowCount() == 0; }

std::optional<size_t> GroupGrid::CurrentPosition() const { return model_->PositionOf(view_->currentIndex()); }

bool GroupGrid::CurrentIsDataRow() const {
  const QModelIndex current = view_->currentIndex();
  return current.isValid() && model_->KindOf(current) == GridModel::RowKind::kData;
}

void GroupGrid::SetCurrentPosition(size_t position) { FocusIndex(model_->IndexOfPosition(position)); }

// The groups around the row are opened, so that the focused row is shown.
void GroupGrid::FocusIndex(const QModelIndex& index) {
  if (!index.isValid()) return;
  // Each enclosing group is expanded, nearest first, so the row is shown.
  for (QModelIndex group = index.parent(); group.isValid(); group = group.parent()) view_->expand(group);
  view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(index);
}

void GroupGrid::FocusFirstRow() {
  // The first top-level row, a group row when the grid is grouped.
  const QModelIndex first = model_->index(0, 0);
  if (first.isValid()) {
    view_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(first);
  }
}

FieldValue GroupGrid::CurrentValue(std::string_view field) const {
  const std::optional<size_t> position = CurrentPosition();
  // With no current row, the value is empty.
  if (!position) return {};
  return model_->Value(model_->RowAtPosition(*position), field);
}

std::string GroupGrid::CurrentText(std::string_view field) const { return FieldText(CurrentValue(field)); }

double GroupGrid::CurrentNumber(std::string_view field) const { return FieldNumber(CurrentValue(field)); }

void GroupGrid::SetFooterText(const std::string& field, const QString& text, Qt::Alignment alignment) {
  const int column = model_->ColumnOf(field);
  if (column < 0) throw std::invalid_argument("the grid has no column " + field);
  footer_->SetText(column, text, alignment);
}

void GroupGrid::ClearFooter() { footer_->Clear(); }

void GroupGrid::SetFooterVisible(bool shown) { footer_->setVisible(shown); }

std::vector<int> GroupGrid::DisplayedColumns() const {
  std::vector<int> shown;
  for (int visual = 0; visual < header_->count(); ++visual) {
    const int logical = header_->logicalIndex(visual);
    // Goes by the columns' visible flag, not the hidden sections, so grouped columns are included.
    if (model_->Columns()[static_cast<size_t>(logical)].visible) shown.push_back(logical);
  }
  return shown;
}

std::vector<size_t> GroupGrid::RowsInGridOrder() { return model_->RowsInGridOrder(); }

template <typename Action>
void GroupGrid::Guarded(Action action) {
  try {
    action();
  } catch (...) {
    // Any exception ends the action, and the model reports it.
    model_->ReportCurrentFailure();
  }
}

void GroupGrid::First() {
  if (!IsEmpty()) SetCurrentPosition(0);
}

void GroupGrid::Prior() {
  const std::optional<size_t> position = CurrentPosition();
  if (!position) {
    // With no current row, Prior moves to the first row.
    First();
  } else if (*position > 0) {
    SetCurrentPosition(*position - 1);
  }
}

void GroupGrid::Next() {
  const std::optional<size_t> position = CurrentPosition();
  size_t next = 0;
  // On a row that is not data, its position is kept as it is instead of moved on by one.
  if (position) next = CurrentIsDataRow() ? *position + 1 : *position;
  // Past the rows read so far, one more batch is read if the list has more.
  if (next >= model_->DataRowCount() && model_->canFetchMore({})) model_->fetchMore({});
  // At the list's end the focus stays where it is.
  if (next < model_->DataRowCount()) SetCurrentPosition(next);
}

void GroupGrid::Last() {
  // ReadEnd true means the last row is known, so there is no need to wait.
  if (model_->ReadEnd()) {
    if (!IsEmpty()) SetCurrentPosition(model_->DataRowCount() - 1);
    return;
  }
  WhenAllRowsRead([this] {
    if (!IsEmpty()) SetCurrentPosition(model_->DataRowCount() - 1);
  });
}

void GroupGrid::Refresh() {
  Reread([this] { model_->Refresh(); });
}

void GroupGrid::ApplySave(const FieldValue& key) {
  Reread([this, key] { model_->Update(key); });
}

template <typename Read>
void GroupGrid::Reread(Read read) {
  // Grouped rows are rebuilt by RereadGrouped, which brings back what the rebuild loses.
  if (!model_->GroupedFields().empty()) {
    RereadGrouped(read);
    return;
  }
  read();
  SyncArrangement();
  // Ungrouped, the focus goes back to the first row.
  FocusFirstRow();
}

// Rebuilding the groups closes them all and leaves no row focused: the operator's groups and row come back.
template <typename Read>
void GroupGrid::RereadGrouped(Read read) {
  // Taken before the read, which closes every group.
  const GridExpansion opened = GridExpansion::Of(*view_, *model_);
  const bool on_data = CurrentIsDataRow();
  const std::vector<std::string> group = model_->GroupPath(view_->currentIndex());
  const std::optional<FieldValue> key =
      on_data && !key_field_.empty() ? std::optional<FieldValue>(CurrentValue(key_field_)) : std::nullopt;
  const size_t position = CurrentPosition().value_or(0);

  read();
  SyncArrangement();
  opened.ApplyTo(*view_, *model_);

  // A group still present takes the focus before any data row.
  if (!group.empty()) {
    const QModelIndex same_group = model_->IndexOfGroup(group);
    if (same_group.isValid()) {
      FocusIndex(same_group);
      return;
    }
  }
  // Otherwise the same row is found by its key; failing that, the old position is clamped, so
  // position 120 in 100 rows becomes 99.
  const std::optional<size_t> same_row = key ? model_->PositionOfValue(key_field_, *key) : std::nullopt;
  if (same_row) {
    SetCurrentPosition(*same_row);
  } else if (!IsEmpty()) {
    SetCurrentPosition(std::min(position, model_->DataRowCount() - 1));
  }
}

void GroupGrid::ExpandAll() { view_->expandAll(); }

void GroupGrid::CollapseAll() {
  // Climbs to the top-level row, which stays visible once every group is closed.
  QModelIndex top = view_->currentIndex();
  while (top.parent().isValid()) top = top.parent();
  view_->collapseAll();
  if (top.isValid()) {
    // The focus moves to that row, so the current row is not hidden inside a closed group.
    view_->selectionModel()->setCurrentIndex(top, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

bool GroupGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const QModelIndex index = view_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // A double click on a data or footer row, or on no row, is reported; group rows are left to
    // the view.
    if (!index.isValid() || model_->KindOf(index) != GridModel::RowKind::kGroup) emit RowDoubleClicked();
  }
  // The event is not consumed: the view still handles the double click.
  return QWidget::eventFilter(watched, event);
}

}  // namespace money
