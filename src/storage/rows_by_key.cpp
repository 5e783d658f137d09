/*
 * Looks up text fields of one table's rows by an integer key, on a connection of its own, through
 * one statement prepared once with kKeysPerRead marks in an IN list. Text reads a single missing
 * key. Read gathers the keys not yet held, drops repeats and reads them in groups of up to
 * kKeysPerRead. Every field comes back as text and is kept in kept_ by key, with a key that has no
 * row kept as an empty vector. kept_ is emptied whole when a read would take it past kept_keys_.
 */
#include "storage/rows_by_key.h"

#include <sqlite3.h>

#include <algorithm>

#include "storage/database_messages.h"
#include "storage/query_dataset.h"

namespace money {

namespace {

const std::filesystem::path& LedgerFileOf(const LedgerDatabase& database, const std::string& statement) {
  if (!database.Connected()) throw DatabaseError(kNotConnectedMessage, SQLITE_MISUSE, SQLITE_MISUSE, statement);
  return database.File();
}

// "select KEY,F1,F2 from TABLE where KEY in (?,?,…)", one mark for every key of a read.
std::string SelectByKeys(const std::string& table, const std::string& key_field, const std::vector<std::string>& fields) {
  std::string text = "select " + key_field;
  for (const std::string& field : fields) text += "," + field;
  text += " from " + table + " where " + key_field + " in (";
  // The statement always has kKeysPerRead marks; a read of fewer keys leaves the rest unbound, and
  // an unbound mark is NULL in SQLite, which matches no key in an IN list.
  for (size_t i = 0; i < RowsByKey::kKeysPerRead; ++i) text += i == 0 ? "?" : ",?";
  return text + ")";
}

// Puts the statement back to its start on leaving a read, whichever way: a statement left standing on a
// row would hold its connection's snapshot.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  // Runs on a throw from a bind or a step as well as on a normal return; clearing the bindings
  // keeps keys of this read from matching in a later read that binds fewer.
  ~ResetOnExit() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* statement_;
};

std::string ColumnText(sqlite3_stmt* statement, int index) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
  // A NULL column reads as the empty text.
  if (text == nullptr) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, index)));
}

}  // namespace

// Lets statement_ finalize its statement when the object goes away.
void RowsByKey::Finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

RowsByKey::RowsByKey(const LedgerDatabase& database, const std::string& table, const std::string& key_field,
                     const std::vector<std::string>& fields, size_t kept_keys)
    : select_text_(SelectByKeys(table, key_field, fields)),
      kept_keys_(kept_keys),
      connection_(LedgerFileOf(database, select_text_)),
      field_names_(fields) {
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(connection_.Handle(), select_text_.c_str(), static_cast<int>(select_text_.size()),
                         &prepared, nullptr) != SQLITE_OK) {
    // On failure prepared may be null, which sqlite3_finalize accepts.
    sqlite3_finalize(prepared);
    ThrowDatabaseError(connection_.Handle(), select_text_);
  }
  statement_.reset(prepared);
}

RowsByKey::~RowsByKey() = default;

std::string RowsByKey::Text(long long key, std::string_view field) {
  const int index = IndexOfField(field_names_, field);
  // A field not in the list reads as the empty text without any read.
  if (index < 0) return {};
  if (!Holds(key)) ReadSome(&key, 1);
  const auto found = kept_.find(key);
  // A key without a row reads as the empty text for every field.
  if (found == kept_.end() || found->second.empty()) return {};
  return found->second[static_cast<size_t>(index)];
}

void RowsByKey::Read(const std::vector<long long>& keys) {
  std::vector<long long> missing;
  for (const long long key : keys) {
    if (!Holds(key)) missing.push_back(key);
  }
  // Sorting and removing repeats gives each key one mark, however often it was asked for.
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  for (size_t start = 0; start < missing.size(); start += kKeysPerRead) {
    ReadSome(missing.data() + start, std::min(kKeysPerRead, missing.size() - start));
  }
}

// One read for the keys; those without a row are kept as empty, so they are not read again.
void RowsByKey::ReadSome(const long long* keys, size_t count) {
  // Empties the whole cache, not only some keys, before reading the new ones.
  if (kept_.size() + count > kept_keys_) kept_.clear();
  sqlite3_stmt* statement = statement_.get();
  const ResetOnExit reset(statement);
  for (size_t i = 0; i < count; ++i) {
    if (sqlite3_bind_int64(statement, static_cast<int>(i) + 1, keys[i]) != SQLITE_OK) {
      ThrowDatabaseError(connection_.Handle(), select_text_);
    }
  }
  std::unordered_map<long long, std::vector<std::string>> read;
  int result = SQLITE_ROW;
  while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
    std::vector<std::string> row;
    row.reserve(field_names_.size());
    for (size_t i = 0; i < field_names_.size(); ++i) row.push_back(ColumnText(statement, static_cast<int>(i) + 1));
    // Column 0 is the key and the fields follow from column 1; try_emplace keeps the first row if
    // a key comes back twice.
    read.try_emplace(sqlite3_column_int64(statement, 0), std::move(row));
  }
  if (result != SQLITE_DONE) ThrowDatabaseError(connection_.Handle(), select_text_);
  // Keys are entered only after every step has succeeded, so a read that throws adds nothing to
  // kept_.
  for (size_t i = 0; i < count; ++i) {
    const auto found = read.find(keys[i]);
    kept_[keys[i]] = found == read.end() ? std::vector<std::string>{} : std::move(found->second);
  }
}

}  // namespace money
