#pragma once

#include <cstddef>
#include <memory>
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
RowBatch ReadOnward(ListReader& reader, const ReadPosition& from);

// The rows of one list kept in memory, read in batches only when asked for, so that a list of a million
// rows costs what its first batch costs until more is wanted. Every batch is one short read of its own
// (see ListReader): a list open on screen never keeps a save, of this program or another, waiting. Rows
// are held compactly (one small cell per field, texts in one shared buffer).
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

  size_t LoadedCount() const { return position_.rows; }
  bool AllLoaded() const { return ended_; }
  // Reads at most one batch more; returns the number of rows read.
  size_t FetchMore();
  // Reads every row not read yet, in reads of many batches each; returns the number of rows read.
  size_t LoadAll();
  // Drops the rows held; the next read starts the list anew.
  void Refresh();

  // Where the next batch starts, and the batch read elsewhere (by another reader of the same list) from
  // there; a batch read from another position is refused (false).
  const ReadPosition& Position() const { return position_; }
  bool Append(RowBatch batch);
  const ListQuery& Query() const { return reader_->Query(); }
  const std::filesystem::path& LedgerFile() const { return ledger_; }

  FieldValue Value(size_t row, int field) const;
  // NULL as "", numbers as FieldText writes them.
  std::string Text(size_t row, int field) const;
  double Number(size_t row, int field) const;
  bool IsNumber(size_t row, int field) const;

  const std::string& SelectText() const { return reader_->Query().select_text; }

 private:
  size_t Read(size_t limit);
  const StoredCell& At(size_t row, int field) const;

  std::filesystem::path ledger_;
  size_t batch_size_;
  std::unique_ptr<ListReader> reader_;
  ReadPosition position_;
  bool ended_ = false;
  std::vector<StoredCell> cells_;
  std::string texts_;
};

}  // namespace money
