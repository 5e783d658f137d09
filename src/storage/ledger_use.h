#pragma once

#include <filesystem>

namespace money {

// Marks a ledger file as open in this process for as long as it lives, so that a restore can refuse to
// replace a ledger a running program still uses: a shared lock, tied to its own open file, on one byte
// past those the database engine locks. A file that cannot be marked is simply not marked.
// Engine locks of this process on the file are lost when any descriptor of the file closes: the owner
// lets the mark go only after its own connection has closed.
class LedgerUseMark {
 public:
  explicit LedgerUseMark(const std::filesystem::path& file);
  ~LedgerUseMark();
  LedgerUseMark(const LedgerUseMark&) = delete;
  LedgerUseMark& operator=(const LedgerUseMark&) = delete;

 private:
  int descriptor_;
};

// Whether any process, this one included, holds a LedgerUseMark on the file. Call it before this process
// opens the file otherwise (see above).
bool LedgerMarkedInUse(const std::filesystem::path& file);

// Whether no connection, of any process, reads or writes the file at this moment: the engine's exclusive
// lock is taken without waiting and let go again. On the way an unfinished transaction left by a crash is
// rolled back and a ledger in write-ahead-log mode is made a single file again, so that nothing beside the
// file belongs to it afterwards.
bool LedgerIdle(const std::filesystem::path& file);

}  // namespace money
