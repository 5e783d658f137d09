/*
 * Reads a grid's list again one chunk at a time into a GridModel of its own with the grid's
 * columns. starts_ records where each chunk begins, its first row and its read position, starting
 * from a position not yet started. Reach moves to the chunk holding a row: it reopens from the
 * last recorded start at or before it, then walks forward chunk by chunk and records each new
 * start. ChunkQuery turns a position into the list's continuation query with the last key, or the
 * row count, bound as its final parameter.
 */
#include "ui/grid_sheet_rows.h"

#include <algorithm>

#include "ui/grid_header.h"
#include "ui/grid_model.h"
#include "ui/group_grid.h"

namespace money {

bool ShowsListOrder(const GroupGrid& grid) {
  const GridModel& model = *grid.Model();
  // A sort indicator section below 0 means the header shows no sort.
  return model.GroupedFields().empty() && model.Filters().empty() && grid.Header()->sortIndicatorSection() < 0;
}

GridSheetRows::GridSheetRows(GridList list, const GridModel& grid_model, size_t chunk_rows)
    : list_(std::move(list)), chunk_rows_(std::max<size_t>(chunk_rows, 1)), chunk_(std::make_unique<GridModel>()) {
  chunk_->SetColumns(grid_model.Columns());
  chunk_->SetBatchSize(chunk_rows_);
  // The chunk model's read failures are reported through the grid's own model.
  QObject::connect(chunk_.get(), &GridModel::ReadFailed, &grid_model,
                   [model = &grid_model](const QString& message) { model->Report(message); });
  // The first start is a position not yet started, which ChunkQuery reads with the list's own
  // query.
  starts_.push_back({});
  ReadChunk(starts_.front());
}

GridSheetRows::~GridSheetRows() = default;

// The rows past a position, read by the list's continuation with the key (or the row count) bound last.
ListQuery GridSheetRows::ChunkQuery(const ReadPosition& from) const {
  if (!from.started) return list_.query;
  // The list's parameters are copied and one more is added. Without a key field, a read from row
  // 5000 binds 5000.
  ListQuery query{list_.query.continuation, list_.query.key_field, "", false, "", list_.query.parameters};
  query.parameters.push_back(list_.query.key_field.empty() ? FieldValue(static_cast<long long>(from.rows))
                                                           : from.last_key);
  return query;
}

void GridSheetRows::ReadChunk(const ChunkStart& start) {
  chunk_->Open(*list_.database, ChunkQuery(start.position));
  ++chunks_read_;
  chunk_first_ = start.row;
  // True when this chunk holds the list's last rows, so Reach stops there.
  chunk_ended_ = chunk_->AllRowsRead();
}

bool GridSheetRows::Reach(size_t row) {
  if (row >= chunk_first_ && row < chunk_first_ + chunk_->LoadedRowCount()) return true;
  // From the nearest chunk start passed before, back or forth (the preview's last page after its first).
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), row,
                                      [](size_t wanted, const ChunkStart& start) { return wanted < start.row; });
  // Reopened only when that start is not the current chunk's.
  if (std::prev(after)->row != chunk_first_) ReadChunk(*std::prev(after));
  while (row >= chunk_first_ + chunk_->LoadedRowCount()) {
    // An empty chunk also ends the walk, so a short list cannot loop forever.
    if (chunk_ended_ || chunk_->LoadedRowCount() == 0) return false;
    const size_t last = chunk_->LoadedRowCount() - 1;
    // The next chunk starts right after the current one, at its row count; with a key field it
    // continues after the current chunk's last key.
    ChunkStart next{chunk_first_ + chunk_->LoadedRowCount(), {true, chunk_first_ + chunk_->LoadedRowCount(), {}}};
    if (!list_.query.key_field.empty()) next.position.last_key = chunk_->Value(last, list_.query.key_field);
    // Only starts past the last recorded one are added, so starts_ stays in row order and has no
    // duplicates.
    if (next.row > starts_.back().row) starts_.push_back(next);
    ReadChunk(next);
  }
  return true;
}

std::string GridSheetRows::CellText(size_t row, int column) {
  // A row past the list's end reads as empty text.
  return Reach(row) ? chunk_->CellText(row - chunk_first_, column) : std::string();
}

FieldValue GridSheetRows::Value(size_t row, std::string_view field) {
  return Reach(row) ? chunk_->Value(row - chunk_first_, field) : FieldValue{};
}

}  // namespace money
