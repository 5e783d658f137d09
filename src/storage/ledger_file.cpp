/*
 * Builds a new ledger file. CreateLedger refuses an existing path, then gives PlaceBuiltFile a
 * builder that writes the schema into a temporary file and lets the caller's filler complete it.
 * Any failure inside the builder removes the temporary file and its journal before rethrowing. A
 * FileReplaceError from placing the file becomes an EngineError with SQLITE_CANTOPEN.
 */
#include "storage/ledger_file.h"

#include <sqlite3.h>

#include <string>

#include "storage/database_error.h"
#include "storage/file_replace.h"
#include "storage/schema_sql.h"

namespace money {

std::filesystem::path LedgerPath(const std::filesystem::path& program_folder) {
  return program_folder / kLedgerFileName;
}

namespace {

void ExecuteScript(sqlite3* connection, const char* script, const std::string& name) {
  char* error = nullptr;
  // sqlite3_exec allocates the message it leaves in `error`, so the message is copied into a
  // string before sqlite3_free releases it.
  if (sqlite3_exec(connection, script, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw EngineError(sqlite3_errcode(connection), sqlite3_extended_errcode(connection),
                      "cannot create the ledger " + name + ": " + message, "");
  }
}

// Writes the tables, seed rows and indexes into a new file.
void WriteSchema(const std::filesystem::path& file, const std::string& name) {
  sqlite3* connection = nullptr;
  const int opened =
      sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  try {
    // On a failed open the handle may still be set, and then its message is read, or it is null
    // when memory ran out; the catch below closes it either way.
    if (opened != SQLITE_OK) {
      throw EngineError(opened, opened,
                        "cannot create the ledger " + name + ": " +
                            (connection ? sqlite3_errmsg(connection) : "out of memory"),
                        "");
    }
    ExecuteScript(connection, "pragma synchronous=full", name);
    // One file: a save is in it when the save returns (see LedgerDatabase::Open).
    ExecuteScript(connection, "pragma journal_mode=delete", name);
    // The schema script runs inside one transaction, so a failure part way commits no half-made
    // tables.
    ExecuteScript(connection, "begin", name);
    ExecuteScript(connection, kSchemaSql, name);
    ExecuteScript(connection, "commit", name);
  } catch (...) {
    sqlite3_close(connection);
    throw;
  }
  if (sqlite3_close(connection) != SQLITE_OK) {
    throw EngineError(SQLITE_IOERR, SQLITE_IOERR, "cannot close the new ledger " + name, "");
  }
}

void RemoveBuilt(const std::filesystem::path& built) {
  std::error_code ignored;
  // Removes the built file and any rollback journal beside it. Errors are ignored so that the
  // exception being handled is the one rethrown.
  for (const char* suffix : {"", "-journal"}) std::filesystem::remove(built.string() + suffix, ignored);
}

}  // namespace

void CreateLedger(const std::filesystem::path& file, const LedgerFiller& fill) {
  const std::string name = file.string();
  std::error_code ignored;
  if (std::filesystem::exists(file, ignored)) {
    throw DatabaseError("the file " + name + " already exists", SQLITE_CANTOPEN, SQLITE_CANTOPEN, "");
  }
  try {
    PlaceBuiltFile(
        file,
        [&](const std::filesystem::path& built) {
          try {
            WriteSchema(built, name);
            if (fill) fill(built);
          } catch (...) {
            RemoveBuilt(built);
            throw;
          }
        },
        ExistingFile::kRefuse);
  } catch (const FileReplaceError& error) {
    throw EngineError(SQLITE_CANTOPEN, SQLITE_CANTOPEN, error.what(), "");
  }
}

}  // namespace money
