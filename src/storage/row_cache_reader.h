#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/field_value.h"
#include "storage/row_cache_rows.h"

namespace money {

class LedgerDatabase;
class ReadConnection;

// How a list is read a batch at a time without holding a read transaction between batches: its SELECT
// (the rows in their order), and how to read on after the rows read so far. With a key field, the rows
// come ordered by that field and `continuation` selects, in the same order, those past a key value given
// to its one "?"; batches end only where the key changes, so rows of one key are read together. Without
// one, batches go on by position (`limit -1 offset ?`), which suits lists that nobody changes while
// they are read. `whole`: the first batch reads every row (a small list, or one that costs a sort of all
// its rows before the first anyway). `rest`, when given: all rows past a key in one read, by a cheaper
// path than batch after batch of `continuation` (the same rows in the same order). `parameters`: the values
// of a SELECT of our own with "?" marks, bound to them in every read, before the key or position.
// `reverse` and `count`, when given, let a list keyed in `descending` (or ascending) order be read from its
// other end: `reverse` selects the same rows in the opposite order, `count` their number; so the last
// rows show without reading those between.
struct ListQuery {
  std::string select_text;
  std::string key_field;
  std::string continuation;
  bool whole = false;
  std::string rest;
  std::vector<FieldValue> parameters = {};
  std::string reverse = {};
  std::string count = {};
  bool descending = false;
};

// A list read in batches by position.
ListQuery ListByPosition(std::string select_text);
// A list ordered by a key field (descending: newest first), read on from the last key by the same SELECT
// restricted to the keys past it. A plain "select * from T where C order by KEY desc" is also read from
// its other end (by "order by KEY", counted by "select count(*) from T where C").
ListQuery ListByKey(std::string select_text, std::string key_field, bool descending);
// Whether a key is at or past another in the list's order.
bool KeyAtOrPast(const FieldValue& key, const FieldValue& boundary, bool descending);
// "select * from (S) where key<?" (">?" ascending): the rows of a SELECT past a key, in its order.
std::string RowsPastKey(const std::string& select_text, const std::string& key_field, bool descending);

// Where reading stands: nothing read yet, or after some rows (their count, the last key).
struct ReadPosition {
  bool started = false;
  size_t rows = 0;
  FieldValue last_key;
};

// Rows read in one short read: whole rows, every field.
struct RowBatch {
  FieldValue Value(size_t row, size_t field) const { return packed.Value(row, field); }

  PackedRows packed;
  size_t rows = 0;
  bool ended = false;  // the list has no rows after these
  ReadPosition after;  // where the next batch starts
};

// Reads the batches of one list on a read-only connection of its own. Each Read is one statement run to
// where the batch ends and then let go, so no snapshot of the ledger is held between batches. One thread
// at a time may use a reader; it may be another than the one that made it.
class ListReader {
 public:
  // Opens the connection and prepares the SELECT (its fields are known, nothing is read).
  // Throws DatabaseError.
  ListReader(const std::filesystem::path& ledger, ListQuery query);
  // As above, and tells the database's statement observer of the SELECT.
  ListReader(LedgerDatabase& database, ListQuery query);
  ~ListReader();
  ListReader(const ListReader&) = delete;
  ListReader& operator=(const ListReader&) = delete;

  const std::vector<std::string>& FieldNames() const { return field_names_; }
  const ListQuery& Query() const { return query_; }
  // Index of the key field; -1 when the list is read by position.
  int KeyIndex() const { return key_index_; }

  // Reads at most `limit` rows from `from` (more only to finish the rows of the last key), one short read.
  // Throws DatabaseError; then nothing of the batch is returned.
  RowBatch Read(const ReadPosition& from, size_t limit);
  // Reads every row from `from` in one read, by `rest` when the list has one, handing them over in parts
  // of about `part_rows` rows (a part ends only where the key changes), the last part `ended`.
  void ReadRest(const ReadPosition& from, size_t part_rows, const std::function<void(RowBatch)>& hand);
  // Whether the list can be read from its other end; then the number of its rows, and its last rows
  // (at least `limit`, as many more as finish the rows of their first key) in the list's order, `after`
  // holding their first key. Throw DatabaseError.
  bool ReadsFromEnd() const { return key_index_ >= 0 && !query_.reverse.empty() && !query_.count.empty(); }
  size_t CountRows();
  RowBatch ReadEnd(size_t limit);
  // Every row of a SELECT of the list's (a text of its own, with the list's parameters), the key bound
  // to its last "?"; one read. Throws DatabaseError.
  RowBatch ReadWithKey(const std::string& text, const FieldValue& key);
  // From any thread: the read under way fails (as interrupted) at its next step, and so does every later
  // one, also one that had not started yet (the engine's own interrupt would miss it).
  void Interrupt();

 private:
  ListQuery query_;
  std::unique_ptr<ReadConnection> connection_;
  std::vector<std::string> field_names_;
  // One read of at most `limit` rows; with `hand`, every `part_rows` rows are handed over as they are
  // read, and the batch returned holds the rest.
  RowBatch ReadWith(const std::string& text, const ReadPosition& from, size_t limit, size_t part_rows = 0,
                    const std::function<void(RowBatch)>* hand = nullptr);

  // A read that has not started yet is refused once interrupted (one already under way is stopped by the
  // engine's progress handler).
  void FailWhenInterrupted(const std::string& statement) const;

  int key_index_ = -1;
  std::atomic<bool> interrupted_{false};
};

}  // namespace money
