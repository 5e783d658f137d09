#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/field_value.h"
#include "storage/row_cache_reader.h"
#include "ui/grid_columns.h"

namespace money {

class GridModel;
class GroupGrid;
class LedgerDatabase;

// The list a grid was opened on, as it can be read again from the ledger, and its row count (from the
// window's count query).
struct GridList {
  LedgerDatabase* database = nullptr;
  ListQuery query;
  size_t row_count = 0;
};

// Whether print and export may read the grid's rows again from its list instead of its model: the grid
// shows them in the list's order (not sorted, grouped or filtered).
bool ShowsListOrder(const GroupGrid& grid);

// A grid's rows in its list's order, read again a chunk at a time for print and export, each chunk in one
// short read into a model of its own with the grid's columns, so that going through a million rows holds
// one chunk, not every row. Rows are best visited in order; a row outside the current chunk is read from
// the nearest chunk start passed before it, back or forth. A row past the list's end (a shorter list than
// counted) reads as NULL. A look-up that fails shows empty and is reported by the grid's model, as the
// grid's own cells are. Throws DatabaseError.
class GridSheetRows {
 public:
  static constexpr size_t kChunkRows = 5000;

  GridSheetRows(GridList list, const GridModel& grid_model, size_t chunk_rows = kChunkRows);
  ~GridSheetRows();
  GridSheetRows(const GridSheetRows&) = delete;
  GridSheetRows& operator=(const GridSheetRows&) = delete;

  size_t RowCount() const { return list_.row_count; }
  // The chunks read so far, each one short read of the ledger.
  size_t ChunksRead() const { return chunks_read_; }
  // A cell as the grid shows it (numbers in the column's display format).
  std::string CellText(size_t row, int column);
  // A field of the row as GridModel::Value gives it.
  FieldValue Value(size_t row, std::string_view field);

 private:
  // Where a chunk starts: its first row, and where the list's read stands before it.
  struct ChunkStart {
    size_t row = 0;
    ReadPosition position;
  };

  // Makes the chunk holding the row the current one; false past the list's end.
  bool Reach(size_t row);
  void ReadChunk(const ChunkStart& start);
  ListQuery ChunkQuery(const ReadPosition& from) const;

  GridList list_;
  size_t chunk_rows_;
  std::unique_ptr<GridModel> chunk_;
  size_t chunk_first_ = 0;
  bool chunk_ended_ = false;          // the current chunk holds the list's last rows
  std::vector<ChunkStart> starts_;    // of every chunk read, in row order
  size_t chunks_read_ = 0;
};

}  // namespace money
