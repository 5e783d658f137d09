#pragma once

#include <stdexcept>
#include <string>

namespace money {

// A failure reported by the database engine, with the engine's codes and the statement that failed.
class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(const std::string& message, int code, int extended_code, std::string statement);

  int Code() const { return code_; }
  int ExtendedCode() const { return extended_code_; }
  const std::string& Statement() const { return statement_; }

 private:
  int code_;
  int extended_code_;
  std::string statement_;
};

// What failed, as the operator reads it, for an engine result code (busy file, full disk, read-only
// file, damaged file, ...).
const char* FailureSentence(int code);

// Whether a result code tells of the ledger file rather than of what was written: busy, read-only, full,
// damaged, unreadable.
bool IsFileFailure(int code);

// A failure of the engine whose message is the Chinese sentence of what failed, then the engine's text.
DatabaseError EngineError(int code, int extended_code, const std::string& engine_text, std::string statement);

}  // namespace money
