/*
 * Sets and tests a read lock on one byte of the ledger with open-file-description locks, which
 * belong to the descriptor, so a test from this same process still sees its own mark. LedgerIdle
 * instead asks the engine for its exclusive lock.
 */
#include "storage/ledger_use.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace money {

namespace {

// Past the engine's lock bytes (0x40000000 to 0x40000201), which never move.
constexpr off_t kMarkByte = 0x40000400;

struct flock MarkLock(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kMarkByte;
  lock.l_len = 1;
  return lock;
}

}  // namespace

LedgerUseMark::LedgerUseMark(const std::filesystem::path& file)
    : descriptor_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (descriptor_ < 0) return;
  // A read lock, so many marks can coexist; a failure to set it is ignored.
  struct flock lock = MarkLock(F_RDLCK);
  ::fcntl(descriptor_, F_OFD_SETLK, &lock);
}

LedgerUseMark::~LedgerUseMark() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool LedgerMarkedInUse(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct flock lock = MarkLock(F_WRLCK);
  // Asking about a write lock reports any read lock held through another open description; l_type
  // comes back F_UNLCK when there is none.
  const bool marked = ::fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(descriptor);
  return marked;
}

bool LedgerIdle(const std::filesystem::path& file) {
  sqlite3* connection = nullptr;
  bool idle = sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  // Each step runs only if the earlier ones succeeded. With no busy timeout set, "begin exclusive"
  // fails at once while any connection holds the file.
  for (const char* statement : {"pragma journal_mode=delete", "begin exclusive", "commit"}) {
    idle = idle && sqlite3_exec(connection, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_close(connection);
  return idle;
}

}  // namespace money
