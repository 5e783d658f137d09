/*
 * Checks existing ledgers for the subject-period index on B_MX and adds it when missing. It works
 * either on the caller's connection or on a short-lived Connection of its own, which closes when
 * it goes. Reading sqlite_master tells whether the index is missing, and also whether the file is
 * a readable database at all.
 */
#include "storage/ledger_indexes.h"

#include <sqlite3.h>

#include <string>

namespace money {

namespace {

bool HasIndex(sqlite3* connection, const char* name) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection, "select 1 from sqlite_master where type='index' and name=?", -1, &statement,
                         nullptr) != SQLITE_OK) {
    // A statement that cannot be prepared counts as no index, so AddMissingIndexes then tries to
    // create it.
    return false;
  }
  sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
  const bool found = sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_finalize(statement);
  return found;
}

// Closes the connection, open or not, when it goes.
struct Connection {
  explicit Connection(const std::filesystem::path& ledger, int flags) {
    if (sqlite3_open_v2(ledger.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(handle);
      handle = nullptr;
    }
  }
  ~Connection() { sqlite3_close_v2(handle); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  sqlite3* handle = nullptr;
};

}  // namespace

void AddMissingIndexes(const std::filesystem::path& ledger) {
  const Connection connection(ledger, SQLITE_OPEN_READWRITE);
  if (connection.handle != nullptr) AddMissingIndexes(connection.handle);
}

bool LacksIndexes(const std::filesystem::path& ledger) {
  const Connection connection(ledger, SQLITE_OPEN_READONLY);
  if (connection.handle == nullptr) return false;
  sqlite3_stmt* statement = nullptr;
  // Reading one row of sqlite_master first separates an unreadable or empty file from one that
  // merely lacks the index; an unreadable or empty file answers false.
  const bool readable =
      sqlite3_prepare_v2(connection.handle, "select 1 from sqlite_master", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_finalize(statement);
  return readable && !HasIndex(connection.handle, kSubjectPeriodIndex);
}

void AddMissingIndexes(sqlite3* connection) {
  if (HasIndex(connection, kSubjectPeriodIndex)) return;
  const std::string create =
      std::string("create index if not exists ") + kSubjectPeriodIndex + " on B_MX (kmbh, parentid, ymd, je)";
  // A zero timeout makes a locked file fail at once instead of waiting.
  sqlite3_busy_timeout(connection, 0);
  // A refusal leaves the ledger as it was: the statement is its own transaction.
  sqlite3_exec(connection, create.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace money
