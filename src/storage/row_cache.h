#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/field_value.h"
#include "storage/row_cache_reader.h"

namespace money {

class LedgerDatabase;

// The next read of a list being read to its end: the rest at once where that is cheaper (read by position,
// or by a path of its own for the rest), else a read of many batches, so that a save waits for one of them
// at most.
// The rows are handed over in parts of a read's size, the last one `ended`.
void ReadOnward(ListReader& reader, const ReadPosition& from, const std::function<void(RowBatch)>& hand);

// The rows of one list kept in memory, read in batches only when asked for, so that a list of a million
// rows costs what its first batch costs until more is wanted. Every batch is one short read of its own
// (see ListReader): a list open on screen never keeps a save, of this program or another, waiting. Rows
// are held compactly (PackedRows).
//
// A list that can be read from its other end may have its last rows read before those between (ReadEnd):
// it then counts its rows, the rows between read as NULL until the reading from the front reaches the
// last rows, where the two join.
class RowCache {
 public:
  // Prepares the list's SELECT; nothing is read yet. Throws DatabaseError.
  RowCache(LedgerDatabase& database, ListQuery query, size_t batch_size);
  // A list read by position.
  RowCache(LedgerDatabase& database, std::string select_text, size_t batch_size);
  RowCache(RowCache&&) noexcept;
  RowCache& operator=(RowCache&&) noexcept;
  ~RowCache();

  const std::vector<std::string>& FieldNames() const { return reader_->FieldNames(); }
  // Index of a field, ignoring letter case; -1 when the query has none of that name.
  int FieldIndex(std::string_view name) const;

  // The rows of the list as far as known: those read from the front, and when the last rows are read
  // too, every row counted.
  size_t LoadedCount() const { return end_ ? end_->count : position_.rows; }
  bool AllLoaded() const { return ended_; }
  // Whether a row is read (not one of those between the front and the last rows).
  bool IsRead(size_t row) const { return row < position_.rows || (end_ && row >= end_->count - end_->rows.Size()); }
  // Rows read from the front.
  size_t FrontCount() const { return position_.rows; }
  bool CanReadEnd() const { return !ended_ && !end_ && reader_->ReadsFromEnd(); }
  bool HasEnd() const { return end_.has_value(); }
  // Counts the rows and reads the last `limit` of them (see CanReadEnd); when few rows are left between,
  // reads them instead. Returns whether rows are left between. Throws DatabaseError.
  bool ReadEnd(size_t limit);
  // Reads at most one batch more; returns the number of rows read.
  size_t FetchMore();
  // Reads every row not read yet, in reads of many batches each; returns the number of rows read.
  size_t LoadAll();
  // Drops the rows held; the next read starts the list anew.
  void Refresh();
  // In a list read by key and read to its end: takes in, after a save, the rows of one key as they are
  // now (none when the key's rows were deleted) and the rows newer than the first row held, in the
  // list's order, without reading the others again. Gives for every row now held the row it was before,
  // or a new row's kNewRow; nothing when the list is not such a list (then nothing changes). Throws
  // DatabaseError (then nothing changes).
  static constexpr size_t kNewRow = static_cast<size_t>(-1);
  std::optional<std::vector<size_t>> Update(const FieldValue& key);

  // Where the next batch starts, and the batch read elsewhere (by another reader of the same list) from
  // there; a batch read from another position is refused (false). A batch that reaches the last rows
  // read ends the list there.
  const ReadPosition& Position() const { return position_; }
  bool Append(RowBatch batch);
  const ListQuery& Query() const { return reader_->Query(); }
  const std::filesystem::path& LedgerFile() const { return ledger_; }

  FieldValue Value(size_t row, int field) const;
  // Memory held by the rows, in bytes.
  size_t Footprint() const { return front_.Footprint() + (end_ ? end_->rows.Footprint() : 0); }
  // NULL as "", numbers as FieldText writes them.
  std::string Text(size_t row, int field) const;
  double Number(size_t row, int field) const;
  bool IsNumber(size_t row, int field) const;

  const std::string& SelectText() const { return reader_->Query().select_text; }

 private:
  // The last rows, read before those between them and the front.
  struct End {
    PackedRows rows;
    FieldValue first_key;
    size_t count = 0;  // rows of the list: the front, those between, these
  };
  size_t Read(size_t limit);
  void Join(const RowBatch& batch, size_t from);
  // The rows holding a row, and its row there; nullptr for a row between.
  const PackedRows* Holder(size_t row, int field, size_t& at) const;

  std::filesystem::path ledger_;
  size_t batch_size_;
  std::unique_ptr<ListReader> reader_;
  ReadPosition position_;
  bool ended_ = false;
  PackedRows front_;
  std::optional<End> end_;
};

}  // namespace money
