/*
 * Reads a list from the ledger in batches, each batch one statement stepped on a connection of the
 * reader's own and then dropped. The helpers build a ListQuery: its first SELECT and a
 * continuation that binds either the last key or the count of rows read, after the query's
 * parameters. For plain keyed SELECTs they also add a reversed SELECT and a count. ListReader
 * learns the field names when it is made. Read, ReadRest, ReadEnd and ReadWithKey all go through
 * ReadWith, which binds, steps, packs each row into a RowBatch and cuts batches only where the key
 * changes; Interrupt sets a flag that the progress handler and every later read check.
 */
#include "storage/row_cache_reader.h"

#include <sqlite3.h>

#include <limits>
#include <utility>
#include <stdexcept>

#include "storage/database_messages.h"
#include "storage/ledger_database.h"
#include "storage/query_dataset.h"
#include "storage/sql_dialect.h"
#include "storage/statement.h"

namespace money {

namespace {

Statement PrepareOn(sqlite3* connection, const std::string& text) {
  return Statement(connection, AdaptStatement(text), text);
}

std::vector<std::string> FieldNamesOf(const Statement& statement) {
  std::vector<std::string> names;
  for (int i = 0; i < statement.ColumnCount(); ++i) names.push_back(statement.ColumnName(i));
  return names;
}

// Chooses by the type of this row's value, not the column's declared type, so one field may read
// as an integer in one row and as text in another; any other type goes through Text.
FieldValue ValueOf(const Statement& statement, int index) {
  switch (statement.ColumnType(index)) {
    case SQLITE_INTEGER:
      return statement.Integer(index);
    case SQLITE_FLOAT:
      return statement.Double(index);
    case SQLITE_NULL:
      return std::monostate{};
    default:
      return statement.Text(index);
  }
}

// Makes the same choice of kinds as ValueOf, writing into the packed row instead of a FieldValue;
// the two must stay alike, since ReadWith compares keys by ValueOf and stores them by WriteField.
void WriteField(const Statement& statement, int index, PackedRows::RowWriter& row) {
  switch (statement.ColumnType(index)) {
    case SQLITE_INTEGER:
      row.Integer(statement.Integer(index));
      break;
    case SQLITE_FLOAT:
      row.Real(statement.Double(index));
      break;
    case SQLITE_NULL:
      row.Null();
      break;
    default:
      row.Text(statement.Text(index));
  }
}

// Strips spaces only, not tabs or newlines, so the matching in AddOtherEnd needs plain spaces
// around its words.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// "select * from T where C order by KEY [desc]": the same rows with the keys the other way, and their count.
// Other forms (joins of several orderings, limits, groups) are not read from their other end.
void AddOtherEnd(ListQuery& query) {
  // Example: "select * from entries where account=? order by id desc" with key id, descending,
  // gives body "select * from entries where account=?" and ordering "id desc". Then reverse is
  // "... where account=? order by id" and count is "select count(*) from entries where account=?".
  // The words are matched exactly and in lower case, so "SELECT" or "order by id DESC" leaves the
  // query without an other end.
  constexpr std::string_view kSelectAll = "select * from ";
  constexpr std::string_view kOrderBy = " order by ";
  const std::string_view text = query.select_text;
  const size_t order = text.rfind(kOrderBy);
  if (!text.starts_with(kSelectAll) || order == std::string_view::npos) return;
  const std::string_view body = Trimmed(text.substr(0, order));
  // Any of these before the last order by means the SELECT is not the plain form: a subquery, a
  // second statement, an earlier ordering, or a limit, group or union would change what the
  // reversed text and the count select.
  for (const std::string_view word : {" limit ", " group by ", " union ", " order by ", "(", ";"}) {
    if (body.find(word) != std::string_view::npos) return;
  }
  const std::string_view ordering = Trimmed(text.substr(order + kOrderBy.size()));
  const std::string& key = query.key_field;
  // The ordering must be the key alone in the query's direction; an ascending key may be written
  // with or without "asc".
  const bool matches = query.descending ? ordering == key + " desc" : (ordering == key || ordering == key + " asc");
  if (!matches) return;
  query.reverse = std::string(body) + " order by " + key + (query.descending ? "" : " desc");
  query.count = "select count(*) from " + std::string(body.substr(kSelectAll.size()));
}

}  // namespace

// Both keys compare as numbers unless either is a text, then as texts. Example: descending, key 5
// against boundary 7 gives -1, so 5 is past 7; ascending, 7 against 7 gives 0, so it is at the
// boundary and also true.
bool KeyAtOrPast(const FieldValue& key, const FieldValue& boundary, bool descending) {
  const bool numbers = !std::holds_alternative<std::string>(key) && !std::holds_alternative<std::string>(boundary);
  int compared = 0;
  if (numbers) {
    const double a = FieldNumber(key);
    const double b = FieldNumber(boundary);
    compared = a < b ? -1 : (a > b ? 1 : 0);
  } else {
    compared = FieldText(key).compare(FieldText(boundary));
  }
  return descending ? compared <= 0 : compared >= 0;
}

namespace {

// How many engine steps a read runs between looks at whether it was interrupted.
constexpr int kInterruptCheckSteps = 1000;

// SQLite calls this every kInterruptCheckSteps engine steps, and a non-zero return stops the
// statement with SQLITE_INTERRUPT, so a read under way stops soon after Interrupt sets the flag.
int StopWhenInterrupted(void* interrupted) { return static_cast<std::atomic<bool>*>(interrupted)->load() ? 1 : 0; }

const std::filesystem::path& LedgerFileOf(const LedgerDatabase& database, const std::string& statement) {
  // Checks the connection before anything is opened, so no reader is made for a database that is
  // not connected.
  if (!database.Connected()) throw DatabaseError(kNotConnectedMessage, SQLITE_MISUSE, SQLITE_MISUSE, statement);
  return database.File();
}

}  // namespace

ListQuery ListByPosition(std::string select_text) {
  // "limit -1" puts no limit on the rows, and "offset ?" skips the rows already read, bound to
  // their count after the query's own parameters.
  std::string continuation = "select * from (" + select_text + ") limit -1 offset ?";
  return {std::move(select_text), "", std::move(continuation), false, ""};
}

std::string RowsPastKey(const std::string& select_text, const std::string& key_field, bool descending) {
  // The inner order holds: SQLite flattens the two and walks the same index on from the key.
  return "select * from (" + select_text + ") where " + key_field + (descending ? "<" : ">") + "?";
}

ListQuery ListByKey(std::string select_text, std::string key_field, bool descending) {
  std::string continuation = RowsPastKey(select_text, key_field, descending);
  ListQuery query{std::move(select_text), std::move(key_field), std::move(continuation), false, ""};
  // Set after the braces because the aggregate initialiser above lists only the first five fields.
  query.descending = descending;
  AddOtherEnd(query);
  return query;
}

ListReader::ListReader(const std::filesystem::path& ledger, ListQuery query)
    : query_(std::move(query)), connection_(std::make_unique<ReadConnection>(ledger)) {
  // Registered before anything is prepared, with the address of interrupted_, which lives as long
  // as the reader and so as long as its connection.
  sqlite3_progress_handler(connection_->Handle(), kInterruptCheckSteps, StopWhenInterrupted, &interrupted_);
  // The SELECT is prepared only to learn its field names; the statement is dropped at once, before
  // any step, so no read is held.
  field_names_ = FieldNamesOf(PrepareOn(connection_->Handle(), query_.select_text));
  if (!query_.key_field.empty()) {
    // A key field the SELECT does not return would leave continuation nothing to bind, so this
    // fails here rather than on the first read.
    key_index_ = IndexOfField(field_names_, query_.key_field);
    if (key_index_ < 0) {
      throw DatabaseError("no field named " + query_.key_field, SQLITE_ERROR, SQLITE_ERROR, query_.select_text);
    }
  }
}

ListReader::ListReader(LedgerDatabase& database, ListQuery query)
    : ListReader(LedgerFileOf(database, query.select_text), std::move(query)) {
  // Runs after the delegated constructor, so the connection exists and the field names are known.
  database.PrepareReadOn(connection_->Handle(), query_.select_text);
}

ListReader::~ListReader() = default;

RowBatch ListReader::Read(const ReadPosition& from, size_t limit) {
  // A whole list reads every row in its first batch; later batches keep the caller's limit.
  if (!from.started && query_.whole) limit = std::numeric_limits<size_t>::max();
  return ReadWith(from.started ? query_.continuation : query_.select_text, from, limit);
}

void ListReader::ReadRest(const ReadPosition& from, size_t part_rows, const std::function<void(RowBatch)>& hand) {
  // The first read always uses the SELECT itself, since rest, like continuation, needs a position
  // to read on from.
  const std::string& text = !from.started ? query_.select_text
                            : query_.rest.empty() ? query_.continuation
                                                  : query_.rest;
  // With no limit ReadWith stops only when the rows run out, so this last part always has ended
  // set.
  hand(ReadWith(text, from, std::numeric_limits<size_t>::max(), part_rows, &hand));
}

size_t ListReader::CountRows() {
  FailWhenInterrupted(query_.count);
  Statement statement = PrepareOn(connection_->Handle(), query_.count);
  // Binds the list's parameters, since count keeps the list's where clause with its "?" marks.
  const int values = static_cast<int>(query_.parameters.size());
  for (int i = 0; i < values; ++i) statement.Bind(i + 1, query_.parameters[static_cast<size_t>(i)]);
  if (!statement.Step()) return 0;
  const long long rows = statement.Integer(0);
  // A negative count is taken as no rows.
  return rows < 0 ? 0 : static_cast<size_t>(rows);
}

// Read the other way, the rows come last first: they are put back in the list's order.
RowBatch ListReader::ReadEnd(size_t limit) {
  // The reversed read starts from nothing, so only the parameters are bound, and like any batch it
  // goes past limit until the key changes.
  const RowBatch reversed = ReadWith(query_.reverse, ReadPosition{}, limit);
  RowBatch batch;
  // Sharing the text table lets AddRowOf copy each row's bytes without encoding its texts again.
  batch.packed = PackedRows::SharingTextsOf(reversed.packed);
  batch.rows = reversed.rows;
  batch.ended = reversed.ended;
  // The reversed read's last key is its last row, the first in the list's order; rows counts only
  // the rows read here, not their place in the list.
  batch.after = {true, reversed.rows, reversed.after.last_key};
  // Walks the reversed rows from last to first. Example: a descending list read in reverse as keys
  // 1, 2, 3 is put back as 3, 2, 1.
  for (size_t row = reversed.rows; row > 0; --row) batch.packed.AddRowOf(reversed.packed, row - 1);
  return batch;
}

RowBatch ListReader::ReadWithKey(const std::string& text, const FieldValue& key) {
  return ReadWith(text, ReadPosition{true, 0, key}, std::numeric_limits<size_t>::max());
}

void ListReader::FailWhenInterrupted(const std::string& statement) const {
  if (interrupted_) throw DatabaseError(sqlite3_errstr(SQLITE_INTERRUPT), SQLITE_INTERRUPT, SQLITE_INTERRUPT, statement);
}

void ListReader::Interrupt() {
  // The flag is set before the engine's interrupt, so a read the interrupt misses is still stopped
  // by the progress handler or refused by FailWhenInterrupted.
  interrupted_ = true;
  sqlite3_interrupt(connection_->Handle());
}

RowBatch ListReader::ReadWith(const std::string& text, const ReadPosition& from, size_t limit, size_t part_rows,
                              const std::function<void(RowBatch)>* hand) {
  FailWhenInterrupted(text);
  RowBatch batch;
  batch.after = from;
  const bool first = !from.started;
  Statement statement = PrepareOn(connection_->Handle(), text);
  // The parameters take marks 1 to n, and the key or offset always takes mark n+1, so the
  // continuation's own "?" must come after all of theirs.
  const int values = static_cast<int>(query_.parameters.size());
  for (int i = 0; i < values; ++i) statement.Bind(i + 1, query_.parameters[static_cast<size_t>(i)]);
  if (!first) {
    if (key_index_ >= 0) {
      // The key is bound as whatever FieldValue the last row had, number or text.
      statement.Bind(values + 1, from.last_key);
    } else {
      statement.BindInteger(values + 1, static_cast<long long>(from.rows));
    }
  }
  const int fields = static_cast<int>(field_names_.size());
  batch.after.started = true;
  PackedRows::RowWriter row(batch.packed);
  while (true) {
    if (!statement.Step()) {
      batch.ended = true;
      break;
    }
    // When reading by position every row counts as a change of key, so batches and parts end
    // exactly at their counts.
    const bool key_changes = key_index_ < 0 || ValueOf(statement, key_index_) != batch.after.last_key;
    // Example: limit 2 and keys 4, 4, 4, 5. Both 4s are taken, and the third 4 is taken too
    // because its key is the same. The 5 is stepped but not kept; it stops the batch without
    // ended, and the next batch reads on past key 4.
    if (batch.rows >= limit) {
      // One row past the batch tells whether the list goes on, and whether the last key has more rows.
      if (key_changes) break;
    }
    // A part is cut only where a new key starts, so all rows of one key arrive in one part; the
    // fresh batch keeps the position so the rows go on from where the part ended.
    if (hand != nullptr && batch.rows >= part_rows && key_changes) {
      // After the exchange, batch is a new value in the same object, so row still writes into
      // batch.packed, which now has its own empty text table.
      RowBatch part = std::exchange(batch, RowBatch{});
      batch.after = part.after;
      (*hand)(std::move(part));
    }
    for (int i = 0; i < fields; ++i) WriteField(statement, i, row);
    batch.packed.Add(row);
    // Kept after every row, because the row that stops the batch at limit is compared with it.
    if (key_index_ >= 0) batch.after.last_key = ValueOf(statement, key_index_);
    ++batch.rows;
    ++batch.after.rows;
  }
  return batch;
}

}  // namespace money
