#pragma once

#include <ctime>
#include <filesystem>

namespace money {

// Backs the ledger up into its backup folder (made when missing) as "money-YYYYMMDD-HHMMSS.mdb" of the
// local time `now`, checks the copy as `money-ledger check` does, and only when it is sound removes the
// backups no longer kept (BackupsToRemove). Returns the copy's path. Throws when the copy cannot be made
// or is not sound; a copy that is not sound stays, and so do all older ones.
std::filesystem::path BackUpLedger(const std::filesystem::path& ledger, std::time_t now);

// Whether the newest backup of the ledger is a day old or older at `now`, or there is none.
bool BackupDue(const std::filesystem::path& ledger, std::time_t now);

}  // namespace money
