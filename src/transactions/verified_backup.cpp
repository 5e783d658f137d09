/*
 * Copies a ledger into its backup folder under a name built from the local time, then opens the
 * copy and runs the ledger check on it. Only after the check passes does it remove the backups
 * BackupsToRemove picks. BackupDue measures the last listed backup's time against one day.
 */
#include "transactions/verified_backup.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "storage/ledger_backup.h"
#include "storage/ledger_database.h"
#include "storage/text_helpers.h"
#include "transactions/ledger_check.h"

namespace money {

namespace {

constexpr const char* kCopyNotSound = "the backup %1 does not pass the check: %2";
// 86400 seconds: a backup made at 10:00 is due again from 10:00 the next day, but not at 09:59,
// which is 86340 seconds later.
constexpr double kSecondsPerDay = 24 * 60 * 60;

std::tm LocalTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return local;
}

}  // namespace

std::filesystem::path BackUpLedger(const std::filesystem::path& ledger, std::time_t now) {
  const std::filesystem::path folder = BackupFolder(ledger);
  std::filesystem::create_directories(folder);
  const std::filesystem::path copy = folder / BackupName(LocalTime(now));
  CopyLedger(ledger, copy, ExistingFile::kReplace);
  {
    // The database lives only in this block, so it is destroyed before any pruning. A failed check
    // throws first, which leaves every older backup in place.
    LedgerDatabase database;
    database.Open(copy);
    const std::vector<std::string> problems = CheckLedger(database);
    if (!problems.empty()) {
      throw std::runtime_error(FillPattern(kCopyNotSound, {copy.string(), problems.front()}));
    }
  }
  for (const std::string& name : BackupsToRemove(BackupsIn(folder), LocalTime(now))) {
    std::error_code ignored;
    // A backup that cannot be removed stays, and the error stops neither the loop nor the return.
    std::filesystem::remove(folder / name, ignored);
  }
  return copy;
}

bool BackupDue(const std::filesystem::path& ledger, std::time_t now) {
  const std::vector<std::string> backups = BackupsIn(BackupFolder(ledger));
  if (backups.empty()) return true;
  std::tm newest = *BackupTime(backups.back());
  // -1 lets mktime decide from the local rules whether daylight saving applied at that time.
  newest.tm_isdst = -1;
  return std::difftime(now, std::mktime(&newest)) >= kSecondsPerDay;
}

}  // namespace money
