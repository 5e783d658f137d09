/*
 * Makes and prunes timestamped copies of the ledger. CopyLedger copies through the engine's online
 * backup into a temporary file, which PlaceBuiltFile moves into place. BackupName writes the
 * timestamped names, and BackupTime reads them back; listing and pruning use BackupTime to skip
 * any other file. BackupsToRemove decides from the names alone which backups fall outside the
 * retention rule and leaves deleting them to the caller.
 */
#include "storage/ledger_backup.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "storage/busy_wait.h"
#include "storage/database_error.h"

namespace money {

namespace {

constexpr const char* kBackupFolderName = "backup";
constexpr const char* kNamePattern = "money-%04d%02d%02d-%02d%02d%02d.mdb";
constexpr size_t kNameLength = 25;  // money-YYYYMMDD-HHMMSS.mdb
constexpr size_t kNewestKept = 10;
constexpr int kMonthsKept = 12;
// Pages copied per step; between steps other connections may write, and the copy restarts if they do.
constexpr int kPagesPerStep = 1024;

class Connection {
 public:
  Connection(const std::filesystem::path& file, int flags) {
    const int opened = sqlite3_open_v2(file.c_str(), &connection_, flags, nullptr);
    if (opened != SQLITE_OK) {
      const std::string message = connection_ ? sqlite3_errmsg(connection_) : "out of memory";
      sqlite3_close(connection_);
      // With no connection to ask, the open result serves as both primary and extended code.
      throw EngineError(opened, opened, message + ": " + file.string(), "");
    }
    // The engine's own timeout handler waits here, with the same limit as BusyWait but without
    // telling any observer.
    sqlite3_busy_timeout(connection_, static_cast<int>(kBusyWaitLimit.count()));
  }
  ~Connection() { sqlite3_close(connection_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  sqlite3* Get() const { return connection_; }

 private:
  sqlite3* connection_ = nullptr;
};

void Run(sqlite3* connection, const char* statement) {
  if (sqlite3_exec(connection, statement, nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw EngineError(sqlite3_errcode(connection), sqlite3_extended_errcode(connection), sqlite3_errmsg(connection),
                      statement);
  }
}

void Backup(const std::filesystem::path& from, const std::filesystem::path& built) {
  const Connection source(from, SQLITE_OPEN_READONLY);
  const Connection copy(built, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // A copy is one file, like the ledger, however the source was journalled.
  Run(copy.Get(), "pragma journal_mode=delete");
  sqlite3_backup* backup = sqlite3_backup_init(copy.Get(), "main", source.Get(), "main");
  if (backup == nullptr) {
    throw EngineError(sqlite3_errcode(copy.Get()), sqlite3_extended_errcode(copy.Get()), sqlite3_errmsg(copy.Get()),
                      "");
  }
  // A step that finds the ledger held by a writer waits as any statement does, then gives up as busy: a
  // backup never waits for good.
  int result = SQLITE_OK;
  // Each OK step copies a chunk; SQLITE_DONE ends a complete copy, while busy, locked or any other
  // code ends it as a failure.
  do {
    result = sqlite3_backup_step(backup, kPagesPerStep);
  } while (result == SQLITE_OK);
  // Finish runs on success and failure alike, so the backup object is always released before the
  // result is judged.
  sqlite3_backup_finish(backup);
  if (result != SQLITE_DONE) {
    throw EngineError(result, result, std::string(sqlite3_errstr(result)) + ": " + from.string(), "");
  }
  // The backup copies the source's header, which can mark the copy as write-ahead-logged; setting
  // the mode again leaves it as a single file.
  Run(copy.Get(), "pragma journal_mode=delete");
}

// Callers check the name's length first, so every index read here lies inside the string.
bool Digits(const std::string& text, size_t from, size_t count, int& value) {
  value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// Months since year 0, for comparing calendar months.
int MonthNumber(const std::tm& time) { return (time.tm_year + 1900) * 12 + time.tm_mon; }

}  // namespace

void CopyLedger(const std::filesystem::path& from, const std::filesystem::path& to, ExistingFile existing) {
  PlaceBuiltFile(
      to,
      [&from](const std::filesystem::path& built) {
        try {
          Backup(from, built);
        } catch (...) {
          std::error_code ignored;
          // The connections are already closed here. PlaceBuiltFile removes the built file but not
          // a journal the copy's connection may have left beside it.
          std::filesystem::remove(built.string() + "-journal", ignored);
          std::filesystem::remove(built, ignored);
          throw;
        }
      },
      existing);
}

std::filesystem::path BackupFolder(const std::filesystem::path& ledger) {
  return ledger.parent_path() / kBackupFolderName;
}

std::string BackupName(const std::tm& local_time) {
  char name[64];
  std::snprintf(name, sizeof name, kNamePattern, local_time.tm_year + 1900, local_time.tm_mon + 1, local_time.tm_mday,
                local_time.tm_hour, local_time.tm_min, local_time.tm_sec);
  return name;
}

std::optional<std::tm> BackupTime(const std::string& name) {
  // These shape checks fix the length at 25, so the digit positions read below always exist.
  if (name.size() != kNameLength || name.rfind("money-", 0) != 0 || name[14] != '-' ||
      name.compare(21, 4, ".mdb") != 0) {
    return std::nullopt;
  }
  std::tm time{};
  int year = 0, month = 0;
  if (!Digits(name, 6, 4, year) || !Digits(name, 10, 2, month) || !Digits(name, 12, 2, time.tm_mday) ||
      !Digits(name, 15, 2, time.tm_hour) || !Digits(name, 17, 2, time.tm_min) || !Digits(name, 19, 2, time.tm_sec)) {
    return std::nullopt;
  }
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  return time;
}

std::vector<std::string> BackupsToRemove(const std::vector<std::string>& names, const std::tm& now) {
  // Names sort as their times do.
  std::vector<std::string> backups;
  for (const std::string& name : names) {
    if (BackupTime(name)) backups.push_back(name);
  }
  // The names are fixed-width and zero-padded, so sorting them in reverse puts the newest first.
  std::sort(backups.begin(), backups.end(), std::greater<>());
  std::set<std::string> kept(backups.begin(), backups.begin() + std::min(backups.size(), kNewestKept));
  std::set<int> months_seen;
  for (const std::string& name : backups) {
    const int month = MonthNumber(*BackupTime(name));
    // Because the loop runs newest first, the first name seen for a month is that month's newest.
    // With now in March 2025, a backup from April 2024 differs by 11 months and is kept, while
    // March 2024 differs by 12 and is not.
    if (MonthNumber(now) - month < kMonthsKept && months_seen.insert(month).second) kept.insert(name);
  }
  std::vector<std::string> removed;
  for (const std::string& name : backups) {
    if (!kept.contains(name)) removed.push_back(name);
  }
  return removed;
}

std::vector<std::string> BackupsIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A missing or unreadable folder, or an error partway through, ends the listing quietly with
  // whatever names were found so far.
  for (std::filesystem::directory_iterator file(folder, error), end; !error && file != end; file.increment(error)) {
    const std::string name = file->path().filename().string();
    if (BackupTime(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace money
