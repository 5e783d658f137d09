/*
 * Presents the rows of a RowCache to Qt views as a tree of RowGroup nodes. Unarranged, the root
 * group alone spans the rows shown so far, and its end grows as batches arrive from fetchMore,
 * LoadAllRows, ReadEnd or the background loader, each through ShowLoadedRows. Once sorted, grouped
 * or filtered, Rebuild reads every row and Arrange filters them into order_, stable-sorts them by
 * per-column GridColumnKeys, and builds the group tree with its totals. Each QModelIndex carries
 * the group that contains it as its internal pointer and its row within that group, and KindOf
 * decides from those two whether it is a data, group or footer row. Every change goes through
 * Reset, and read failures are told once, queued, through ReadFailed.
 */
#include "ui/grid_model.h"

#include <QBrush>
#include <QCollator>
#include <QLocale>

#include <malloc.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "text/display_format.h"
#include "text/group_text.h"
#include "storage/query_dataset.h"
#include "storage/row_view.h"
#include "ui/grid_model_loader.h"

namespace money {

GridModel::GridModel(QObject* parent) : QAbstractItemModel(parent) {}

// The loader's handlers capture this, so the reading is stopped before the members go.
GridModel::~GridModel() { StopLoading(); }

void GridModel::LoadAllRowsInBackground() {
  // AllRowsRead is also true when no list is open, so rows_ is not null below.
  if (loader_ || AllRowsRead()) return;
  GridModelLoader::Handlers handlers;
  handlers.batch_read = [this](RowBatch batch) {
    // A batch that arrives after the list has been closed is dropped.
    if (!rows_) return;
    const size_t front = rows_->FrontCount();
    // A batch the cache does not take is dropped without progress or redraw.
    if (!rows_->Append(std::move(batch))) return;
    // An arranged grid shows order_, which only Arrange makes, so only an unarranged grid shows
    // the batch at once.
    if (!Arranged()) ShowLoadedRows(front);
    emit LoadProgress(rows_->FrontCount());
    // Joined to the last rows read: the reader's further rows are those already held.
    if (rows_->AllLoaded()) EndLoading();
  };
  handlers.finished = [this] { EndLoading(); };
  // LoadingEnded is emitted first; ReadFailed follows later, because Report queues it.
  handlers.failed = [this](const QString& message) {
    EndLoading();
    Report(message);
  };
  // Reading goes on from the cache's current position, into the same ledger file and query.
  loader_ = std::make_unique<GridModelLoader>(rows_->LedgerFile(), rows_->Query(), rows_->Position(),
                                              std::move(handlers), this);
}

namespace {

// The rows read on the loader's thread were freed on this one: the pages they took go back to the system
// instead of staying with that thread's heap.
void ReleaseFreedMemory() { malloc_trim(0); }

}  // namespace

// The loader goes after the call it is running has returned.
void GridModel::EndLoading() {
  if (!loader_) return;
  // release empties loader_ first, so Loading() turns false at once and the unique_ptr does not
  // delete the object a second time.
  loader_.release()->deleteLater();
  ReleaseFreedMemory();
  emit LoadingEnded();
}

void GridModel::StopLoading() {
  if (!loader_) return;
  // Unlike EndLoading, the loader is destroyed at once here, after being told to stop.
  loader_->Stop();
  loader_.reset();
  emit LoadingEnded();
}

void GridModel::ReportCurrentFailure() const {
  QString message = QStringLiteral("Unknown error");
  try {
    // Rethrowing the exception being handled lets it be sorted by type; outside a catch block this
    // would call std::terminate. Exceptions not derived from std::exception keep "Unknown error".
    throw;
  } catch (const std::exception& error) {
    message = QString::fromUtf8(error.what());
  } catch (...) {
  }
  Report(message);
}

void GridModel::Report(const QString& message) const {
  // Only the first failure since Open, Refresh or Update cleared failed_ is told.
  if (failed_) return;
  failed_ = true;
  // Told after the paint, layout or key handling that met it has finished.
  auto* model = const_cast<GridModel*>(this);
  // Report is const because const paths such as ColumnValue call it; the signal is emitted from a
  // non-const pointer, through the event queue.
  QMetaObject::invokeMethod(model, [model, message] { emit model->ReadFailed(message); }, Qt::QueuedConnection);
}

template <typename Change>
void GridModel::Reset(Change change) {
  // The change and the rebuild both run inside one model reset, so views see a single reset.
  beginResetModel();
  try {
    change();
    if (rows_) Rebuild();
  } catch (...) {
    // A list that could not be read (or arranged) is let go rather than shown half-built.
    rows_.reset();
    root_.reset();
    order_.clear();
    keys_.clear();
    endResetModel();
    throw;
  }
  endResetModel();
}

void GridModel::SetColumns(std::vector<GridColumn> columns) {
  Reset([&] {
    columns_ = std::move(columns);
    // Keys are held per column index, so they mean nothing once the columns change.
    keys_.clear();
    sort_column_ = -1;
    // The grouped fields and filters name fields of the old columns, which RequireColumn would
    // reject later.
    grouped_fields_.clear();
    filters_.clear();
    ResolveFields();
  });
}

void GridModel::SetSummaries(std::vector<GridSummary> summaries) {
  Reset([&] {
    // The reset's Rebuild then works out the groups' totals for the new summaries.
    summaries_ = std::move(summaries);
    ResolveFields();
  });
}

void GridModel::SetGroupFooters(bool shown) {
  // No Rebuild is needed: HasFooter reads group_footers_ each time rows are counted.
  beginResetModel();
  group_footers_ = shown;
  endResetModel();
}

int GridModel::ColumnOf(std::string_view field) const {
  for (size_t i = 0; i < columns_.size(); ++i) {
    // The first column whose field matches exactly wins.
    if (columns_[i].field == field) return static_cast<int>(i);
  }
  return -1;
}

int GridModel::RequireColumn(std::string_view field) const {
  const int column = ColumnOf(field);
  if (column < 0) throw std::invalid_argument("the grid has no column " + std::string(field));
  return column;
}

void GridModel::ResolveFields() {
  // Calculated columns, and every column while no list is open, keep -1, and so do fields the
  // query lacks if FieldIndex returns a negative for them.
  query_field_.assign(columns_.size(), -1);
  if (rows_) {
    for (size_t i = 0; i < columns_.size(); ++i) {
      const GridColumn& column = columns_[i];
      if (column.kind == ColumnKind::kPlain) query_field_[i] = rows_->FieldIndex(column.field);
      // A look-up column reads its key field; its shown text comes from the look-up.
      if (column.kind == ColumnKind::kLookup) query_field_[i] = rows_->FieldIndex(column.key_field);
    }
  }
  summary_column_.clear();
  // A summary whose field has no column gets -1; ColumnNumber turns that into 0, and no cell shows
  // it.
  for (const GridSummary& summary : summaries_) summary_column_.push_back(ColumnOf(summary.field));
}

void GridModel::Open(LedgerDatabase& database, ListQuery query) {
  // The loader's batch handler appends to whatever rows_ holds, so it is stopped before the cache
  // is replaced.
  StopLoading();
  failed_ = false;
  Reset([&] {
    // The old cache is freed before the new one is built, so both are not held at once; if
    // construction throws, rows_ stays null and Reset clears the rest.
    rows_.reset();
    keys_.clear();
    // The reset's Rebuild then reads the first batch, or every row when the grid is arranged.
    rows_ = std::make_unique<RowCache>(database, std::move(query), batch_size_);
    ResolveFields();
  });
}

void GridModel::Close() {
  // No Reset here: with no list left there is nothing to rebuild.
  StopLoading();
  beginResetModel();
  rows_.reset();
  root_.reset();
  order_.clear();
  keys_.clear();
  endResetModel();
  ReleaseFreedMemory();
}

void GridModel::Refresh() {
  StopLoading();
  failed_ = false;
  // With no list open nothing happens; the sort, groups and filters are kept, and Rebuild arranges
  // the rows again.
  if (rows_) {
    Reset([&] {
      keys_.clear();
      rows_->Refresh();
    });
  }
}

void GridModel::Update(const FieldValue& key) {
  if (!rows_ || !Arranged()) {
    Refresh();
    return;
  }
  StopLoading();
  failed_ = false;
  Reset([&] {
    // from gives, for each row of the updated cache, the row it held before, or kNewRow for a row
    // read just now; with no answer the list is read again in full.
    const std::optional<std::vector<size_t>> from = rows_->Update(key);
    if (!from) {
      keys_.clear();
      rows_->Refresh();
      return;
    }
    // The kept keys follow the rows; those of the rows read now are made (a column of numbers that now
    // has a text, again as texts).
    for (auto kept = keys_.begin(); kept != keys_.end();) {
      GridColumnKeys& keys = kept->second;
      const int column = kept->first;
      keys.Reorder(*from);
      bool made = true;
      // For a number column, the scan stops at the first new row that is not numeric, and that
      // column's keys are then erased for KeysOf to make again.
      for (size_t row = 0; made && row < from->size(); ++row) {
        if ((*from)[row] != GridColumnKeys::kNewRow) continue;
        made = !keys.Numeric() || IsNumericColumn(column, row, row + 1);
        if (made) SetKey(keys, column, row, false);
      }
      // erase returns the next entry, so the loop goes on from there.
      kept = made ? std::next(kept) : keys_.erase(kept);
    }
  });
}

void GridModel::Rebuild() {
  if (Arranged()) {
    StopLoading();
    // Arranging needs every row, so the background reading is stopped and the rest is read here.
    rows_->LoadAll();
    Arrange();
    return;
  }
  order_.clear();
  // A fresh or refreshed cache gets its first batch here; rows already held, such as after the
  // last grouping is removed, stay as they are.
  if (rows_->LoadedCount() == 0) rows_->FetchMore();
  root_ = std::make_unique<RowGroup>();
  // The unarranged tree is this one group without subgroups, spanning the rows read so far.
  root_->end = rows_->LoadedCount();
}

void GridModel::LoadAllRows() {
  StopLoading();
  // The reading is synchronous; ReadMore shows whatever rows were read even when it throws.
  if (rows_ && !rows_->AllLoaded()) ReadMore([this] { rows_->LoadAll(); });
}

bool GridModel::ReadEnd() {
  if (!rows_) return false;
  // The end is already known when every row is read or the last rows have been read before.
  if (rows_->AllLoaded() || rows_->HasEnd()) return true;
  if (Arranged() || !rows_->CanReadEnd()) return false;
  bool between = false;
  ReadMore([&] { between = rows_->ReadEnd(batch_size_); });
  // between means rows are still missing between the front and the last rows, and they are filled
  // in the background.
  if (between) LoadAllRowsInBackground();
  return true;
}

template <typename Read>
void GridModel::ReadMore(Read read) {
  // The front count before the read tells ShowLoadedRows which placeholder rows have been filled
  // since.
  const size_t front = rows_->FrontCount();
  try {
    read();
  } catch (...) {
    // Rows read before the failure are shown before the exception goes on.
    ShowLoadedRows(front);
    throw;
  }
  ShowLoadedRows(front);
}

// The list's rows as now known: more (read on, or counted with the last rows), fewer (where the rows
// between turned out fewer than counted), and those between the front and the last rows now read.
void GridModel::ShowLoadedRows(size_t front_before) {
  // For example, after ReadEnd the root may show 1000 rows with only 100 read from the front. A
  // later batch raises the front to 200 while 1000 rows stay loaded: nothing is inserted, and
  // filled = min(200, 1000, 1000) = 200, so rows 100 to 199 are redrawn.
  const size_t shown = root_->end;
  const size_t loaded = rows_->LoadedCount();
  if (loaded > shown) {
    beginInsertRows({}, static_cast<int>(shown), static_cast<int>(loaded - 1));
    root_->end = loaded;
    endInsertRows();
  } else if (loaded < shown) {
    beginRemoveRows({}, static_cast<int>(loaded), static_cast<int>(shown - 1));
    root_->end = loaded;
    endRemoveRows();
  }
  // Rows inserted just now need no dataChanged; only rows shown before, as placeholders, do.
  const size_t filled = std::min({rows_->FrontCount(), shown, loaded});
  // With no columns there is no valid index to report.
  if (front_before < filled && !columns_.empty()) {
    emit dataChanged(index(static_cast<int>(front_before), 0),
                     index(static_cast<int>(filled - 1), static_cast<int>(columns_.size()) - 1));
  }
}

void GridModel::sort(int column, Qt::SortOrder order) {
  Reset([&] {
    // A column past the last one means the query's order; a negative one leaves the grid unsorted,
    // since Arranged checks for >= 0.
    sort_column_ = column < static_cast<int>(columns_.size()) ? column : -1;
    sort_order_ = order;
  });
}

void GridModel::GroupBy(const std::string& field, int level) {
  // An unknown field throws here, before any reset starts.
  RequireColumn(field);
  Reset([&] {
    // The field is removed first, so grouping an already grouped field moves it. For example, with
    // [a, b, c], GroupBy("a", 5) gives [b, c], then at = min(5, 2) = 2, which makes [b, c, a].
    std::erase(grouped_fields_, field);
    const size_t at = level < 0 ? grouped_fields_.size() : std::min(static_cast<size_t>(level), grouped_fields_.size());
    grouped_fields_.insert(grouped_fields_.begin() + static_cast<std::ptrdiff_t>(at), field);
  });
}

void GridModel::Ungroup(const std::string& field) {
  // Ungrouping a field that is not grouped costs no reset.
  if (std::find(grouped_fields_.begin(), grouped_fields_.end(), field) == grouped_fields_.end()) return;
  Reset([&] { std::erase(grouped_fields_, field); });
}

void GridModel::SetFilter(const std::string& field, const std::set<std::string>& values) {
  // As in GroupBy, an unknown field throws before the reset.
  RequireColumn(field);
  Reset([&] {
    if (values.empty()) {
      filters_.erase(field);
    } else {
      filters_[field] = values;
    }
  });
}

std::vector<std::string> GridModel::DistinctTexts(const std::string& field) {
  const int column = RequireColumn(field);
  if (!rows_) return {};
  // Every row is read, but the arrangement is left as it is, so texts outside the current filter
  // are included too.
  LoadAllRows();
  GridColumnKeys& keys = KeysOf(column);
  if (!keys.Numeric()) return keys.RankedTexts();
  // Numbers are made distinct by their shown text, so two numbers that format alike count once.
  // Each text is placed by the number of its first row, and ties are broken by the text.
  std::unordered_map<std::string, size_t> first_row;
  for (size_t row = 0; row < rows_->LoadedCount(); ++row) first_row.try_emplace(CellText(row, column), row);
  std::vector<std::pair<size_t, std::string>> distinct;
  for (auto& [text, row] : first_row) distinct.emplace_back(row, text);
  std::sort(distinct.begin(), distinct.end(), [&](const auto& a, const auto& b) {
    const double key_a = keys.Key(a.first);
    const double key_b = keys.Key(b.first);
    return key_a < key_b || (key_a == key_b && a.second < b.second);
  });
  std::vector<std::string> texts;
  for (auto& entry : distinct) texts.push_back(std::move(entry.second));
  return texts;
}

bool GridModel::IsNumericColumn(int column, size_t from_row, size_t end_row) const {
  const GridColumn& definition = columns_[static_cast<size_t>(column)];
  const int field = query_field_[static_cast<size_t>(column)];
  // Only plain columns with a query field can be numeric; look-ups and calculations always key as
  // texts.
  if (definition.kind != ColumnKind::kPlain || field < 0) return false;
  // NULL counts as numeric. The range is cut at the loaded rows, so an empty range gives true.
  for (size_t row = from_row; row < std::min(end_row, rows_->LoadedCount()); ++row) {
    if (!rows_->IsNumber(row, field) && !std::holds_alternative<std::monostate>(rows_->Value(row, field))) return false;
  }
  return true;
}

// A number column's NULL sorts first.
void GridModel::SetKey(GridColumnKeys& keys, int column, size_t row, bool added) const {
  if (keys.Numeric()) {
    const int field = query_field_[static_cast<size_t>(column)];
    // NULL becomes -infinity, which sorts it first ascending; Arrange negates it to +infinity for
    // a descending sort, which puts it last.
    const double number =
        rows_->IsNumber(row, field) ? rows_->Number(row, field) : -std::numeric_limits<double>::infinity();
    // added appends a key for the next row; otherwise the key of row is overwritten in place.
    added ? keys.AddNumber(number) : keys.SetNumber(row, number);
    return;
  }
  // Text keys use the shown text, formats included, so they match what filters and groups compare.
  const std::string text = CellText(row, column);
  added ? keys.AddText(text) : keys.SetText(row, text);
}

// Made for the rows read when first wanted, then only for rows read since; a column of numbers that
// gets a text is made again, as texts.
GridColumnKeys& GridModel::KeysOf(int column) {
  const size_t count = rows_->LoadedCount();
  auto found = keys_.find(column);
  if (found != keys_.end() &&
      (found->second.Rows() > count || (found->second.Numeric() && !IsNumericColumn(column, found->second.Rows())))) {
    keys_.erase(found);
    found = keys_.end();
  }
  // A new key set is numeric only when every loaded row is numeric or NULL.
  if (found == keys_.end()) found = keys_.try_emplace(column, IsNumericColumn(column, 0)).first;
  GridColumnKeys& keys = found->second;
  for (size_t row = keys.Rows(); row < count; ++row) SetKey(keys, column, row, true);
  // Ranking runs again after every addition of new rows.
  keys.Rank();
  return keys;
}

void GridModel::Arrange() {
  const size_t count = rows_->LoadedCount();
  order_.clear();
  order_.reserve(count);
  std::vector<std::pair<int, const std::set<std::string>*>> filters;
  // Each filter's column is resolved once, not for each row.
  for (const auto& [field, values] : filters_) filters.emplace_back(RequireColumn(field), &values);
  for (size_t row = 0; row < count; ++row) {
    const bool kept = std::all_of(filters.begin(), filters.end(), [&](const auto& filter) {
      // A row is kept only when its shown text appears, exactly, in every filter's set.
      return filter.second->count(CellText(row, filter.first)) > 0;
    });
    if (kept) order_.push_back(row);
  }

  // The keys of each row, made once: the groups' outermost first, then the sort's.
  std::vector<int> group_columns;
  std::vector<const GridColumnKeys*> group_keys;
  for (const std::string& field : grouped_fields_) {
    group_columns.push_back(RequireColumn(field));
    // std::map keeps pointers to its entries valid as more columns' keys are added.
    group_keys.push_back(&KeysOf(group_columns.back()));
  }
  if (!group_keys.empty() || sort_column_ >= 0) {
    const GridColumnKeys* sort_keys = sort_column_ >= 0 ? &KeysOf(sort_column_) : nullptr;
    const bool descending = sort_order_ == Qt::DescendingOrder;
    const size_t levels = group_keys.size() + (sort_keys ? 1 : 0);
    // Keys are laid out flat, levels per row: with two grouped columns and a sort, levels is 3,
    // and the row at i uses row_keys[3i] to row_keys[3i + 2].
    std::vector<double> row_keys(order_.size() * levels);
    for (size_t i = 0; i < order_.size(); ++i) {
      double* keys = &row_keys[i * levels];
      for (size_t level = 0; level < group_keys.size(); ++level) keys[level] = group_keys[level]->Key(order_[i]);
      // Only the sort key is negated, so groups stay ascending when the sort is descending.
      if (sort_keys) keys[levels - 1] = descending ? -sort_keys->Key(order_[i]) : sort_keys->Key(order_[i]);
    }
    // Sorted by position in the filtered list, which keeps the list's order among equal keys.
    std::vector<size_t> positions(order_.size());
    std::iota(positions.begin(), positions.end(), size_t{0});
    std::stable_sort(positions.begin(), positions.end(), [&](size_t a, size_t b) {
      return std::lexicographical_compare(&row_keys[a * levels], &row_keys[a * levels] + levels, &row_keys[b * levels],
                                          &row_keys[b * levels] + levels);
    });
    std::vector<size_t> sorted(order_.size());
    // Sorted positions are mapped back to cache rows.
    for (size_t i = 0; i < positions.size(); ++i) sorted[i] = order_[positions[i]];
    order_ = std::move(sorted);
  }

  std::vector<SummaryKind> kinds;
  for (const GridSummary& summary : summaries_) kinds.push_back(summary.kind);
  root_ = GroupOrderedRows(
      order_.size(), group_columns.size(),
      [&](size_t position, size_t level) {
        const GridColumnKeys& keys = *group_keys[level];
        // Text columns give the group key from their key set; number columns give the formatted
        // cell text, so numbers that show alike share a group.
        return keys.Numeric() ? CellText(order_[position], group_columns[level]) : keys.Text(order_[position]);
      },
      kinds,
      [&](size_t position, size_t summary) { return ColumnNumber(order_[position], summary_column_[summary]); });
}

double GridModel::ColumnNumber(size_t row, int column) const {
  return column < 0 ? 0 : FieldNumber(ColumnValue(row, column));
}

size_t GridModel::DataRowCount() const {
  if (!root_) return 0;
  // Arranged, this counts the filtered rows; unarranged, the rows the root spans.
  return Arranged() ? order_.size() : root_->end;
}

// An arranged position out of range throws std::out_of_range; an unarranged position is returned
// unchecked.
size_t GridModel::RowAtPosition(size_t position) const { return Arranged() ? order_.at(position) : position; }

std::optional<size_t> GridModel::PositionOfRow(size_t row) const {
  if (!Arranged()) return row < DataRowCount() ? std::optional<size_t>(row) : std::nullopt;
  // The search runs through order_, so it takes linear time.
  const auto found = std::find(order_.begin(), order_.end(), row);
  if (found == order_.end()) return std::nullopt;
  return static_cast<size_t>(found - order_.begin());
}

std::vector<size_t> GridModel::RowsInGridOrder() {
  LoadAllRows();
  if (Arranged()) return order_;
  std::vector<size_t> rows(DataRowCount());
  std::iota(rows.begin(), rows.end(), size_t{0});
  return rows;
}

std::optional<size_t> GridModel::PositionOfValue(std::string_view field, const FieldValue& value) const {
  if (!rows_) return std::nullopt;
  // The field is resolved once, not for each row searched.
  const int column = ColumnOf(field);
  // A field without a column is looked up among the query's fields.
  const int query_field = column < 0 ? rows_->FieldIndex(field) : -1;
  if (column < 0 && query_field < 0) return std::nullopt;
  // Only rows already read and shown are searched, in grid order.
  for (size_t position = 0; position < DataRowCount(); ++position) {
    const size_t row = RowAtPosition(position);
    if ((column >= 0 ? ColumnValue(row, column) : rows_->Value(row, query_field)) == value) return position;
  }
  return std::nullopt;
}

std::vector<std::string> GridModel::GroupPath(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this || KindOf(index) != RowKind::kGroup) return {};
  std::vector<std::string> path;
  // The walk stops at the root, whose key is not part of the path.
  for (const RowGroup* group = &GroupAt(index); group->parent != nullptr; group = group->parent) {
    path.push_back(group->key);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

QModelIndex GridModel::IndexOfGroup(const std::vector<std::string>& path) const {
  if (!root_ || path.empty()) return {};
  const RowGroup* group = root_.get();
  for (const std::string& key : path) {
    const auto found = std::find_if(group->subgroups.begin(), group->subgroups.end(),
                                    [&](const auto& subgroup) { return subgroup->key == key; });
    if (found == group->subgroups.end()) return {};
    group = found->get();
  }
  // Built as index() builds it: the group's position within its parent as the row, and the parent
  // as the container; an empty path gives an invalid index, not the root.
  return createIndex(static_cast<int>(group->position), 0, group->parent);
}

FieldValue GridModel::Value(size_t row, std::string_view field) const {
  if (!rows_) return {};
  const int column = ColumnOf(field);
  // A field that has no column is read by name from the row.
  if (column < 0) return RowView(*rows_, row).Value(field);
  return ColumnValue(row, column);
}

FieldValue GridModel::ColumnValue(size_t row, int column) const {
  const GridColumn& definition = columns_.at(static_cast<size_t>(column));
  const int query_field = query_field_[static_cast<size_t>(column)];
  switch (definition.kind) {
    case ColumnKind::kPlain:
      return query_field < 0 ? FieldValue{} : rows_->Value(row, query_field);
    case ColumnKind::kCalculated:
      // A calculation or look-up that reads the ledger may fail: its cell is empty then, in sorting and
      // grouping too, and the failure is told once.
      try {
        // A calculated column with no calculation shows an empty text.
        return definition.calculate ? definition.calculate(RowView(*rows_, row)) : std::string();
      } catch (...) {
        ReportCurrentFailure();
        return std::string();
      }
    case ColumnKind::kLookup:
      if (!definition.lookup || query_field < 0) return std::string();
      try {
        // The look-up is keyed by the text of the key field's cell.
        return definition.lookup->Text(rows_->Text(row, query_field), definition.lookup_field);
      } catch (...) {
        ReportCurrentFailure();
        return std::string();
      }
  }
  return {};
}

std::string GridModel::CellText(size_t row, int column) const {
  const GridColumn& definition = columns_.at(static_cast<size_t>(column));
  const FieldValue value = ColumnValue(row, column);
  const bool number = std::holds_alternative<long long>(value) || std::holds_alternative<double>(value);
  // Only numbers are formatted, and only when the column has a format; everything else goes
  // through FieldText.
  if (number && !definition.format.empty()) return FormatNumber(FieldNumber(value), definition.format);
  return FieldText(value);
}

const RowGroup* GridModel::GroupOf(const QModelIndex& parent) const {
  // An invalid parent means the root; any other parent is a group row, whose group holds its
  // children.
  if (!parent.isValid()) return root_.get();
  return &GroupAt(parent);
}

size_t GridModel::ChildCount(const RowGroup& group) const {
  // A leaf group's children are its data rows, an inner group's are its subgroups, and a non-root
  // group adds one footer when footers are on. For example, a leaf group spanning positions 10 to
  // 14, with footers on, has 5 + 1 = 6 children.
  const size_t children = group.subgroups.empty() ? group.end - group.begin : group.subgroups.size();
  return children + (HasFooter(group) ? 1 : 0);
}

GridModel::RowKind GridModel::KindOf(const QModelIndex& index) const {
  const auto* container = static_cast<const RowGroup*>(index.internalPointer());
  const auto row = static_cast<size_t>(index.row());
  if (!container->subgroups.empty()) return row < container->subgroups.size() ? RowKind::kGroup : RowKind::kFooter;
  // Any row past the group's data rows, or past its subgroups, is the footer.
  return row < container->end - container->begin ? RowKind::kData : RowKind::kFooter;
}

std::optional<size_t> GridModel::PositionOf(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return std::nullopt;
  const auto* container = static_cast<const RowGroup*>(index.internalPointer());
  switch (KindOf(index)) {
    case RowKind::kData:
      // Positions count from the container's first data row; for example, begin 40 and row 2 give
      // 42.
      return container->begin + static_cast<size_t>(index.row());
    case RowKind::kGroup:
      return container->subgroups[static_cast<size_t>(index.row())]->begin;
    case RowKind::kFooter:
      break;
  }
  // A footer stands for its own group, which is the container, so it takes that group's first
  // position.
  return container->begin;
}

QModelIndex GridModel::IndexOfPosition(size_t position, int column) const {
  if (!root_ || position >= DataRowCount()) return {};
  const RowGroup& leaf = root_->LeafOf(position);
  // createIndex takes a non-const pointer; the model only ever reads through it.
  return createIndex(static_cast<int>(position - leaf.begin), column, const_cast<RowGroup*>(&leaf));
}

const RowGroup& GridModel::GroupAt(const QModelIndex& index) const {
  const auto* container = static_cast<const RowGroup*>(index.internalPointer());
  // at throws for a footer row, which has no subgroup.
  return *container->subgroups.at(static_cast<size_t>(index.row()));
}

std::string GridModel::GroupLabel(const QModelIndex& index) const {
  if (!index.isValid() || KindOf(index) != RowKind::kGroup) return {};
  const RowGroup& group = GroupAt(index);
  // A group's depth picks its grouped field: depth 1 is the outermost field, grouped_fields_[0].
  const GridColumn& grouped = columns_[static_cast<size_t>(RequireColumn(grouped_fields_.at(group.Depth() - 1)))];
  return GroupRowText(grouped.caption, group.key, "");
}

std::string GridModel::GroupText(const QModelIndex& index) const {
  if (!index.isValid() || KindOf(index) != RowKind::kGroup) return {};
  const RowGroup& group = GroupAt(index);
  const GridColumn& grouped = columns_[static_cast<size_t>(RequireColumn(grouped_fields_.at(group.Depth() - 1)))];
  std::vector<std::string> formats;
  for (const GridSummary& summary : summaries_) formats.push_back(summary.format);
  return GroupRowText(grouped.caption, group.key, SummaryText(group.totals, formats));
}

std::string GridModel::SummaryCellText(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  switch (KindOf(index)) {
    case RowKind::kGroup:
      // A group row's summaries belong to its own subgroup; a footer's container is already the
      // group it closes.
      return SummariesOfColumn(GroupAt(index), index.column());
    case RowKind::kFooter:
      return SummariesOfColumn(*static_cast<const RowGroup*>(index.internalPointer()), index.column());
    case RowKind::kData:
      break;
  }
  return {};
}

std::string GridModel::SummariesOfColumn(const RowGroup& group, int column) const {
  std::vector<double> totals;
  std::vector<std::string> formats;
  for (size_t s = 0; s < summaries_.size(); ++s) {
    // Only summaries of this column are taken, in the order of summaries_.
    if (summary_column_[s] != column) continue;
    totals.push_back(group.totals[s]);
    formats.push_back(summaries_[s].format);
  }
  return SummaryText(totals, formats);
}

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
  // hasIndex checks row and column against rowCount and columnCount for that parent.
  if (!hasIndex(row, column, parent)) return {};
  // All siblings share their container group as the internal pointer, and parent() relies on that.
  return createIndex(row, column, const_cast<RowGroup*>(GroupOf(parent)));
}

QModelIndex GridModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const auto* container = static_cast<const RowGroup*>(child.internalPointer());
  // Rows directly under the root have no parent index.
  if (container->parent == nullptr) return {};
  return createIndex(static_cast<int>(container->position), 0, container->parent);
}

