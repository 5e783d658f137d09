#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/ledger_database.h"

struct sqlite3_stmt;

namespace money {

// The rows of a large table found by their integer key, read only when asked for and many keys in one
// read: a prepared statement of our own on a read-only connection of its own, reset after every read so
// that no snapshot is held between reads. The texts of the rows read last are kept, up to a number of
// keys; then the keeping starts over.
class RowsByKey {
 public:
  // Keys read by one statement at most.
  static constexpr size_t kKeysPerRead = 128;

  // The `fields` of the rows of `table` found by `key_field`. Throws DatabaseError (no ledger open, a
  // table or field SQLite does not know).
  RowsByKey(const LedgerDatabase& database, const std::string& table, const std::string& key_field,
            const std::vector<std::string>& fields, size_t kept_keys);
  ~RowsByKey();
  RowsByKey(const RowsByKey&) = delete;
  RowsByKey& operator=(const RowsByKey&) = delete;

  bool Holds(long long key) const { return kept_.count(key) > 0; }
  // Reads the rows of the keys not kept yet, kKeysPerRead keys a read. Throws DatabaseError.
  void Read(const std::vector<long long>& keys);
  // The text of `field` (by name, ignoring letter case; NULL as "") in the row whose key is `key`; "" when
  // there is no such row or field. Reads the row unless it is kept. Throws DatabaseError.
  std::string Text(long long key, std::string_view field);

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  void ReadSome(const long long* keys, size_t count);

  std::string select_text_;
  size_t kept_keys_;
  ReadConnection connection_;  // declared before the statement, which it outlives
  std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
  std::vector<std::string> field_names_;
  // The texts of a row's fields in `fields` order; empty when there is no such row.
  std::unordered_map<long long, std::vector<std::string>> kept_;
};

}  // namespace money
