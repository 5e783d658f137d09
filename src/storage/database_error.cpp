/*
 * Turns engine result codes into sentences the operator reads and into exceptions. FailureSentence
 * picks a sentence by primary code. IsFileFailure says whether a code concerns the ledger file
 * rather than the data written. EngineError joins that sentence to the engine's own text in a
 * DatabaseError, which also carries both codes and the failed statement.
 */
#include "storage/database_error.h"

#include <sqlite3.h>

#include <utility>

#include "storage/database_messages.h"

namespace money {

DatabaseError::DatabaseError(const std::string& message, int code, int extended_code, std::string statement)
    : std::runtime_error(message), code_(code), extended_code_(extended_code), statement_(std::move(statement)) {}

const char* FailureSentence(int code) {
  // Masking to the low byte maps an extended code to its primary one, so SQLITE_BUSY_SNAPSHOT
  // (517) falls under SQLITE_BUSY (5); callers may pass either kind.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return kLedgerBusySentence;
    case SQLITE_FULL:
      return kDiskFullSentence;
    case SQLITE_READONLY:
      return kReadOnlySentence;
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return kNoPermissionSentence;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return kDamagedSentence;
    case SQLITE_CANTOPEN:
      return kCannotOpenSentence;
    case SQLITE_IOERR:
      return kReadWriteSentence;
    // A broken constraint concerns the data, which is why IsFileFailure leaves it out.
    case SQLITE_CONSTRAINT:
      return kRuleBrokenSentence;
    default:
      return kOperationFailedSentence;
  }
}

bool IsFileFailure(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
      return true;
    default:
      return false;
  }
}

DatabaseError EngineError(int code, int extended_code, const std::string& engine_text, std::string statement) {
  // A busy file, for example, gives the busy sentence on the first line and the engine's text on
  // the second.
  return DatabaseError(std::string(FailureSentence(code)) + "\n" + engine_text, code, extended_code,
                       std::move(statement));
}

}  // namespace money