int GridModel::rowCount(const QModelIndex& parent) const {
  // Following Qt's tree convention, only column 0 has children; data and footer rows have none.
  if (!root_ || parent.column() > 0) return 0;
  if (parent.isValid() && KindOf(parent) != RowKind::kGroup) return 0;
  return static_cast<int>(ChildCount(*GroupOf(parent)));
}

int GridModel::columnCount(const QModelIndex&) const { return static_cast<int>(columns_.size()); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto column = static_cast<size_t>(index.column());
  const RowKind kind = KindOf(index);
  if (role == Qt::TextAlignmentRole) {
    bool right = columns_[column].alignment == CellAlignment::kRight;
    // Under automatic alignment, footers, formatted columns and number cells are right-aligned,
    // and group rows stay left-aligned.
    if (columns_[column].alignment == CellAlignment::kAuto && kind != RowKind::kGroup) {
      right = kind == RowKind::kFooter || !columns_[column].format.empty();
      if (kind == RowKind::kData) {
        // Each alignment query reads the cell's value once more.
        const FieldValue value = ColumnValue(RowAtPosition(*PositionOf(index)), index.column());
        right = right || std::holds_alternative<long long>(value) || std::holds_alternative<double>(value);
      }
    }
    return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  if (role == Qt::BackgroundRole && kind == RowKind::kFooter) return QBrush(QColor(232, 232, 232));
  if (role != Qt::DisplayRole) return {};
  const auto* container = static_cast<const RowGroup*>(index.internalPointer());
  switch (kind) {
    case RowKind::kData:
      return QString::fromStdString(CellText(RowAtPosition(*PositionOf(index)), index.column()));
    case RowKind::kGroup:
      // The group's text spans the row from column 0, so the other columns stay empty.
      return column == 0 ? QString::fromStdString(GroupText(index)) : QString();
    case RowKind::kFooter:
      return QString::fromStdString(SummariesOfColumn(*container, index.column()));
  }
  return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || static_cast<size_t>(section) >= columns_.size()) {
    return QAbstractItemModel::headerData(section, orientation, role);
  }
  if (role == Qt::InitialSortOrderRole) return Qt::AscendingOrder;
  if (role != Qt::DisplayRole) return QAbstractItemModel::headerData(section, orientation, role);
  return QString::fromStdString(columns_[static_cast<size_t>(section)].caption);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Views can then skip asking data and footer rows for children.
  if (KindOf(index) != RowKind::kGroup) flags |= Qt::ItemNeverHasChildren;
  return flags;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
  // The rows between the front and the last rows read are read by the reading in the background only.
  return !parent.isValid() && !fetching_held_ && !failed_ && !loader_ && rows_ && !Arranged() &&
         !rows_->AllLoaded() && !rows_->HasEnd();
}

// Asked for by the view while it lays out or scrolls: a failure stops here.
void GridModel::fetchMore(const QModelIndex& parent) {
  // The conditions are checked again, since fetchMore can be called without asking canFetchMore
  // first.
  if (!canFetchMore(parent)) return;
  try {
    ReadMore([this] { rows_->FetchMore(); });
  } catch (...) {
    // The failure sets failed_, so canFetchMore stays false until Open, Refresh or Update clears
    // it.
    ReportCurrentFailure();
  }
}

}  // namespace money
