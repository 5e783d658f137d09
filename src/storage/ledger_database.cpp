#include "storage/ledger_database.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/database_messages.h"
#include "storage/ledger_indexes.h"
#include "storage/ledger_use.h"
#include "storage/sql_dialect.h"

namespace money {

namespace {

constexpr long long kLedgerTableCount = 7;

sqlite3* OpenConnection(const std::string& name, int flags) {
  sqlite3* connection = nullptr;
  if (sqlite3_open_v2(name.c_str(), &connection, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    const std::string message = connection ? sqlite3_errmsg(connection) : "out of memory";
    const int code = connection ? sqlite3_errcode(connection) : SQLITE_NOMEM;
    sqlite3_close(connection);
    throw EngineError(code, code, message, "");
  }
  return connection;
}

// The settings every connection to a ledger gets.
void Configure(sqlite3* connection) {
  sqlite3_extended_result_codes(connection, 1);
  // Subject codes are digits: a case-sensitive LIKE changes no result and lets prefix matches use indexes.
  for (const char* pragma : {"pragma foreign_keys=on", "pragma synchronous=full", "pragma case_sensitive_like=on"}) {
    if (sqlite3_exec(connection, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) {
      ThrowDatabaseError(connection, pragma);
    }
  }
}

// Whether this process may write to the path: the system lets it, and the file or folder has a write bit
// at all (an administrator's account would write to a read-only one too).
bool MayWrite(const std::filesystem::path& path) {
  struct stat status {};
  return ::access(path.c_str(), W_OK) == 0 && ::stat(path.c_str(), &status) == 0 && (status.st_mode & 0222) != 0;
}

// A ledger is one file: every save is in it when the save returns, and a reader leaves no file beside it.
// One that an earlier build left with a write-ahead log is made so, without waiting: while another
// connection has it open that cannot be done, and it is used as it is.
void KeepToOneFile(sqlite3* connection) {
  sqlite3_busy_timeout(connection, 0);
  sqlite3_exec(connection, "pragma journal_mode=delete", nullptr, nullptr, nullptr);
}

}  // namespace

LedgerDatabase::LedgerDatabase() = default;

LedgerDatabase::~LedgerDatabase() { Close(); }

void LedgerDatabase::Open(const std::filesystem::path& requested) {
  const std::filesystem::path file = requested;  // may be File() itself, which Close() clears
  Close();
  const std::string name = file.string();
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(file, ignored)) {
    throw EngineError(SQLITE_CANTOPEN, SQLITE_CANTOPEN, "the ledger file " + name + " does not exist", "");
  }
  // In a read-only file or folder the engine could not keep its journal: the ledger is read, and every
  // save is refused by the engine as a write to a read-only database.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  read_only_ = !MayWrite(file) || !MayWrite(folder);
  connection_ = OpenConnection(name, read_only_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  use_mark_ = std::make_unique<LedgerUseMark>(file);
  file_ = file;
  try {
    Configure(connection_);
    if (!read_only_) KeepToOneFile(connection_);
    sqlite3_busy_handler(connection_, BusyWait::Handler, &busy_wait_);
    Statement tables = PrepareOwn(
        "select count(*) from sqlite_master where type='table' and name in "
        "('B_KM','B_SZ','B_MX','B_LSH','B_USER','B_GN','B_USRGN')");
    tables.Step();
    if (tables.Integer(0) != kLedgerTableCount) {
      throw EngineError(SQLITE_NOTADB, SQLITE_NOTADB, "the file " + name + " is not a ledger", "");
    }
    if (!read_only_) {
      AddMissingIndexes(connection_);
      sqlite3_busy_handler(connection_, BusyWait::Handler, &busy_wait_);
    }
  } catch (...) {
    Close();
    throw;
  }
}

void LedgerDatabase::Close() {
  if (connection_ == nullptr) return;
  if (in_transaction_) {
    try {
      RollbackTrans();
    } catch (...) {
      // Closing the connection rolls back whatever the rollback could not.
    }
  }
  sqlite3_close_v2(connection_);
  connection_ = nullptr;
  use_mark_.reset();
  file_.clear();
  read_only_ = false;
}

sqlite3* LedgerDatabase::RequireConnection(std::string_view statement) const {
  if (connection_ == nullptr) {
    throw DatabaseError(kNotConnectedMessage, SQLITE_MISUSE, SQLITE_MISUSE, std::string(statement));
  }
  return connection_;
}

Statement LedgerDatabase::Prepare(std::string_view statement) {
  sqlite3* connection = RequireConnection(statement);
  if (observer_) observer_(statement);
  return Statement(connection, AdaptStatement(statement), std::string(statement));
}

Statement LedgerDatabase::PrepareOwn(std::string_view statement) {
  sqlite3* connection = RequireConnection(statement);
  if (observer_) observer_(statement);
  return Statement(connection, statement, std::string(statement));
}

Statement LedgerDatabase::PrepareRead(std::string_view statement, bool own) {
  return own ? PrepareOwn(statement) : Prepare(statement);
}

Statement LedgerDatabase::PrepareReadOn(sqlite3* connection, std::string_view statement) {
  if (observer_) observer_(statement);
  return Statement(connection, AdaptStatement(statement), std::string(statement));
}

ReadConnection::ReadConnection(const std::filesystem::path& file)
    : connection_(OpenConnection(file.string(), SQLITE_OPEN_READONLY)) {
  try {
    Configure(connection_);
    sqlite3_busy_timeout(connection_, static_cast<int>(kBusyWaitLimit.count()));
  } catch (...) {
    sqlite3_close_v2(connection_);
    throw;
  }
}

ReadConnection::~ReadConnection() { sqlite3_close_v2(connection_); }

void LedgerDatabase::RunOwn(std::string_view statement) {
  Statement prepared = PrepareOwn(statement);
  while (prepared.Step()) {
  }
}

void LedgerDatabase::Execute(std::string_view statement) {
  Statement prepared = Prepare(statement);
  while (prepared.Step()) {
  }
}

long long LedgerDatabase::ExecuteOwn(std::string_view statement, const std::vector<FieldValue>& parameters) {
  Statement prepared = PrepareOwn(statement);
  for (size_t i = 0; i < parameters.size(); ++i) prepared.Bind(static_cast<int>(i) + 1, parameters[i]);
  while (prepared.Step()) {
  }
  return ChangedRows();
}

void LedgerDatabase::BeginTrans() {
  if (in_transaction_) {
    throw DatabaseError("a transaction is already open", SQLITE_MISUSE, SQLITE_MISUSE, "begin immediate");
  }
  RunOwn("begin immediate");
  in_transaction_ = true;
}

void LedgerDatabase::CommitTrans() {
  RunOwn("commit");
  in_transaction_ = false;
}

void LedgerDatabase::RollbackTrans() {
  in_transaction_ = false;
  // After some errors SQLite has already rolled back by itself; then there is nothing left to undo.
  if (connection_ != nullptr && sqlite3_get_autocommit(connection_) == 0) RunOwn("rollback");
}

long long LedgerDatabase::LastInsertRowKey() const { return sqlite3_last_insert_rowid(RequireConnection("")); }

long long LedgerDatabase::ChangedRows() const { return sqlite3_changes64(RequireConnection("")); }

Transaction::~Transaction() {
  if (finished_) return;
  try {
    database_.RollbackTrans();
  } catch (...) {
    // A destructor must not throw; the connection rolls back an unfinished transaction when it closes.
  }
}

void Transaction::Commit() {
  database_.CommitTrans();
  finished_ = true;
}

}  // namespace money
